// The texts of the derivations: the bracket form of a tree, the symbols and
// the tokens it yields, and two trees as one line each or as indented trees.
#include "explain_tree.h"

#include <algorithm>

namespace explain {

namespace {

// Without a width, derivations longer than this are cut to the part below
// their common top.
constexpr size_t LONG_LINE = 120;

}  // namespace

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
