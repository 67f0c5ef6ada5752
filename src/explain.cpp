// The conflict explainer.  For each conflict it finds an input that brings
// the parser to the conflict state with the conflict token next, the two
// derivations the two actions stand for, and, where a bounded search finds
// one, a single string with two parse trees, which proves the grammar
// ambiguous.  A reduce/reduce conflict that the canonical LR(1) automaton
// would not have is reported as an artefact of merging states.
//
// note [state-items]: a state-item is one item of the closure of one LR(0)
// state, numbered densely in state order (items ascending within a state).
// Its edges are the transition over the symbol after the dot (to the item
// with the dot moved, in the target state) and the production steps from
// "A -> a . B b" to each "B -> . g" of the same state.  Searches walk these
// edges backwards: a kernel item comes from the same rule one symbol earlier
// in every predecessor state, and an item with the dot first comes from the
// items of its state that have its left side after the dot.
#include "explain.h"

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mkpar.h"
#include "reader.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t NONE = -1;
constexpr int INF = 1 << 29;

// ------------------------------------------------------------ grammar facts

std::vector<int> item_rule;       // by item: its rule
std::vector<int> rule_length;     // by rule: symbols on the right side
int tset;                         // words of a token set
std::vector<uint32_t> first_set;  // FIRST of each nonterminal, tset words each

// Shortest terminal yield of each nonterminal (length and the rule that
// gives it) and the lowest derivation of the empty string.
std::vector<int> yield_length, yield_rule;
std::vector<int> empty_rule;
// Nonterminals that occur in some derivation of a string of tokens from the
// goal: they derive tokens, and so does everything around them.
std::vector<char> useful;

bool productive(int sym) { return yield_length[sym] < INF; }

// Whether every symbol from `item` to the end of its rule derives tokens.
bool productive_rest(int item) {
    for (int i = item; ritem[i] >= 0; i++)
        if (!productive(ritem[i])) return false;
    return true;
}

bool in_first(int sym, int t) {
    if (sym < start_symbol) return sym == t;
    return first_set[static_cast<size_t>(sym - start_symbol) * tset + t / 32] >> (t % 32) & 1;
}

// What follows the dot of `item` up to the end of its rule, seen from token
// t: 1 when t can come first, 2 when it cannot but the rest can derive the
// empty string, 0 otherwise.
int suffix_first(int item, int t) {
    for (int i = item; ritem[i] >= 0; i++) {
        int s = ritem[i];
        if (in_first(s, t)) return 1;
        if (!nullable[s]) return 0;
    }
    return 2;
}

void compute_grammar_facts() {
    item_rule.assign(nitems, 0);
    for (int i = nitems - 1, r = 0; i >= 0; i--) {
        if (ritem[i] < 0) r = -ritem[i];
        item_rule[i] = r;
    }
    rule_length.assign(nrules, 0);
    for (int r = 2; r < nrules; r++) rule_length[r] = rrhs[r + 1] - rrhs[r] - 1;

    tset = (ntokens + 31) / 32;
    first_set.assign(static_cast<size_t>(nvars) * tset, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 2; r < nrules; r++) {
            uint32_t *row = &first_set[static_cast<size_t>(rlhs[r] - start_symbol) * tset];
            for (int i = rrhs[r]; ritem[i] >= 0; i++) {
                int s = ritem[i];
                if (s < start_symbol) {
                    if (!(row[s / 32] >> (s % 32) & 1)) {
                        row[s / 32] |= 1u << (s % 32);
                        changed = true;
                    }
                    break;
                }
                const uint32_t *from = &first_set[static_cast<size_t>(s - start_symbol) * tset];
                for (int w = 0; w < tset; w++) {
                    if ((row[w] | from[w]) != row[w]) {
                        row[w] |= from[w];
                        changed = true;
                    }
                }
                if (!nullable[s]) break;
            }
        }
    }

    yield_length.assign(nsyms, INF);
    yield_rule.assign(nsyms, 0);
    for (int s = 0; s < ntokens; s++) yield_length[s] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < nrules; r++) {
            long len = 0;
            for (int i = rrhs[r]; ritem[i] >= 0 && len < INF; i++) len += yield_length[ritem[i]];
            if (len < yield_length[rlhs[r]]) {
                yield_length[rlhs[r]] = static_cast<int>(len);
                yield_rule[rlhs[r]] = r;
                changed = true;
            }
        }
    }

    useful.assign(nsyms, 0);
    if (productive(ritem[1])) {
        std::vector<int> stack = {ritem[1]};
        useful[ritem[1]] = 1;
        while (!stack.empty()) {
            int a = stack.back();
            stack.pop_back();
            for (short *r = derives[a]; *r > 0; r++) {
                if (!productive_rest(rrhs[*r])) continue;
                for (int i = rrhs[*r]; ritem[i] >= 0; i++) {
                    int x = ritem[i];
                    if (x >= start_symbol && !useful[x]) {
                        useful[x] = 1;
                        stack.push_back(x);
                    }
                }
            }
        }
    }

    // Rounds: a rule whose symbols all have an empty derivation from earlier
    // rounds gives one of the lowest height, and no cycle can form.
    empty_rule.assign(nsyms, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < nrules; r++) {
            if (empty_rule[rlhs[r]] != 0) continue;
            bool all = true;
            for (int i = rrhs[r]; ritem[i] >= 0; i++)
                if (ritem[i] < start_symbol || empty_rule[ritem[i]] == 0) all = false;
            if (all) {
                empty_rule[rlhs[r]] = r;
                changed = true;
            }
        }
    }
}

// ------------------------------------------------------------ state-items

std::vector<int32_t> si_base;   // nstates + 1
std::vector<int32_t> si_item;   // by state-item
std::vector<int32_t> si_state;  // by state-item
std::vector<int32_t> si_trans;  // by state-item: after the transition, or NONE
std::vector<int32_t> by_next;   // each state's state-items by the symbol after the dot
std::vector<int32_t> pred_base, pred_list;  // predecessor states of each state
int32_t start_si;               // "$accept : . goal $end" in state 0

int32_t find_si(int s, int item) {
    const int32_t *b = si_item.data() + si_base[s];
    const int32_t *e = si_item.data() + si_base[s + 1];
    const int32_t *p = std::lower_bound(b, e, item);
    if (p == e || *p != item) return NONE;
    return si_base[s] + static_cast<int32_t>(p - si_item.data() - si_base[s]);
}

int goto_state(int s, int sym) {
    shifts *sp = shift_table[s];
    if (sp == nullptr) return NONE;
    int lo = 0, hi = sp->nshifts - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int x = accessing_symbol[sp->shift[mid]];
        if (x == sym) return sp->shift[mid];
        if (x < sym)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return NONE;
}

bool at_rule_start(int32_t si) { return si_item[si] == rrhs[item_rule[si_item[si]]]; }
bool complete(int32_t si) { return ritem[si_item[si]] < 0; }

// The state-items of state s that have `sym` after the dot.
std::pair<const int32_t *, const int32_t *> items_before(int s, int sym) {
    const int32_t *b = by_next.data() + si_base[s];
    const int32_t *e = by_next.data() + si_base[s + 1];
    auto key = [](int32_t si) { return static_cast<int>(ritem[si_item[si]]); };
    const int32_t *lo = std::lower_bound(b, e, sym, [&](int32_t si, int v) { return key(si) < v; });
    const int32_t *hi = std::upper_bound(lo, e, sym, [&](int v, int32_t si) { return v < key(si); });
    return {lo, hi};
}

void build_graph() {
    si_base.assign(nstates + 1, 0);
    si_item.clear();
    si_state.clear();
    std::vector<int> mark(nsyms, -1);
    std::vector<int> items, stack;
    for (int s = 0; s < nstates; s++) {
        core *c = state_table[s];
        items.assign(c->items, c->items + c->nitems);
        stack.clear();
        for (int i = 0; i < c->nitems; i++) {
            int x = ritem[c->items[i]];
            if (x >= start_symbol && mark[x] != s) {
                mark[x] = s;
                stack.push_back(x);
            }
        }
        while (!stack.empty()) {
            int b = stack.back();
            stack.pop_back();
            for (short *r = derives[b]; *r > 0; r++) {
                int it = rrhs[*r];
                items.push_back(it);
                int x = ritem[it];
                if (x >= start_symbol && mark[x] != s) {
                    mark[x] = s;
                    stack.push_back(x);
                }
            }
        }
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        si_base[s] = static_cast<int32_t>(si_item.size());
        for (int it : items) {
            si_item.push_back(it);
            si_state.push_back(s);
        }
    }
    si_base[nstates] = static_cast<int32_t>(si_item.size());
    const int32_t nsi = si_base[nstates];

    si_trans.assign(nsi, NONE);
    for (int32_t si = 0; si < nsi; si++) {
        int x = ritem[si_item[si]];
        if (x <= 0) continue;
        int d = goto_state(si_state[si], x);
        if (d != NONE) si_trans[si] = find_si(d, si_item[si] + 1);
    }

    by_next.resize(nsi);
    for (int s = 0; s < nstates; s++) {
        for (int32_t si = si_base[s]; si < si_base[s + 1]; si++) by_next[si] = si;
        std::stable_sort(by_next.begin() + si_base[s], by_next.begin() + si_base[s + 1],
                         [](int32_t a, int32_t b) { return ritem[si_item[a]] < ritem[si_item[b]]; });
    }

    pred_base.assign(nstates + 1, 0);
    for (int s = 0; s < nstates; s++)
        if (shift_table[s] != nullptr)
            for (int i = 0; i < shift_table[s]->nshifts; i++) pred_base[shift_table[s]->shift[i] + 1]++;
    for (int s = 0; s < nstates; s++) pred_base[s + 1] += pred_base[s];
    pred_list.assign(pred_base[nstates], 0);
    std::vector<int32_t> fill(pred_base.begin(), pred_base.end() - 1);
    for (int s = 0; s < nstates; s++)
        if (shift_table[s] != nullptr)
            for (int i = 0; i < shift_table[s]->nshifts; i++) pred_list[fill[shift_table[s]->shift[i]]++] = s;

    start_si = find_si(0, 1);
    TARN_ASSERT(start_si != NONE);
}

void free_graph() {
    std::vector<int32_t>().swap(si_base);
    std::vector<int32_t>().swap(si_item);
    std::vector<int32_t>().swap(si_state);
    std::vector<int32_t>().swap(si_trans);
    std::vector<int32_t>().swap(by_next);
    std::vector<int32_t>().swap(pred_base);
    std::vector<int32_t>().swap(pred_list);
    std::vector<int>().swap(item_rule);
    std::vector<int>().swap(rule_length);
    std::vector<uint32_t>().swap(first_set);
    std::vector<int>().swap(yield_length);
    std::vector<int>().swap(yield_rule);
    std::vector<int>().swap(empty_rule);
    std::vector<char>().swap(useful);
}

// ------------------------------------------------------------ derivations

// A derivation is a tree of nodes; an id >= 0 is a node, DOT marks the
// conflict point and an id <= -2 is a symbol left as it is (a leaf).
constexpr int DOT = -1;
int leaf(int sym) { return -2 - sym; }
int leaf_symbol(int id) { return -2 - id; }

struct Node {
    int sym;
    int rule;
    int32_t kids;   // offset in node_kids
    int32_t nkids;
};
std::vector<Node> nodes;
std::vector<int32_t> node_kids;

int make_node(int rule, const int32_t *kids, int n) {
    Node nd{rlhs[rule], rule, static_cast<int32_t>(node_kids.size()), n};
    node_kids.insert(node_kids.end(), kids, kids + n);
    nodes.push_back(nd);
    return static_cast<int>(nodes.size()) - 1;
}

int make_node(int rule, const std::vector<int32_t> &kids) {
    return make_node(rule, kids.data(), static_cast<int>(kids.size()));
}

int expand_empty(int sym) {
    int r = empty_rule[sym];
    TARN_ASSERT(r != 0);
    std::vector<int32_t> kids;
    for (int i = rrhs[r]; ritem[i] >= 0; i++) kids.push_back(expand_empty(ritem[i]));
    return make_node(r, kids);
}

// The lowest derivation from each nonterminal of a form that starts with
// token t: the rule and the position of the symbol that brings t (the
// symbols before it derive the empty string).
struct FirstWay {
    int token = -1;
    std::vector<int> depth, rule, pos;
};
FirstWay first_way;

void prepare_first_way(int t) {
    if (first_way.token == t) return;
    first_way.token = t;
    first_way.depth.assign(nsyms, INF);
    first_way.rule.assign(nsyms, 0);
    first_way.pos.assign(nsyms, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < nrules; r++) {
            int a = rlhs[r];
            for (int i = rrhs[r]; ritem[i] >= 0; i++) {
                int s = ritem[i];
                int d = s == t ? 1 : s >= start_symbol && first_way.depth[s] < INF ? first_way.depth[s] + 1 : INF;
                if (d < first_way.depth[a]) {
                    first_way.depth[a] = d;
                    first_way.rule[a] = r;
                    first_way.pos[a] = i - rrhs[r];
                    changed = true;
                }
                if (s < start_symbol || !nullable[s]) break;
            }
        }
    }
}

int expand_first(int sym, int t) {
    prepare_first_way(t);
    int r = first_way.rule[sym];
    TARN_ASSERT(r != 0);
    std::vector<int32_t> kids;
    int k = 0;
    for (int i = rrhs[r]; ritem[i] >= 0; i++, k++) {
        int s = ritem[i];
        if (k < first_way.pos[sym])
            kids.push_back(expand_empty(s));
        else if (k == first_way.pos[sym])
            kids.push_back(s == t ? leaf(s) : expand_first(s, t));
        else
            kids.push_back(leaf(s));
    }
    return make_node(r, kids);
}

// Builds the derivation a forward path of state-items stands for (note
// [state-items]): the path starts at start_si and ends at the item of
// interest, where `middle` is put; the rest of every rule on the path
// follows as leaves.  With `owed` >= 0 that token must come first after the
// middle: the symbols before it derive the empty string and the one that
// brings it is expanded.  `skip` steps over the symbol after the last dot
// (the middle stands for it).  Returns the $accept node.
int build_tree(const std::vector<int32_t> &path, const std::vector<int32_t> &middle, int owed, bool skip) {
    struct Frame {
        int rule;
        int at;  // the item where the frame stands
        std::vector<int32_t> kids;
    };
    std::vector<Frame> frames;
    frames.push_back({item_rule[si_item[path[0]]], si_item[path[0]], {}});
    for (size_t k = 1; k < path.size(); k++) {
        int a = si_item[path[k - 1]], b = si_item[path[k]];
        if (b == a + 1 && ritem[a] >= 0) {
            frames.back().kids.push_back(leaf(ritem[a]));
            frames.back().at = b;
        } else {
            frames.push_back({item_rule[b], b, {}});
        }
    }
    Frame *top = &frames.back();
    top->kids.insert(top->kids.end(), middle.begin(), middle.end());
    int from = top->at + (skip ? 1 : 0);
    int root = NONE;
    while (!frames.empty()) {
        Frame &f = frames.back();
        for (int i = from; ritem[i] >= 0; i++) {
            int s = ritem[i];
            if (owed < 0) {
                f.kids.push_back(leaf(s));
            } else if (s == owed) {
                f.kids.push_back(leaf(s));
                owed = -1;
            } else if (s >= start_symbol && in_first(s, owed)) {
                f.kids.push_back(expand_first(s, owed));
                owed = -1;
            } else if (nullable[s]) {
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

bool same_tree(int a, int b) {
    if (a < 0 || b < 0) return a == b;
    const Node &x = nodes[a], &y = nodes[b];
    if (x.rule != y.rule || x.nkids != y.nkids) return false;
    for (int i = 0; i < x.nkids; i++)
        if (!same_tree(node_kids[x.kids + i], node_kids[y.kids + i])) return false;
    return true;
}

void collect_yield(int id, std::vector<int> &out) {
    if (id < 0) {
        out.push_back(id);
        return;
    }
    const Node &n = nodes[id];
    for (int i = 0; i < n.nkids; i++) collect_yield(node_kids[n.kids + i], out);
}

void print_tree(int id, std::string &out) {
    if (id == DOT) {
        out += ".";
        return;
    }
    if (id < 0) {
        out += symbol_name[leaf_symbol(id)];
        return;
    }
    const Node &n = nodes[id];
    out += symbol_name[n.sym];
    out += " ::=[";
    for (int i = 0; i < n.nkids; i++) {
        out += ' ';
        print_tree(node_kids[n.kids + i], out);
    }
    out += " ]";
}

std::string tree_text(int id) {
    std::string s;
    print_tree(id, s);
    return s;
}

std::string yield_text(const std::vector<int> &y) {
    std::string s;
    for (int id : y) {
        if (!s.empty()) s += ' ';
        s += id == DOT ? "." : symbol_name[leaf_symbol(id)];
    }
    return s;
}

// Tokens only: every nonterminal replaced by its shortest terminal yield,
// without the conflict point and the end marker.
std::string input_text(const std::vector<int> &y) {
    std::string s;
    std::vector<int> stack;
    for (auto it = y.rbegin(); it != y.rend(); ++it)
        if (*it != DOT) stack.push_back(leaf_symbol(*it));
    while (!stack.empty()) {
        int sym = stack.back();
        stack.pop_back();
        if (sym == 0) continue;
        if (sym >= start_symbol) {
            int r = yield_rule[sym];
            if (r == 0) return std::string("none (") + symbol_name[sym] + " derives no string of tokens)";
            for (int i = rrhs[r + 1] - 2; i >= rrhs[r]; i--) stack.push_back(ritem[i]);
            continue;
        }
        if (!s.empty()) s += ' ';
        s += symbol_name[sym];
    }
    return s;
}

bool all_productive(const std::vector<int> &y) {
    for (int id : y)
        if (id != DOT && yield_length[leaf_symbol(id)] >= INF) return false;
    return true;
}

// ------------------------------------------------------------ paths

// Backward breadth-first search over (state-item, token still owed) pairs
// from `targets` to the start item, every pair visited once.  With `owed`
// the token must follow the target item in the derivation the path stands
// for: the flag clears where the token is in FIRST of what follows a
// nonterminal and stays while that is nullable.  With `states` the path
// must pass exactly that sequence of states (the states the transitions of
// another path entered).  Returns the path start item first, or empty.
struct PathSearch {
    std::vector<uint32_t> stamp;
    std::vector<int32_t> parent;
    uint32_t current = 0;
};
PathSearch ps;

std::vector<int32_t> find_path_in(const std::vector<int32_t> &targets, int owed,
                                  const std::vector<int> *states, bool productive_only) {
    // A node is (position in `states`, state-item, flag); without `states`
    // the position is always 0 and every state-item has a place.
    std::vector<size_t> offs;
    size_t total;
    if (states == nullptr) {
        total = 2 * static_cast<size_t>(si_base[nstates]);
    } else {
        total = 0;
        for (int s : *states) {
            offs.push_back(total);
            total += 2 * static_cast<size_t>(si_base[s + 1] - si_base[s]);
        }
    }
    if (ps.stamp.size() < total) {
        ps.stamp.assign(total, 0);
        ps.parent.assign(total, 0);
        ps.current = 0;
    }
    if (++ps.current == 0) {
        std::fill(ps.stamp.begin(), ps.stamp.end(), 0);
        ps.current = 1;
    }
    struct Key {
        int k;
        int32_t si;
        int o;
    };
    auto index = [&](const Key &n) -> size_t {
        if (states == nullptr) return 2 * static_cast<size_t>(n.si) + n.o;
        return offs[n.k] + 2 * static_cast<size_t>(n.si - si_base[(*states)[n.k]]) + n.o;
    };
    auto si_at = [&](size_t i) -> int32_t {
        if (states == nullptr) return static_cast<int32_t>(i / 2);
        size_t k = static_cast<size_t>(std::upper_bound(offs.begin(), offs.end(), i) - offs.begin()) - 1;
        return si_base[(*states)[k]] + static_cast<int32_t>((i - offs[k]) / 2);
    };
    std::deque<Key> queue;
    auto visit = [&](const Key &n, size_t from) {
        size_t i = index(n);
        if (ps.stamp[i] == ps.current) return;
        ps.stamp[i] = ps.current;
        ps.parent[i] = static_cast<int32_t>(from);
        queue.push_back(n);
    };
    int klast = states == nullptr ? 0 : static_cast<int>(states->size()) - 1;
    for (int32_t si : targets) {
        if (states != nullptr && si_state[si] != (*states)[klast]) continue;
        Key n{klast, si, owed >= 0 ? 1 : 0};
        size_t i = index(n);
        if (ps.stamp[i] == ps.current) continue;
        ps.stamp[i] = ps.current;
        ps.parent[i] = -1;
        queue.push_back(n);
    }
    bool found = false;
    while (!queue.empty()) {
        Key n = queue.front();
        queue.pop_front();
        size_t ni = index(n);
        if (n.si == start_si && n.o == 0 && n.k == 0) {
            found = true;
            break;
        }
        int s = si_state[n.si];
        int item = si_item[n.si];
        int r = item_rule[item];
        if (item != rrhs[r]) {
            if (productive_only && !productive(ritem[item - 1])) continue;
            if (states != nullptr) {
                if (n.k == 0) continue;
                int p = (*states)[n.k - 1];
                if (goto_state(p, ritem[item - 1]) != s) continue;
                int32_t q = find_si(p, item - 1);
                if (q != NONE) visit({n.k - 1, q, n.o}, ni);
                continue;
            }
            for (int32_t j = pred_base[s]; j < pred_base[s + 1]; j++) {
                int32_t q = find_si(pred_list[j], item - 1);
                if (q != NONE) visit({0, q, n.o}, ni);
            }
            continue;
        }
        auto range = items_before(s, rlhs[r]);
        for (const int32_t *q = range.first; q != range.second; ++q) {
            int o = n.o;
            if (o) {
                int f = suffix_first(si_item[*q] + 1, owed);
                if (f == 0) continue;
                if (f == 1) o = 0;
            }
            if (productive_only && !productive_rest(si_item[*q] + 1)) continue;
            visit({n.k, *q, o}, ni);
        }
    }
    std::vector<int32_t> path;
    if (!found) return path;
    // The parents lead from the start item back to a target: that is the
    // path in forward order.
    for (size_t i = index(Key{0, start_si, 0});;) {
        path.push_back(si_at(i));
        int32_t p = ps.parent[i];
        if (p < 0) break;
        i = static_cast<size_t>(p);
    }
    return path;
}

// A path whose symbols all derive tokens where there is one, so that its
// example has an input (`live` says so); otherwise any.
std::vector<int32_t> find_path(const std::vector<int32_t> &targets, int owed,
                               const std::vector<int> *states = nullptr, bool *live = nullptr) {
    std::vector<int32_t> path = find_path_in(targets, owed, states, true);
    if (live != nullptr) *live = !path.empty();
    if (path.empty()) path = find_path_in(targets, owed, states, false);
    return path;
}

// The states the transitions of a path enter, state 0 first.
std::vector<int> path_states(const std::vector<int32_t> &path) {
    std::vector<int> states = {0};
    for (size_t k = 1; k < path.size(); k++)
        if (si_item[path[k]] == si_item[path[k - 1]] + 1 && ritem[si_item[path[k - 1]]] >= 0)
            states.push_back(si_state[path[k]]);
    return states;
}

// Two paths that pass the same states, to two reduce items of one state,
// each with the token owed (for a reduce/reduce conflict whose first path
// admits no second one).  Bounded by `limit` pairs.
bool find_joint_paths(int32_t a, int32_t b, int t, size_t limit, Clock::time_point deadline,
                      std::vector<int32_t> &pa, std::vector<int32_t> &pb) {
    struct Pair {
        int32_t a, b;
        uint8_t oa, ob;
    };
    // State-items are below 2^31: the key holds the whole pair.
    auto key = [](const Pair &p) {
        return static_cast<uint64_t>(p.a) << 33 | static_cast<uint64_t>(p.b) << 2 |
               static_cast<uint64_t>(p.oa) << 1 | p.ob;
    };
    auto pair_of = [](uint64_t k) {
        return Pair{static_cast<int32_t>(k >> 33), static_cast<int32_t>(k >> 2 & 0x7fffffff),
                    static_cast<uint8_t>(k >> 1 & 1), static_cast<uint8_t>(k & 1)};
    };
    std::unordered_map<uint64_t, uint64_t> parent;
    std::deque<Pair> queue;
    Pair first{a, b, 1, 1};
    parent[key(first)] = UINT64_MAX;
    queue.push_back(first);
    auto visit = [&](const Pair &p, uint64_t from) {
        uint64_t k = key(p);
        if (parent.count(k)) return;
        parent[k] = from;
        queue.push_back(p);
    };
    auto up = [&](int32_t si, uint8_t o, std::vector<std::pair<int32_t, uint8_t>> &out) {
        out.clear();
        int r = item_rule[si_item[si]];
        auto range = items_before(si_state[si], rlhs[r]);
        for (const int32_t *q = range.first; q != range.second; ++q) {
            uint8_t o2 = o;
            if (o) {
                int f = suffix_first(si_item[*q] + 1, t);
                if (f == 0) continue;
                if (f == 1) o2 = 0;
            }
            out.push_back({*q, o2});
        }
    };
    std::vector<std::pair<int32_t, uint8_t>> ups;
    for (size_t popped = 0; !queue.empty() && parent.size() < limit; popped++) {
        if ((popped & 1023) == 0 && Clock::now() > deadline) return false;
        Pair p = queue.front();
        queue.pop_front();
        uint64_t pk = key(p);
        if (p.a == start_si && p.b == start_si && p.oa == 0 && p.ob == 0) {
            std::vector<Pair> chain;
            for (uint64_t k = pk; k != UINT64_MAX; k = parent[k]) chain.push_back(pair_of(k));
            pa.clear();
            pb.clear();
            for (const Pair &c : chain) {
                if (pa.empty() || pa.back() != c.a) pa.push_back(c.a);
                if (pb.empty() || pb.back() != c.b) pb.push_back(c.b);
            }
            return true;
        }
        bool sa = at_rule_start(p.a), sb = at_rule_start(p.b);
        if (sa) {
            up(p.a, p.oa, ups);
            for (auto &u : ups) visit({u.first, p.b, u.second, p.ob}, pk);
        }
        if (sb) {
            up(p.b, p.ob, ups);
            for (auto &u : ups) visit({p.a, u.first, p.oa, u.second}, pk);
        }
        if (!sa && !sb) {
            int s = si_state[p.a];
            for (int32_t j = pred_base[s]; j < pred_base[s + 1]; j++) {
                int q = pred_list[j];
                int32_t qa = find_si(q, si_item[p.a] - 1), qb = find_si(q, si_item[p.b] - 1);
                if (qa != NONE && qb != NONE) visit({qa, qb, p.oa, p.ob}, pk);
            }
        }
    }
    return false;
}

// ------------------------------------------------------------ LR(1) check

// note [merge check]: whether a canonical LR(1) state with the core of
// state s has the conflict on token t: both reduce items with t in their
// lookaheads, or the reduce item with t and a shift item.  Lookaheads
// propagate token by token, so the LR(1) states are built with one mark per
// item: 0 when the item is not in the canonical state at all (no lookahead
// reaches it: a symbol that derives no string of tokens stands before every
// one), 1 when it is there without t, 2 when it has t.  Those states are
// exactly the canonical ones seen through t.  Only states that can reach s
// are built.
enum Lr1 { LR1_CONFLICT, LR1_MERGED, LR1_ABSENT, LR1_UNKNOWN };

// Whether some lookahead reaches the rules entered at the symbol after the
// dot of `item`'s predecessor: what follows can begin with a token or
// derive the empty string.
bool passes_lookahead(int item) {
    for (int i = item; ritem[i] >= 0; i++) {
        int s = ritem[i];
        if (s < start_symbol) return true;
        const uint32_t *row = &first_set[static_cast<size_t>(s - start_symbol) * tset];
        for (int w = 0; w < tset; w++)
            if (row[w] != 0) return true;
        if (!nullable[s]) return false;
    }
    return true;
}

// LR1_CONFLICT when some canonical state has the conflict; LR1_MERGED when
// none does but each of the two items has its part of it in some state
// (the conflict comes from merging them); LR1_ABSENT when one of the two
// never has it; LR1_UNKNOWN when the bounds stopped the check.
Lr1 lr1_conflict(int s, int t, const std::vector<int32_t> &others, bool rr, int32_t red, size_t limit,
                 Clock::time_point deadline) {
    std::vector<char> reaches(nstates, 0);
    std::vector<int> stack = {s};
    reaches[s] = 1;
    while (!stack.empty()) {
        int x = stack.back();
        stack.pop_back();
        for (int32_t j = pred_base[x]; j < pred_base[x + 1]; j++)
            if (!reaches[pred_list[j]]) {
                reaches[pred_list[j]] = 1;
                stack.push_back(pred_list[j]);
            }
    }
    if (!reaches[0]) return LR1_ABSENT;

    // A state is its core and the marks of its kernel items, as a string.
    std::unordered_set<std::string> seen;
    std::deque<std::pair<int, std::string>> queue;
    auto add = [&](int c, std::string marks) {
        std::string key = std::to_string(c) + ':' + marks;
        if (!seen.insert(key).second) return;
        queue.emplace_back(c, std::move(marks));
    };
    add(0, std::string(1, t == 0 ? '2' : '1'));
    std::vector<char> mark;
    bool red_part = false, other_part = false;
    while (!queue.empty()) {
        if (seen.size() > limit || Clock::now() > deadline) return LR1_UNKNOWN;
        int c = queue.front().first;
        std::string kmarks = std::move(queue.front().second);
        queue.pop_front();
        core *cs = state_table[c];
        int32_t base = si_base[c], n = si_base[c + 1] - base;
        mark.assign(n, 0);
        for (int i = 0; i < cs->nitems; i++) mark[find_si(c, cs->items[i]) - base] = kmarks[i] - '0';
        for (bool changed = true; changed;) {
            changed = false;
            for (int32_t j = 0; j < n; j++) {
                if (mark[j] == 0) continue;
                int item = si_item[base + j];
                int b = ritem[item];
                if (b < start_symbol || !passes_lookahead(item + 1)) continue;
                int f = suffix_first(item + 1, t);
                char m = f == 1 || (f == 2 && mark[j] == 2) ? 2 : 1;
                for (short *r = derives[b]; *r > 0; r++) {
                    int32_t x = find_si(c, rrhs[*r]) - base;
                    if (mark[x] < m) {
                        mark[x] = m;
                        changed = true;
                    }
                }
            }
        }
        if (c == s) {
            bool r_here = mark[red - base] == 2, o_here = false;
            for (int32_t o : others) o_here = o_here || (rr ? mark[o - base] == 2 : mark[o - base] != 0);
            if (r_here && o_here) return LR1_CONFLICT;
            red_part = red_part || r_here;
            other_part = other_part || o_here;
        }
        shifts *sp = shift_table[c];
        if (sp == nullptr) continue;
        for (int i = 0; i < sp->nshifts; i++) {
            int d = sp->shift[i];
            if (!reaches[d]) continue;
            core *ds = state_table[d];
            std::string nm(ds->nitems, '0');
            bool any = false;
            for (int k = 0; k < ds->nitems; k++) {
                int32_t from = find_si(c, ds->items[k] - 1);
                if (from != NONE && mark[from - base] != 0) {
                    nm[k] = static_cast<char>('0' + mark[from - base]);
                    any = true;
                }
            }
            if (any) add(d, std::move(nm));
        }
    }
    return red_part && other_part ? LR1_MERGED : LR1_ABSENT;
}

// ------------------------------------------------------------ unifying search

// note [unifying search]: two simulated parsers start at the two items of
// the conflict, in the conflict state.  Each keeps its list of state-items
// (consecutive entries joined by a transition or a production step) and one
// derivation per transition of that list; the conflict point is a DOT entry
// among the derivations.  After the conflict point both read the same
// symbols (a joint transition), the conflict token first.  A parser whose
// last item is complete reduces; when its list is too short for the rule,
// it is extended at the front: by a production step into the item's state,
// or by a transition from a predecessor state, which both parsers take
// together, so that they always share the input before the conflict point.
// The search succeeds when both parsers have reduced everything to one tree
// each, with the same root symbol: one string, two parse trees.  Cheapest
// configurations are expanded first; a configuration is known by its two
// item lists, since they alone decide what can follow.
struct Config {
    uint32_t off;
    uint16_t n[2];  // item list lengths
    uint16_t d[2];  // derivation list lengths
    int16_t cf[2];  // index in the item list where the conflict item's rule starts
    uint8_t consumed;
    uint8_t owed[2];  // the token must still follow the rules open at the front
    uint16_t back;    // transitions taken at the front
};
constexpr int16_t CF_DONE = INT16_MAX;
constexpr size_t MAX_LIST = 64;
// What the configurations of one search may take, whatever the step bound:
// at the default bound (configurations of at most 1 KB) a search stays
// below half of it.
constexpr size_t MAX_SEARCH_BYTES = size_t{256} << 20;

struct Search {
    std::vector<Config> configs;
    std::vector<int32_t> arena;
    std::unordered_set<uint64_t> seen;
    std::priority_queue<std::pair<uint64_t, uint32_t>, std::vector<std::pair<uint64_t, uint32_t>>,
                        std::greater<std::pair<uint64_t, uint32_t>>>
        queue;
};

struct Outcome {
    enum Kind { FOUND, STEPS, TIME, MEMORY, BOUNDED, EXHAUSTED } kind = EXHAUSTED;
    int tree[2] = {NONE, NONE};
    std::vector<int32_t> items;  // parser 0's item list at the end
};

struct Work {
    std::vector<int32_t> l[2], d[2];
    int16_t cf[2];
    bool consumed;
    uint8_t owed[2];
    uint16_t back;
};

// The shortest chains of production steps, walked backwards inside one
// state, from `head` (an item with the dot first) to each kernel item of the
// state, in breadth-first order; each chain is in forward order, without
// `head`.  With `owed` the token must be able to follow each rule entered.
struct Chain {
    std::vector<int32_t> items;
    uint8_t owed;
};

void front_chains(int32_t head, uint8_t owed, int t, std::vector<Chain> &out) {
    out.clear();
    struct Step {
        int32_t si;
        uint8_t owed;
        int from;
    };
    std::vector<Step> steps = {{head, owed, -1}};
    std::unordered_set<uint64_t> seen = {static_cast<uint64_t>(head) * 2 + owed};
    for (size_t i = 0; i < steps.size(); i++) {
        Step st = steps[i];
        if (!at_rule_start(st.si)) {
            Chain ch;
            for (int k = static_cast<int>(i); k > 0; k = steps[k].from) ch.items.push_back(steps[k].si);
            ch.owed = st.owed;
            out.push_back(std::move(ch));
            continue;
        }
        int r = item_rule[si_item[st.si]];
        auto range = items_before(si_state[st.si], rlhs[r]);
        for (const int32_t *x = range.first; x != range.second; ++x) {
            if (!productive_rest(si_item[*x] + 1)) continue;
            uint8_t o = st.owed;
            if (o) {
                int f = suffix_first(si_item[*x] + 1, t);
                if (f == 0) continue;
                if (f == 1) o = 0;
            }
            if (!seen.insert(static_cast<uint64_t>(*x) * 2 + o).second) continue;
            steps.push_back({*x, o, static_cast<int>(i)});
        }
    }
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

Outcome unify(int32_t first, const std::vector<int32_t> &seconds, bool second_reduces, int t,
              const std::vector<int> &states, long steps, Clock::time_point deadline) {
    Outcome out;
    Search sr;
    long made = 0;
    bool too_long = false;
    auto push = [&](const Work &w, uint64_t cost) -> bool {
        // An example that needs longer lists is of no use to a reader, and
        // the bound keeps every configuration small.
        for (int p = 0; p < 2; p++)
            if (w.l[p].size() > MAX_LIST || w.d[p].size() > MAX_LIST) {
                too_long = true;
                return false;
            }
        uint64_t h = w.consumed;
        for (int p = 0; p < 2; p++) {
            h = mix(h, 0xabcdefull + w.l[p].size());
            for (int32_t x : w.l[p]) h = mix(h, static_cast<uint32_t>(x));
            h = mix(h, static_cast<uint16_t>(w.cf[p]));
            h = mix(h, w.owed[p]);
        }
        h = mix(h, w.back);
        if (!sr.seen.insert(h).second) return false;
        Config c;
        c.off = static_cast<uint32_t>(sr.arena.size());
        for (int p = 0; p < 2; p++) {
            c.n[p] = static_cast<uint16_t>(w.l[p].size());
            c.d[p] = static_cast<uint16_t>(w.d[p].size());
            c.cf[p] = w.cf[p];
        }
        c.consumed = w.consumed;
        c.owed[0] = w.owed[0];
        c.owed[1] = w.owed[1];
        c.back = w.back;
        for (int p = 0; p < 2; p++) sr.arena.insert(sr.arena.end(), w.l[p].begin(), w.l[p].end());
        for (int p = 0; p < 2; p++) sr.arena.insert(sr.arena.end(), w.d[p].begin(), w.d[p].end());
        sr.queue.push({cost, static_cast<uint32_t>(sr.configs.size())});
        sr.configs.push_back(c);
        made++;
        return true;
    };
    auto load = [&](uint32_t i, Work &w) {
        const Config &c = sr.configs[i];
        const int32_t *p = sr.arena.data() + c.off;
        for (int k = 0; k < 2; k++) {
            w.l[k].assign(p, p + c.n[k]);
            p += c.n[k];
        }
        for (int k = 0; k < 2; k++) {
            w.d[k].assign(p, p + c.d[k]);
            p += c.d[k];
        }
        w.cf[0] = c.cf[0];
        w.cf[1] = c.cf[1];
        w.consumed = c.consumed;
        w.owed[0] = c.owed[0];
        w.owed[1] = c.owed[1];
        w.back = c.back;
    };
    auto dot_position = [](int32_t si) { return si_item[si] - rrhs[item_rule[si_item[si]]]; };

    for (int32_t second : seconds) {
        Work w;
        w.l[0] = {first};
        w.l[1] = {second};
        w.d[0] = {DOT};
        w.d[1] = {DOT};
        w.cf[0] = static_cast<int16_t>(-dot_position(first));
        w.cf[1] = static_cast<int16_t>(-dot_position(second));
        w.consumed = false;
        w.owed[0] = 1;
        w.owed[1] = second_reduces;
        w.back = 0;
        push(w, 0);
    }

    Work w, n;
    std::vector<Chain> chains;
    for (long popped = 0; !sr.queue.empty(); popped++) {
        if (made >= steps) {
            out.kind = Outcome::STEPS;
            return out;
        }
        if ((popped & 63) == 0 && Clock::now() > deadline) {
            out.kind = Outcome::TIME;
            return out;
        }
        // A node of the hash set costs about 32 bytes, an entry of the queue
        // 16 (32 with the room its vector grows into).
        if ((popped & 1023) == 0 &&
            sr.configs.capacity() * sizeof(Config) + sr.arena.capacity() * sizeof(int32_t) +
                    sr.seen.size() * 32 + sr.seen.bucket_count() * sizeof(void *) + sr.configs.size() * 32 >
                MAX_SEARCH_BYTES) {
            out.kind = Outcome::MEMORY;
            return out;
        }
        auto top = sr.queue.top();
        sr.queue.pop();
        uint64_t cost = top.first;
        load(top.second, w);

        int32_t last[2] = {w.l[0].back(), w.l[1].back()};
        // Of two parsers that must reduce, the one with more derivations
        // still apart goes first, so that both meet at the lowest common
        // symbol.
        int p = -1;
        if (complete(last[0]) && complete(last[1]))
            p = w.d[1].size() > w.d[0].size() ? 1 : 0;
        else if (complete(last[0]))
            p = 0;
        else if (complete(last[1]))
            p = 1;
        if (p >= 0) {
            int q = 1 - p;
            int32_t si = last[p];
            int r = item_rule[si_item[si]];
            int len = rule_length[r];
            std::vector<int32_t> &l = w.l[p];
            if (static_cast<int>(l.size()) >= len + 2) {
                // Reduce.
                n = w;
                std::vector<int32_t> &nl = n.l[p], &nd = n.d[p];
                int frame = static_cast<int>(l.size()) - len - 1;
                int32_t parent = l[frame - 1];
                int32_t go = si_trans[parent];
                TARN_ASSERT(go != NONE);
                bool conflict_frame = frame == n.cf[p];
                size_t start = nd.size();
                for (int real = 0; real < len;) {
                    --start;
                    if (nd[start] != DOT) real++;
                }
                if (conflict_frame) {
                    auto dot = std::find(nd.begin(), nd.end(), DOT);
                    TARN_ASSERT(dot != nd.end());
                    start = std::min(start, static_cast<size_t>(dot - nd.begin()));
                    n.cf[p] = CF_DONE;
                }
                int node = make_node(r, nd.data() + start, static_cast<int>(nd.size() - start));
                nd.resize(start);
                nd.push_back(node);
                nl.resize(frame);
                nl.push_back(go);
                bool at_end = t == 0 && si_item[n.l[0].back()] == 2 && si_item[n.l[1].back()] == 2;
                if (n.d[0].size() == 1 && n.d[1].size() == 1 && n.d[0][0] >= 0 && n.d[1][0] >= 0 &&
                    (n.consumed || at_end) && nodes[n.d[0][0]].sym == nodes[n.d[1][0]].sym &&
                    !same_tree(n.d[0][0], n.d[1][0])) {
                    std::vector<int> y0, y1;
                    collect_yield(n.d[0][0], y0);
                    collect_yield(n.d[1][0], y1);
                    TARN_ASSERT(y0 == y1);
                    if (all_productive(y0) && useful[nodes[n.d[0][0]].sym]) {
                        out.kind = Outcome::FOUND;
                        out.tree[0] = n.d[0][0];
                        out.tree[1] = n.d[1][0];
                        out.items = n.l[0];
                        return out;
                    }
                }
                push(n, cost + 1);
                continue;
            }
            // Extend at the front.
            int32_t f = l[0];
            int32_t g = w.l[q][0];
            auto produce_front = [&](int which, int32_t head) {
                int rr = item_rule[si_item[head]];
                auto range = items_before(si_state[head], rlhs[rr]);
                for (const int32_t *x = range.first; x != range.second; ++x) {
                    // A rule whose rest derives no tokens is no context of
                    // any input.
                    if (!productive_rest(si_item[*x] + 1)) continue;
                    n = w;
                    if (n.owed[which]) {
                        // The rules open at the front end at the conflict
                        // point: the token has to follow there.
                        int f = suffix_first(si_item[*x] + 1, t);
                        if (f == 0) continue;
                        if (f == 1) n.owed[which] = 0;
                    }
                    n.l[which].insert(n.l[which].begin(), *x);
                    if (n.cf[which] != CF_DONE) n.cf[which]++;
                    push(n, cost + 1);
                }
            };
            if (at_rule_start(f)) {
                produce_front(p, f);
            } else if (at_rule_start(g)) {
                // The other parser only has to reach a kernel item of the
                // state for the transition both take: one shortest chain of
                // production steps to each kernel item.
                front_chains(g, w.owed[q], t, chains);
                for (const Chain &ch : chains) {
                    n = w;
                    n.l[q].insert(n.l[q].begin(), ch.items.begin(), ch.items.end());
                    n.owed[q] = ch.owed;
                    if (n.cf[q] != CF_DONE) n.cf[q] = static_cast<int16_t>(n.cf[q] + ch.items.size());
                    push(n, cost + ch.items.size());
                }
            } else {
                // The input before the conflict point follows the states of
                // the shortest path, backwards.
                int k = static_cast<int>(states.size()) - 1 - w.back;
                if (k <= 0) continue;
                int pr = states[k - 1];
                int y = ritem[si_item[f] - 1];
                int32_t ff = find_si(pr, si_item[f] - 1), gg = find_si(pr, si_item[g] - 1);
                if (ff != NONE && gg != NONE) {
                    n = w;
                    n.l[p].insert(n.l[p].begin(), ff);
                    n.l[q].insert(n.l[q].begin(), gg);
                    for (int k2 = 0; k2 < 2; k2++) {
                        n.d[k2].insert(n.d[k2].begin(), leaf(y));
                        if (n.cf[k2] != CF_DONE) n.cf[k2]++;
                    }
                    n.back++;
                    push(n, cost + 1);
                }
            }
            continue;
        }

        // Neither is complete: a joint transition or a production step.
        int x[2] = {ritem[si_item[last[0]]], ritem[si_item[last[1]]]};
        // A parser before the end marker waits there for the other one:
        // both have to reach it by reductions.
        bool dead = false;
        for (int k = 0; k < 2; k++)
            if (x[k] > 0 && x[k] < start_symbol && !w.consumed && x[k] != t) dead = true;
        if (x[0] < start_symbol && x[1] < start_symbol && (x[0] != x[1] || x[0] == 0)) dead = true;
        if (dead) continue;
        if (x[0] == x[1] && si_trans[last[0]] != NONE && si_trans[last[1]] != NONE &&
            (w.consumed || x[0] == t)) {
            n = w;
            for (int k = 0; k < 2; k++) {
                n.l[k].push_back(si_trans[last[k]]);
                n.d[k].push_back(leaf(x[k]));
            }
            n.consumed = true;
            push(n, cost + 1);
        }
        for (int k = 0; k < 2; k++) {
            if (x[k] < start_symbol) continue;
            int other = x[1 - k];
            int want = !w.consumed ? t : other < start_symbol ? other : -1;
            int s = si_state[last[k]];
            for (short *r = derives[x[k]]; *r > 0; r++) {
                int it = rrhs[*r];
                if (want >= 0 && suffix_first(it, want) == 0) continue;
                int32_t nsi = find_si(s, it);
                TARN_ASSERT(nsi != NONE);
                // A production step repeated without a transition between
                // adds nothing the first one did not offer; expanding a
                // symbol both parsers are about to read is rarely needed
                // and costs more, so that reading it whole is tried first.
                bool repeated = false;
                for (size_t j = w.l[k].size(); j-- > 0;) {
                    if (w.l[k][j] == nsi) repeated = true;
                    if (repeated || !at_rule_start(w.l[k][j])) break;
                }
                if (repeated) continue;
                uint64_t c = other == x[k] ? 2 + 20 : 2;
                n = w;
                n.l[k].push_back(nsi);
                push(n, cost + c);
            }
        }
    }
    out.kind = too_long ? Outcome::BOUNDED : Outcome::EXHAUSTED;
    return out;
}

// ------------------------------------------------------------ conflicts

struct Conflict {
    int state;
    int token;
    bool rr;        // reduce/reduce; otherwise shift/reduce
    bool accept;    // the shift is the accepting of $end in the final state
    bool settled;   // settled by precedence, not counted
    int shift;      // target state of the shift
    int rule[2];    // rr: the two rules; otherwise rule[1] is the reduction
    std::string chosen;
};

std::string rule_number(int r) { return std::to_string(r - 2); }

std::string active_on(int s, int token) {
    for (action *p = parser[s]; p != nullptr; p = p->next)
        if (p->symbol == token && p->suppressed == 0)
            return p->action_code == 1 ? "shift" : "reduce " + rule_number(p->number);
    return "error";
}

std::vector<Conflict> list_conflicts(bool with_settled) {
    std::vector<Conflict> out;
    for (int s = 0; s < nstates; s++) {
        int sr = 0, rr = 0;
        int symbol = -1;
        action *pref = nullptr;
        for (action *p = parser[s]; p != nullptr; p = p->next) {
            if (p->symbol != symbol) {
                pref = p;
                symbol = p->symbol;
                continue;
            }
            Conflict c{s, symbol, false, false, false, 0, {0, p->number}, ""};
            const char *tok = symbol_name[symbol];
            if (s == final_state && symbol == 0) {
                c.accept = true;
                c.chosen = "accept (the end of the input is accepted here)";
                sr++;
                out.push_back(c);
                continue;
            }
            if (pref->action_code == 1) {
                c.shift = pref->number;
                const int pref_prec = prec_of(pref), prec = prec_of(p);
                if (pref_prec > 0 && prec > 0) {
                    c.settled = true;
                    std::string rn = rule_number(p->number);
                    if (pref_prec < prec) {
                        c.chosen = "reduce " + rn + " (rule " + rn + " has a higher precedence than " + tok + ")";
                        pref = p;
                    } else if (pref_prec > prec) {
                        c.chosen = std::string("shift (") + tok + " has a higher precedence than rule " + rn + ")";
                    } else if (assoc_of(pref) == ASSOC_LEFT) {
                        c.chosen = "reduce " + rn + " (" + tok + " is left-associative)";
                        pref = p;
                    } else if (assoc_of(pref) == ASSOC_RIGHT) {
                        c.chosen = std::string("shift (") + tok + " is right-associative)";
                    } else {
                        c.chosen = std::string("error (") + tok + " is non-associative)";
                    }
                    if (with_settled) out.push_back(c);
                    continue;
                }
                std::string act = active_on(s, symbol);
                if (act == "shift")
                    c.chosen = "shift (a shift wins unless precedence decides)";
                else
                    c.chosen = act + " (precedence removed the shift)";
                sr++;
                out.push_back(c);
                continue;
            }
            c.rr = true;
            c.rule[0] = pref->number;
            std::string act = active_on(s, symbol);
            if (act == "reduce " + rule_number(pref->number))
                c.chosen = act + " (the rule listed first wins)";
            else
                c.chosen = act;
            rr++;
            out.push_back(c);
        }
        TARN_ASSERT(sr == SRconflicts[s] && rr == RRconflicts[s]);
    }
    return out;
}

// ------------------------------------------------------------ output

// Derivations longer than this are cut to the part below their common top.
constexpr size_t LONG_LINE = 120;

// Walks down two trees while they use the same rule and differ in one child
// only; returns the pair of subtrees where they part.
std::pair<int, int> parting(int a, int b) {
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

std::pair<std::string, std::string> derivation_texts(int a, int b) {
    std::string ta = tree_text(a), tb = tree_text(b);
    if (std::max(ta.size(), tb.size()) <= LONG_LINE) return {ta, tb};
    auto part = parting(a, b);
    if (part.first == a) return {ta, tb};
    return {"... " + tree_text(part.first) + " ...", "... " + tree_text(part.second) + " ..."};
}

std::string label(const std::string &name) {
    std::string s = name + ":";
    while (s.size() < 9) s += ' ';
    if (s.back() != ' ') s += ' ';
    return s;
}

int line_of(int r) { return rule_line != nullptr ? rule_line[r] : 0; }

// One conflict's block, as it is printed but for the note on a repeated
// example, which depends on the blocks before it.
struct Explanation {
    std::string text;
    std::string example_key;
    size_t note_at = 0;  // where that note goes
    enum { AMBIGUOUS, MERGE, UNSHOWN } verdict = UNSHOWN;
    bool again = false;  // the search stopped at a first, smaller step bound
    double seconds = 0;  // the time it took
};

__attribute__((format(printf, 2, 3))) void appendf(std::string &s, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    TARN_ASSERT(n >= 0);
    if (static_cast<size_t>(n) < sizeof small) {
        s.append(small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_start(ap, format);
    vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    s.append(big.data(), static_cast<size_t>(n));
}

// Explains one conflict, the unifying search bounded by `steps`.
Explanation explain_one(const Conflict &c, const explain_options &opts, long steps, double secs,
                        Clock::time_point total_deadline) {
    Explanation e;
    const Clock::time_point started = Clock::now();
    nodes.clear();
    node_kids.clear();
    const int s = c.state, t = c.token;
    const std::string tok = symbol_name[t];

    // The two items of the conflict.
    auto reduce_si = [&](int r) {
        int32_t si = find_si(s, rrhs[r + 1] - 1);
        TARN_ASSERT(si != NONE);
        return si;
    };
    int32_t red = reduce_si(c.rule[1]);
    std::vector<int32_t> others;
    if (c.rr) {
        others.push_back(reduce_si(c.rule[0]));
    } else if (c.accept) {
        others.push_back(find_si(s, 2));
    } else {
        for (int32_t si = si_base[s]; si < si_base[s + 1]; si++)
            if (ritem[si_item[si]] == t) others.push_back(si);
    }
    TARN_ASSERT(!others.empty() && others[0] != NONE);

    // Header.
    std::string first_action = c.accept ? "accept"
                               : c.rr   ? "reduce " + rule_number(c.rule[0])
                                        : "shift " + std::to_string(c.shift);
    appendf(e.text, "%s:%d: state %d: %s conflict on %s (%s, reduce %s)%s\n", input_file_name,
            line_of(c.rule[1]), s, c.rr ? "reduce/reduce" : "shift/reduce", tok.c_str(),
            first_action.c_str(), rule_number(c.rule[1]).c_str(),
            c.settled ? ", settled by precedence" : "");

    // The non-unifying part: a shortest input to the conflict state after
    // which the token can follow the reduction, and the other item along
    // the same states where possible.
    // One time limit for all the searches of this conflict.
    const Clock::time_point deadline = std::min(
        total_deadline,
        started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secs)));
    bool live_red = false, live_other = false;
    std::vector<int32_t> path_red = find_path({red}, t, nullptr, &live_red);
    TARN_ASSERT(!path_red.empty());
    std::vector<int> states = path_states(path_red);
    std::vector<int32_t> path_other = find_path(others, c.rr ? t : -1, &states, &live_other);
    // Two paths through the same states whose symbols all derive tokens
    // prove the conflict in the canonical LR(1) automaton; otherwise the
    // check of note [merge check] decides.
    Lr1 lr1 = LR1_CONFLICT;
    if (!(live_red && live_other && !path_other.empty())) {
        lr1 = lr1_conflict(s, t, others, c.rr, red, 200000, deadline);
    }
    bool merge = c.rr && lr1 == LR1_MERGED;
    bool absent = lr1 == LR1_ABSENT || (!c.rr && lr1 == LR1_MERGED);
    if (c.rr && path_other.empty() && !merge && !absent) {
        std::vector<int32_t> pa, pb;
        if (find_joint_paths(others[0], red, t, 2000000, deadline, pa, pb)) {
            path_other = pa;
            path_red = pb;
        }
    }
    if (path_other.empty()) path_other = find_path(others, c.rr ? t : -1);
    TARN_ASSERT(!path_other.empty());
    bool time_left = Clock::now() < total_deadline;

    // The verdict.
    Outcome found;
    std::string verdict;
    if (merge) {
        verdict = "LALR merge";
    } else if (absent) {
        verdict = "not shown ambiguous (no canonical LR(1) state has the conflict: it comes from symbols "
                  "that derive no string of tokens)";
    } else if (!time_left || Clock::now() >= total_deadline) {
        verdict = "not shown ambiguous (total time limit reached)";
    } else {
        found = unify(red, others, c.rr, t, path_states(path_red), steps, deadline);
        switch (found.kind) {
        case Outcome::FOUND:
            verdict = "ambiguous";
            break;
        case Outcome::STEPS:
            if (steps < opts.steps) {
                // Until a second search with the whole bound says more.
                e.again = true;
                verdict = "not shown ambiguous (total time limit reached)";
            } else {
                verdict = "not shown ambiguous (step limit of " + std::to_string(opts.steps) + " reached)";
            }
            break;
        case Outcome::TIME:
            verdict = Clock::now() >= total_deadline ? "not shown ambiguous (total time limit reached)"
                                                     : "not shown ambiguous (time limit per conflict reached)";
            break;
        case Outcome::MEMORY:
            verdict = "not shown ambiguous (memory bound of the search reached)";
            break;
        case Outcome::BOUNDED:
            verdict = "not shown ambiguous (no unifying example within the length bound of the search)";
            break;
        case Outcome::EXHAUSTED:
            verdict = "not shown ambiguous (the search ended without a unifying example)";
            break;
        }
    }
    appendf(e.text, "  verdict: %s\n", verdict.c_str());

    std::string other_name = c.accept ? "accept" : c.rr ? "reduce " + rule_number(c.rule[0]) : "shift";
    std::string red_name = c.rr ? "reduce " + rule_number(c.rule[1]) : "reduce";
    std::string example_key;
    int tree_other, tree_red;
    if (found.kind == Outcome::FOUND) {
        tree_red = found.tree[0];
        tree_other = found.tree[1];
        std::vector<int> y;
        collect_yield(tree_red, y);
        std::string ex = yield_text(y);
        appendf(e.text, "  example: %s\n", ex.c_str());
        if (opts.inputs) {
            // Put the example in a shortest context from the start symbol.
            std::vector<int32_t> ctx = find_path({found.items[0]}, -1);
            TARN_ASSERT(!ctx.empty());
            for (size_t k = 1; k + 1 < found.items.size(); k++) ctx.push_back(found.items[k]);
            int whole = build_tree(ctx, {tree_red}, -1, true);
            std::vector<int> wy;
            collect_yield(whole, wy);
            appendf(e.text, "  input:   %s\n", input_text(wy).c_str());
        }
        example_key = ex;
    } else {
        int root_other = build_tree(path_other, {DOT}, c.rr ? t : -1, false);
        int root_red = build_tree(path_red, {DOT}, t, false);
        // Below $accept unless the end marker is the token.
        auto below_accept = [&](int root) {
            if (t == 0) return root;
            const Node &n = nodes[root];
            return static_cast<int>(node_kids[n.kids]);
        };
        tree_other = below_accept(root_other);
        tree_red = below_accept(root_red);
        std::vector<int> yo, yr;
        collect_yield(tree_other, yo);
        collect_yield(tree_red, yr);
        std::string exo = yield_text(yo), exr = yield_text(yr);
        appendf(e.text, "  %s%s\n", label(other_name + " example").c_str(), exo.c_str());
        if (opts.inputs) appendf(e.text, "  input:   %s\n", input_text(yo).c_str());
        appendf(e.text, "  %s%s\n", label(red_name + " example").c_str(), exr.c_str());
        if (opts.inputs) appendf(e.text, "  input:   %s\n", input_text(yr).c_str());
        example_key = exo + "\n" + exr;
    }
    e.example_key = example_key;
    e.note_at = e.text.size();
    auto texts = derivation_texts(tree_other, tree_red);
    appendf(e.text, "  %s%s\n", label(other_name).c_str(), texts.first.c_str());
    appendf(e.text, "  %s%s\n", label(red_name).c_str(), texts.second.c_str());
    if (texts.first == texts.second) {
        int ra = c.rr ? c.rule[0] : c.rule[1], rb = c.rule[1];
        appendf(e.text, "  note:    the derivations print alike: rule %s (line %d) and rule %s (line %d)\n",
                rule_number(ra).c_str(), line_of(ra), rule_number(rb).c_str(), line_of(rb));
    }
    appendf(e.text, "  chosen:  %s\n\n", c.chosen.c_str());

    e.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    e.verdict = found.kind == Outcome::FOUND ? Explanation::AMBIGUOUS
                : merge                      ? Explanation::MERGE
                                             : Explanation::UNSHOWN;
    return e;
}

// note [two rounds]: a first round gives every conflict a search of at most
// FIRST_STEPS configurations, so that a few hard conflicts early in the
// automaton cannot spend the total time that the easy ones after them need;
// a second round searches again, with the whole step bound, for the
// conflicts whose first search stopped at that smaller bound, while time is
// left.  The time limit per conflict covers both rounds.  The searches are
// deterministic, so that without a time limit the outcome is that of one
// search with the whole bound.
constexpr long FIRST_STEPS = 10000;

}  // namespace

void explain_conflicts(FILE *out, const explain_options &opts) {
    Clock::time_point t0 = Clock::now();
    Clock::time_point total_deadline =
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opts.total_secs));
    compute_grammar_facts();
    build_graph();
    std::vector<Conflict> conflicts = list_conflicts(opts.all);
    int counted = 0;
    for (const Conflict &c : conflicts)
        if (!c.settled) counted++;
    const int total = static_cast<int>(conflicts.size());

    std::vector<Explanation> done_so_far;
    done_so_far.reserve(conflicts.size());
    std::vector<size_t> again;
    for (const Conflict &c : conflicts) {
        done_so_far.push_back(
            explain_one(c, opts, std::min(opts.steps, FIRST_STEPS), opts.conflict_secs, total_deadline));
        if (done_so_far.back().again) again.push_back(done_so_far.size() - 1);
        int n = static_cast<int>(done_so_far.size());
        if (n % 10 == 0) fprintf(stderr, "%s: %d of %d conflicts explained\n", myname, n, total);
    }
    if (!again.empty())
        fprintf(stderr, "%s: %d conflict%s to search again with the whole step bound\n", myname,
                static_cast<int>(again.size()), again.size() == 1 ? "" : "s");
    for (size_t k = 0; k < again.size(); k++) {
        // Without time left the first round's block stands: it says so.
        if (Clock::now() >= total_deadline) break;
        // The time limit per conflict covers both rounds.
        Explanation &e = done_so_far[again[k]];
        e = explain_one(conflicts[again[k]], opts, opts.steps, opts.conflict_secs - e.seconds, total_deadline);
        if ((k + 1) % 10 == 0)
            fprintf(stderr, "%s: %d of %d longer searches done\n", myname, static_cast<int>(k + 1),
                    static_cast<int>(again.size()));
    }

    int ambiguous = 0, merge = 0, unshown = 0;
    std::map<std::string, int> examples_seen;
    for (size_t i = 0; i < conflicts.size(); i++) {
        const Explanation &e = done_so_far[i];
        fwrite(e.text.data(), 1, e.note_at, out);
        auto seen = examples_seen.find(e.example_key);
        if (seen != examples_seen.end())
            fprintf(out, "  note:    same example as state %d\n", seen->second);
        else
            examples_seen.emplace(e.example_key, conflicts[i].state);
        fwrite(e.text.data() + e.note_at, 1, e.text.size() - e.note_at, out);
        if (conflicts[i].settled) continue;
        ambiguous += e.verdict == Explanation::AMBIGUOUS;
        merge += e.verdict == Explanation::MERGE;
        unshown += e.verdict == Explanation::UNSHOWN;
    }
    fprintf(out, "summary: %d conflict%s: %d ambiguous, %d LALR merge, %d not shown ambiguous\n", counted,
            counted == 1 ? "" : "s", ambiguous, merge, unshown);
    nodes.clear();
    node_kids.clear();
    std::vector<Node>().swap(nodes);
    std::vector<int32_t>().swap(node_kids);
    std::vector<uint32_t>().swap(ps.stamp);
    std::vector<int32_t>().swap(ps.parent);
    first_way = FirstWay();
    free_graph();
}
