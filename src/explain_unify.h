// The unifying search of the explainer (note [unifying search] in
// explain_unify.cpp): one string with two parse trees for a conflict, found
// by two simulated parsers over the state-item graph.  It hands on the two
// trees, built in the call's Derivations, or why it stopped; only the
// writing of the blocks (explain.cpp) calls it.
#ifndef TARN_EXPLAIN_UNIFY_H
#define TARN_EXPLAIN_UNIFY_H

#include <cstdint>
#include <vector>

#include "explain_graph.h"
#include "explain_tree.h"

namespace explain {

struct Outcome {
    enum Kind { FOUND, STEPS, TIME, MEMORY, BOUNDED, EXHAUSTED } kind = EXHAUSTED;
    int tree[2] = {NONE, NONE};
    std::vector<int32_t> items;  // parser 0's item list at the end
};

// Searches from the reduce item `first` and one of `seconds` (the other
// reduce item when `second_reduces`, else the shift items) of the conflict
// on token t, the input before the conflict point along `states`; at most
// `steps` configurations and until `deadline`.
Outcome unify(const StateItems &sg, Derivations &trees, int32_t first, const std::vector<int32_t> &seconds,
              bool second_reduces, int t, const std::vector<int> &states, long steps,
              Clock::time_point deadline);

}  // namespace explain

#endif
