// The derivations the explainer shows: trees of rule nodes over the
// state-item graph, built from a path of state-items or by the unifying
// search, compared (two derivations of one form are a proof), and their
// texts (explain_text.cpp: the derivation lines or trees, the example, the
// input of tokens only).  explain_conflicts makes one Derivations per call
// and clears its nodes for every conflict; the unifying search adds nodes to
// it, the writing of the blocks prints them.
#ifndef TARN_EXPLAIN_TREE_H
#define TARN_EXPLAIN_TREE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "explain_graph.h"

namespace explain {

// A derivation is a tree of nodes; an id >= 0 is a node, DOT marks the
// conflict point and an id <= -2 is a symbol left as it is (a leaf).
constexpr int DOT = -1;
inline int leaf(int sym) { return -2 - sym; }
inline int leaf_symbol(int id) { return -2 - id; }

struct Node {
    int sym;
    int rule;
    int32_t kids;   // offset in node_kids
    int32_t nkids;
};

struct Derivations {
    explicit Derivations(const StateItems &graph) : sg(graph), g(graph.g) {}
    Derivations(const Derivations &) = delete;
    Derivations &operator=(const Derivations &) = delete;

    const StateItems &sg;
    const Grammar &g;
    std::vector<Node> nodes;
    std::vector<int32_t> node_kids;

    // The nodes of one conflict go when the next conflict starts.
    void clear() {
        nodes.clear();
        node_kids.clear();
    }

    // The unifying search makes a node at every reduction.
    int make_node(int rule, const int32_t *kids, int n) {
        Node nd{g.rlhs[rule], rule, static_cast<int32_t>(node_kids.size()), n};
        node_kids.insert(node_kids.end(), kids, kids + n);
        nodes.push_back(nd);
        return static_cast<int>(nodes.size()) - 1;
    }
    int make_node(int rule, const std::vector<int32_t> &kids) {
        return make_node(rule, kids.data(), static_cast<int>(kids.size()));
    }

    // Builds the derivation a forward path of state-items stands for (note
    // [state-items]): the path starts at start_si and ends at the item of
    // interest, where `middle` is put; the rest of every rule on the path
    // follows as leaves.  With `owed` >= 0 that token must come first after
    // the middle: the symbols before it derive the empty string and the one
    // that brings it is expanded.  `skip` steps over the symbol after the
    // last dot (the middle stands for it).  Returns the $accept node.
    int build_tree(const std::vector<int32_t> &path, const std::vector<int32_t> &middle, int owed, bool skip);

    bool same_tree(int a, int b) const;
    void collect_yield(int id, std::vector<int> &out) const;
    bool all_productive(const std::vector<int> &y) const;
    // note [twin subtrees]: the lowest pair of subtrees around the conflict
    // point, one in each of the trees `a` and `b`, that are two different
    // derivations of one form from one nonterminal: the same symbol, the
    // same yield with the conflict point at the same place.  When every
    // symbol of that form derives tokens and the nonterminal occurs in the
    // derivation of some input (or is $accept), the pair proves the grammar
    // ambiguous.  So that the form shows the conflict, token `next` follows
    // the conflict point in it.  {NONE, NONE} when there is no such pair.
    std::pair<int, int> twin_subtrees(int a, int b, int next) const;

    std::string tree_text(int id) const;
    std::string yield_text(const std::vector<int> &y) const;
    // Tokens only: every nonterminal replaced by its shortest terminal
    // yield, without the conflict point and the end marker.
    std::string input_text(const std::vector<int> &y) const;
    // The two derivation lines of a block; a pair too long to read is cut to
    // the part below the common top of both.
    std::pair<std::string, std::string> derivation_texts(int a, int b) const;
    // The two derivations as indented trees (note [tree layout]), the lines
    // of `a` labelled `name_a`, those of `b` `name_b`, and the part they
    // share "both".
    std::string tree_layout(int a, int b, const std::string &name_a, const std::string &name_b) const;

private:
    // The lowest derivation from each nonterminal of a form that starts with
    // token t: the rule and the position of the symbol that brings t (the
    // symbols before it derive the empty string).  Kept from one conflict to
    // the next while the token stays the same.
    struct FirstWay {
        int token = -1;
        std::vector<int> depth, rule, pos;
    };
    FirstWay first_way;

    int expand_empty(int sym);
    void prepare_first_way(int t);
    int expand_first(int sym, int t);
    void print_tree(int id, std::string &out) const;
    std::pair<int, int> parting(int a, int b) const;
    bool path_to_dot(int id, std::vector<int> &path) const;
    void node_line(int id, const std::string &label, int depth, std::string &out) const;
    void layout_subtree(int id, const std::string &label, int depth, std::string &out) const;
    void layout_pair(int a, int b, std::pair<int, int> part, const std::string (&labels)[3], int depth,
                     std::string &out) const;
};

}  // namespace explain

#endif
