// The derivations: expansions of the empty string and of a form that starts
// with a given token, the tree of a path of state-items, and the comparing of
// trees (their texts are in explain_text.cpp).
#include "explain_tree.h"

#include <algorithm>
#include <cstdint>

#include "common.h"

namespace explain {

// Builds derivation trees bottom up, children before their parent, and searches two finished trees
// for an ambiguity. build_tree opens a frame per rule on the path, then closes the frames from the
// innermost outwards. While a token is owed, it calls expand_first for the symbol that can bring
// it and expand_empty for those that must vanish before it. expand_first relies on the table
// prepare_first_way keeps for one token. Both expanders assert that a rule exists, so callers must
// test the symbol first. twin_subtrees compares the nodes above the conflict point by yield and
// then by shape.
int Derivations::expand_empty(int sym) {
    int r = sg.empty_rule[sym];
    TARN_ASSERT(r != 0);
    std::vector<int32_t> kids;
    for (int i = g.rrhs[r]; g.ritem[i] >= 0; i++) kids.push_back(expand_empty(g.ritem[i]));
    return make_node(r, kids);
}

// Repeats over the rules until no depth falls. For A: t x and B: A y, A gets depth 1 and B depth
// 2, both at position 0. The table holds no node ids, so it outlives clear().
void Derivations::prepare_first_way(int t) {
    if (first_way.token == t) return;
    first_way.token = t;
    first_way.depth.assign(g.nsyms, INF);
    first_way.rule.assign(g.nsyms, 0);
    first_way.pos.assign(g.nsyms, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < g.nrules; r++) {
            int lhs = g.rlhs[r];
            for (int i = g.rrhs[r]; g.ritem[i] >= 0; i++) {
                int s = g.ritem[i];
                int d = s == t ? 1
                        : s >= g.start_symbol && first_way.depth[s] < INF ? first_way.depth[s] + 1
                                                                           : INF;
                // A recorded depth is greater than that of the nonterminal it rests on, which is
                // what ends the recursion in expand_first. The strict test keeps the first rule
                // found among equals and lets the loop finish.
                if (d < first_way.depth[lhs]) {
                    first_way.depth[lhs] = d;
                    first_way.rule[lhs] = r;
                    first_way.pos[lhs] = i - g.rrhs[r];
                    changed = true;
                }
                // Later symbols can come first only if this one can be empty.
                if (s < g.start_symbol || !sg.a.nullable[s]) break;
            }
        }
    }
}

int Derivations::expand_first(int sym, int t) {
    prepare_first_way(t);
    int r = first_way.rule[sym];
    TARN_ASSERT(r != 0);
    std::vector<int32_t> kids;
    int k = 0;
    for (int i = g.rrhs[r]; g.ritem[i] >= 0; i++, k++) {
        int s = g.ritem[i];
        if (k < first_way.pos[sym])
            kids.push_back(expand_empty(s));
        else if (k == first_way.pos[sym])
            kids.push_back(s == t ? leaf(s) : expand_first(s, t));
        else
            kids.push_back(leaf(s));
    }
    return make_node(r, kids);
}

// The path must not be empty. For S: A t and A: x, a path ending after x, a middle of just DOT and
// t owed give S ::=[ A ::=[ x . ] t ].
int Derivations::build_tree(const std::vector<int32_t> &path, const std::vector<int32_t> &middle, int owed,
                            bool skip) {
    struct Frame {
        int rule;
        int at;  // the item where the frame stands
        std::vector<int32_t> kids;
    };
    const std::vector<int32_t> &si_item = sg.si_item;
    std::vector<Frame> frames;
    frames.push_back({sg.item_rule[si_item[path[0]]], si_item[path[0]], {}});
    for (size_t k = 1; k < path.size(); k++) {
        int a = si_item[path[k - 1]], b = si_item[path[k]];
        // A step over a symbol adds it as a leaf of the open rule. Any other step opens a rule and
        // leaves the outer `at` before the nonterminal being derived.
        if (b == a + 1 && g.ritem[a] >= 0) {
            frames.back().kids.push_back(leaf(g.ritem[a]));
            frames.back().at = b;
        } else {
            frames.push_back({sg.item_rule[b], b, {}});
        }
    }
    Frame *top = &frames.back();
    top->kids.insert(top->kids.end(), middle.begin(), middle.end());
    int from = top->at + (skip ? 1 : 0);
    int root = NONE;
    while (!frames.empty()) {
        Frame &f = frames.back();
        for (int i = from; g.ritem[i] >= 0; i++) {
            int s = g.ritem[i];
            if (owed < 0) {
                f.kids.push_back(leaf(s));
            } else if (s == owed) {
                f.kids.push_back(leaf(s));
                owed = -1;
            } else if (s >= g.start_symbol && sg.in_first(s, owed)) {
                f.kids.push_back(expand_first(s, owed));
                owed = -1;
            } else if (sg.a.nullable[s]) {
                f.kids.push_back(expand_empty(s));
            } else {
                TARN_ASSERT(!"the conflict token cannot follow");
            }
        }
        int node = make_node(f.rule, f.kids);
        frames.pop_back();
        if (frames.empty()) {
            root = node;
        } else {
            frames.back().kids.push_back(node);
            // Steps over the nonterminal the finished node stands for. A token still owed carries
            // on into this outer rule.
            from = frames.back().at + 1;
        }
    }
    return root;
}

// Equal trees may be built twice under different ids, so nodes are compared by rule and children;
// only leaves and DOT are compared by id.
bool Derivations::same_tree(int a, int b) const {
    if (a < 0 || b < 0) return a == b;
    const Node &x = nodes[a], &y = nodes[b];
    if (x.rule != y.rule || x.nkids != y.nkids) return false;
    for (int i = 0; i < x.nkids; i++)
        if (!same_tree(node_kids[x.kids + i], node_kids[y.kids + i])) return false;
    return true;
}

void Derivations::collect_yield(int id, std::vector<int> &out) const {
    if (id < 0) {
        out.push_back(id);
        return;
    }
    const Node &n = nodes[id];
    for (int i = 0; i < n.nkids; i++) collect_yield(node_kids[n.kids + i], out);
}

bool Derivations::all_productive(const std::vector<int> &y) const {
    // DOT is no symbol: leaf_symbol(DOT) is -1 and must not be used as an index.
    for (int id : y)
        if (id != DOT && sg.yield_length[leaf_symbol(id)] >= INF) return false;
    return true;
}

// The nodes from `id` down to the conflict point, `id` first; false when
// the conflict point is not below `id`.
bool Derivations::path_to_dot(int id, std::vector<int> &path) const {
    if (id < 0) return id == DOT;
    path.push_back(id);
    const Node &n = nodes[id];
    for (int i = 0; i < n.nkids; i++)
        if (path_to_dot(node_kids[n.kids + i], path)) return true;
    // Takes back a node without the conflict point below it, so `path` holds just the ancestors.
    path.pop_back();
    return false;
}

std::pair<int, int> Derivations::twin_subtrees(int a, int b, int next) const {
    std::vector<int> up[2];
    if (!path_to_dot(a, up[0]) || !path_to_dot(b, up[1])) return {NONE, NONE};
    std::vector<std::vector<int>> yields[2];
    for (int k = 0; k < 2; k++)
        for (int id : up[k]) {
            yields[k].emplace_back();
            collect_yield(id, yields[k].back());
        }
    // From the conflict point up: the first pair with the shortest yield.
    std::pair<int, int> best{NONE, NONE};
    size_t best_length = SIZE_MAX;
    for (size_t i = up[0].size(); i-- > 0;) {
        const std::vector<int> &y = yields[0][i];
        // A node's yield contains that of the node below it, so lengths never shrink on the way up
        // and nothing shorter can follow. The same holds for the break in the inner loop.
        if (y.size() >= best_length) break;
        const int sym = nodes[up[0][i]].sym;
        if ((sym != g.start_symbol && !sg.useful[sym]) || !all_productive(y)) continue;
        auto dot = std::find(y.begin(), y.end(), DOT);
        if (dot + 1 == y.end() || dot[1] != leaf(next)) continue;
        for (size_t j = up[1].size(); j-- > 0;) {
            if (yields[1][j].size() > y.size()) break;
            // DOT is part of the yield, so equal yields also have the conflict point in the same
            // place. same_tree then rules out one derivation found twice.
            if (nodes[up[1][j]].sym != sym || yields[1][j] != y || same_tree(up[0][i], up[1][j])) continue;
            best = {up[0][i], up[1][j]};
            best_length = y.size();
            break;
        }
    }
    return best;
}

}  // namespace explain
