// The path searches of the explainer: shortest paths of state-items from the
// start item to the items of a conflict (note [state-items]), along the
// states of another path where asked, and two paths through the same states
// to both items of a reduce/reduce conflict.  They hand on paths in forward
// order, which the derivations (explain_tree.h) turn into trees and whose
// states guide the unifying search.  Only the writing of the blocks
// (explain.cpp) calls them.
#ifndef TARN_EXPLAIN_PATHS_H
#define TARN_EXPLAIN_PATHS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "explain_graph.h"

namespace explain {

// Backward breadth-first search over (state-item, token still owed) pairs
// from `targets` to the start item, every pair visited once.  With `owed`
// the token must follow the target item in the derivation the path stands
// for: the flag clears where the token is in FIRST of what follows a
// nonterminal and stays while that is nullable.  With `states` the path
// must pass exactly that sequence of states (the states the transitions of
// another path entered).  A path is the start item first, or empty.
class PathFinder {
public:
    explicit PathFinder(const StateItems &graph) : sg(graph) {}
    PathFinder(const PathFinder &) = delete;
    PathFinder &operator=(const PathFinder &) = delete;

    // A path whose symbols all derive tokens where there is one, so that its
    // example has an input (`live` says so); otherwise any.
    std::vector<int32_t> find_path(const std::vector<int32_t> &targets, int owed,
                                   const std::vector<int> *states = nullptr, bool *live = nullptr);

private:
    std::vector<int32_t> find_path_in(const std::vector<int32_t> &targets, int owed,
                                      const std::vector<int> *states, bool productive_only);

    const StateItems &sg;
    // The visited marks of the searches, kept from one search to the next:
    // a search takes the next stamp instead of clearing them.
    std::vector<uint32_t> stamp;
    std::vector<int32_t> parent;
    uint32_t current = 0;
};

// The states the transitions of a path enter, state 0 first.
std::vector<int> path_states(const StateItems &sg, const std::vector<int32_t> &path);

// Two paths that pass the same states, to two reduce items of one state,
// each with the token owed (for a reduce/reduce conflict whose first path
// admits no second one).  Bounded by `limit` pairs.
bool find_joint_paths(const StateItems &sg, int32_t a, int32_t b, int t, size_t limit,
                      Clock::time_point deadline, std::vector<int32_t> &pa, std::vector<int32_t> &pb);

}  // namespace explain

#endif
