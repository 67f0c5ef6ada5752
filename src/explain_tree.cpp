// The derivations: expansions of the empty string and of a form that starts
// with a given token, the tree of a path of state-items, and the printing of
// trees and yields.
#include "explain_tree.h"

#include <algorithm>
#include <cstdint>

#include "common.h"

namespace explain {

namespace {

// Derivations longer than this are cut to the part below their common top.
constexpr size_t LONG_LINE = 120;

}  // namespace

int Derivations::expand_empty(int sym) {
    int r = sg.empty_rule[sym];
    TARN_ASSERT(r != 0);
    std::vector<int32_t> kids;
    for (int i = g.rrhs[r]; g.ritem[i] >= 0; i++) kids.push_back(expand_empty(g.ritem[i]));
    return make_node(r, kids);
}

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
                if (d < first_way.depth[lhs]) {
                    first_way.depth[lhs] = d;
                    first_way.rule[lhs] = r;
                    first_way.pos[lhs] = i - g.rrhs[r];
                    changed = true;
                }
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
            from = frames.back().at + 1;
        }
    }
    return root;
}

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
        if (y.size() >= best_length) break;
        const int sym = nodes[up[0][i]].sym;
        if ((sym != g.start_symbol && !sg.useful[sym]) || !all_productive(y)) continue;
        auto dot = std::find(y.begin(), y.end(), DOT);
        if (dot + 1 == y.end() || dot[1] != leaf(next)) continue;
        for (size_t j = up[1].size(); j-- > 0;) {
            if (yields[1][j].size() > y.size()) break;
            if (nodes[up[1][j]].sym != sym || yields[1][j] != y || same_tree(up[0][i], up[1][j])) continue;
            best = {up[0][i], up[1][j]};
            best_length = y.size();
            break;
        }
    }
    return best;
}

void Derivations::print_tree(int id, std::string &out) const {
    if (id == DOT) {
        out += ".";
        return;
    }
    if (id < 0) {
        out += g.symbol_name[leaf_symbol(id)];
        return;
    }
    const Node &n = nodes[id];
    out += g.symbol_name[n.sym];
    out += " ::=[";
    for (int i = 0; i < n.nkids; i++) {
        out += ' ';
        print_tree(node_kids[n.kids + i], out);
    }
    out += " ]";
}

std::string Derivations::tree_text(int id) const {
    std::string s;
    print_tree(id, s);
    return s;
}

std::string Derivations::yield_text(const std::vector<int> &y) const {
    std::string s;
    for (int id : y) {
        if (!s.empty()) s += ' ';
        s += id == DOT ? "." : g.symbol_name[leaf_symbol(id)];
    }
    return s;
}

std::string Derivations::input_text(const std::vector<int> &y) const {
    std::string s;
    std::vector<int> stack;
    for (auto it = y.rbegin(); it != y.rend(); ++it)
        if (*it != DOT) stack.push_back(leaf_symbol(*it));
    while (!stack.empty()) {
        int sym = stack.back();
        stack.pop_back();
        if (sym == 0) continue;
        if (sym >= g.start_symbol) {
            int r = sg.yield_rule[sym];
            if (r == 0) return std::string("none (") + g.symbol_name[sym] + " derives no string of tokens)";
            for (int i = g.rrhs[r + 1] - 2; i >= g.rrhs[r]; i--) stack.push_back(g.ritem[i]);
            continue;
        }
        if (!s.empty()) s += ' ';
        s += g.symbol_name[sym];
    }
    return s;
}

// Walks down two trees while they use the same rule and differ in one child
// only; returns the pair of subtrees where they part.
std::pair<int, int> Derivations::parting(int a, int b) const {
    for (;;) {
        if (a < 0 || b < 0) return {a, b};
        const Node &x = nodes[a], &y = nodes[b];
        if (x.rule != y.rule || x.nkids != y.nkids) return {a, b};
        int differ = -1;
        for (int i = 0; i < x.nkids; i++) {
            if (same_tree(node_kids[x.kids + i], node_kids[y.kids + i])) continue;
            if (differ >= 0) return {a, b};
            differ = i;
        }
        if (differ < 0) return {a, b};
        int ca = node_kids[x.kids + differ], cb = node_kids[y.kids + differ];
        if (ca < 0 || cb < 0) return {a, b};
        a = ca;
        b = cb;
    }
}

std::pair<std::string, std::string> Derivations::derivation_texts(int a, int b) const {
    std::string ta = tree_text(a), tb = tree_text(b);
    if (std::max(ta.size(), tb.size()) <= LONG_LINE) return {ta, tb};
    auto part = parting(a, b);
    if (part.first == a) return {ta, tb};
    return {"... " + tree_text(part.first) + " ...", "... " + tree_text(part.second) + " ..."};
}

// note [tree layout]: a pair of derivations too wide for one line each is
// written as two indented trees, one node per line:
//
//   LABEL: DEPTH SYM ::= RIGHT SIDE  (line N)
//
// LABEL is the action the tree stands for, or "both" for a node the two
// trees share; the labels are padded so that every tree line of the block
// starts in one column, and DEPTH is two spaces per level below the root.
// The right side lists the node's children: a symbol the derivation leaves
// as it is, the conflict point ".", or a symbol derived further, written
// "[SYM]"; the nodes of the bracketed symbols follow on the next lines, one
// level deeper, in the order of the right side.  "(line N)" is the grammar
// line of the node's rule (the rule of $accept has none).  The lines are
// in the order of a walk of the trees, shared nodes once: the nodes above
// the point where the trees part and the subtrees the trees have in common
// are "both", then the subtree of the first tree where they part, then that
// of the second; so the lines labelled "both" or one action, read alone,
// are that action's whole tree.

void Derivations::node_line(int id, const std::string &label, int depth, std::string &out) const {
    const Node &n = nodes[id];
    out += "  ";
    out += label;
    out.append(2 * static_cast<size_t>(depth), ' ');
    out += g.symbol_name[n.sym];
    out += " ::=";
    for (int i = 0; i < n.nkids; i++) {
        int k = node_kids[n.kids + i];
        out += ' ';
        if (k == DOT) {
            out += '.';
        } else if (k < 0) {
            out += g.symbol_name[leaf_symbol(k)];
        } else {
            out += '[';
            out += g.symbol_name[nodes[k].sym];
            out += ']';
        }
    }
    int line = g.rule_line.empty() ? 0 : g.rule_line[n.rule];
    if (line > 0) out += "  (line " + std::to_string(line) + ")";
    out += '\n';
}

void Derivations::layout_subtree(int id, const std::string &label, int depth, std::string &out) const {
    node_line(id, label, depth, out);
    const Node &n = nodes[id];
    for (int i = 0; i < n.nkids; i++) {
        int k = node_kids[n.kids + i];
        if (k >= 0) layout_subtree(k, label, depth + 1, out);
    }
}

// Above the parting pair the two trees are one: the shared node's line,
// its children that are the same in both as "both", and the one child that
// differs as a pair again.
void Derivations::layout_pair(int a, int b, std::pair<int, int> part, const std::string (&labels)[3],
                              int depth, std::string &out) const {
    if (a == part.first && b == part.second) {
        layout_subtree(a, labels[0], depth, out);
        layout_subtree(b, labels[1], depth, out);
        return;
    }
    node_line(a, labels[2], depth, out);
    const Node &x = nodes[a], &y = nodes[b];
    for (int i = 0; i < x.nkids; i++) {
        int ka = node_kids[x.kids + i], kb = node_kids[y.kids + i];
        if (ka < 0) continue;
        if (same_tree(ka, kb))
            layout_subtree(ka, labels[2], depth + 1, out);
        else
            layout_pair(ka, kb, part, labels, depth + 1, out);
    }
}

std::string Derivations::tree_layout(int a, int b, const std::string &name_a, const std::string &name_b) const {
    size_t column = 9;
    for (const std::string *name : {&name_a, &name_b}) column = std::max(column, name->size() + 2);
    auto padded = [&](const std::string &name) {
        std::string s = name + ":";
        s.resize(column, ' ');
        return s;
    };
    const std::string labels[3] = {padded(name_a), padded(name_b), padded("both")};
    std::string out;
    layout_pair(a, b, parting(a, b), labels, 0, out);
    return out;
}

}  // namespace explain
