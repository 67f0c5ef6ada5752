// The path searches: breadth-first, backwards over the state-item graph, from
// the items of a conflict to the start item.
#include "explain_paths.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

namespace explain {

// Walks LR items back from a conflict to the start item, for one set of targets in find_path_in or
// for two items at once in find_joint_paths. An item with its dot inside the rule steps to a
// predecessor state. One at a rule start moves within its state to the items whose dot stands
// before its left side, and only there can an owed flag clear. Parent links point towards the
// targets, so following them from the start item gives forward order. PathFinder's searches share
// stamp, parent and current, so two must not overlap. path_states yields a sequence in the form
// find_path accepts as `states`.
std::vector<int32_t> PathFinder::find_path_in(const std::vector<int32_t> &targets, int owed,
                                              const std::vector<int> *states, bool productive_only) {
    const Grammar &g = sg.g;
    const std::vector<int32_t> &si_base = sg.si_base;
    // A node is (position in `states`, state-item, flag); without `states`
    // the position is always 0 and every state-item has a place.
    std::vector<size_t> offs;
    size_t total;
    if (states == nullptr) {
        total = 2 * static_cast<size_t>(si_base[sg.a.nstates]);
    } else {
        total = 0;
        for (int s : *states) {
            offs.push_back(total);
            // Each position gets a block of its own, so a state that occurs twice in `states` can
            // be passed twice. The factor 2 gives each value of the flag a slot.
            total += 2 * static_cast<size_t>(si_base[s + 1] - si_base[s]);
        }
    }
    // Growing restarts the stamps at 0 and the increment below makes the first one in use 1, so a
    // slot holding 0 counts as unvisited. A smaller search keeps the larger arrays.
    if (stamp.size() < total) {
        stamp.assign(total, 0);
        parent.assign(total, 0);
        current = 0;
    }
    // When the counter wraps to 0, marks from long ago could equal a new stamp, so this one time
    // they are cleared.
    if (++current == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        current = 1;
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
        // Finds the last block that starts at or before i. With offs {0, 10} and i = 13,
        // upper_bound gives 2, so k is 1, and (13 - 10) / 2 = 1 picks the second state-item of
        // that state; the halving drops the flag.
        size_t k = static_cast<size_t>(std::upper_bound(offs.begin(), offs.end(), i) - offs.begin()) - 1;
        return si_base[(*states)[k]] + static_cast<int32_t>((i - offs[k]) / 2);
    };
    std::deque<Key> queue;
    auto visit = [&](const Key &n, size_t from) {
        size_t i = index(n);
        if (stamp[i] == current) return;
        stamp[i] = current;
        parent[i] = static_cast<int32_t>(from);
        queue.push_back(n);
    };
    int klast = states == nullptr ? 0 : static_cast<int>(states->size()) - 1;
    for (int32_t si : targets) {
        // The walk uses `states` from its last position down to 0, so a target in any other state
        // than the last cannot end this path.
        if (states != nullptr && sg.si_state[si] != (*states)[klast]) continue;
        Key n{klast, si, owed >= 0 ? 1 : 0};
        size_t i = index(n);
        if (stamp[i] == current) continue;
        stamp[i] = current;
        parent[i] = -1;
        queue.push_back(n);
    }
    bool found = false;
    while (!queue.empty()) {
        Key n = queue.front();
        queue.pop_front();
        size_t ni = index(n);
        // Flag 0 means the owed token has found its place, position 0 that the whole of `states`
        // was used up; the start item alone is not enough.
        if (n.si == sg.start_si && n.o == 0 && n.k == 0) {
            found = true;
            break;
        }
        int s = sg.si_state[n.si];
        int item = sg.si_item[n.si];
        int r = sg.item_rule[item];
        if (item != g.rrhs[r]) {
            if (productive_only && !sg.productive(g.ritem[item - 1])) continue;
            if (states != nullptr) {
                if (n.k == 0) continue;
                int p = (*states)[n.k - 1];
                // The given sequence fixes the predecessor, so the edge is checked instead of
                // looked up: p must lead to s on the symbol before the dot.
                if (sg.goto_state(p, g.ritem[item - 1]) != s) continue;
                int32_t q = sg.find_si(p, item - 1);
                if (q != NONE) visit({n.k - 1, q, n.o}, ni);
                continue;
            }
            for (int32_t j = sg.pred_base[s]; j < sg.pred_base[s + 1]; j++) {
                int32_t q = sg.find_si(sg.pred_list[j], item - 1);
                if (q != NONE) visit({0, q, n.o}, ni);
            }
            continue;
        }
        auto range = sg.items_before(s, g.rlhs[r]);
        for (const int32_t *q = range.first; q != range.second; ++q) {
            int o = n.o;
            if (o) {
                // Looks at what stands after the nonterminal: 0 blocks the step, 1 settles the
                // token, and any other result leaves it owed to the rule further out.
                int f = sg.suffix_first(sg.si_item[*q] + 1, owed);
                if (f == 0) continue;
                if (f == 1) o = 0;
            }
            if (productive_only && !sg.productive_rest(sg.si_item[*q] + 1)) continue;
            visit({n.k, *q, o}, ni);
        }
    }
    std::vector<int32_t> path;
    if (!found) return path;
    // The parents lead from the start item back to a target: that is the
    // path in forward order.
    for (size_t i = index(Key{0, sg.start_si, 0});;) {
        path.push_back(si_at(i));
        int32_t p = parent[i];
        if (p < 0) break;
        i = static_cast<size_t>(p);
    }
    return path;
}

// The second search runs only when the strict one fails, so `live` is false both for a path with
// an unproductive symbol and for no path at all.
std::vector<int32_t> PathFinder::find_path(const std::vector<int32_t> &targets, int owed,
                                           const std::vector<int> *states, bool *live) {
    std::vector<int32_t> path = find_path_in(targets, owed, states, true);
    if (live != nullptr) *live = !path.empty();
    if (path.empty()) path = find_path_in(targets, owed, states, false);
    return path;
}

std::vector<int> path_states(const StateItems &sg, const std::vector<int32_t> &path) {
    std::vector<int> states = {0};
    // Only a step over a symbol enters a state; a step into a rule stays where it is. The sign
    // test is needed because the item number after a rule's end marker is the first item of the
    // next rule.
    for (size_t k = 1; k < path.size(); k++)
        if (sg.si_item[path[k]] == sg.si_item[path[k - 1]] + 1 && sg.g.ritem[sg.si_item[path[k - 1]]] >= 0)
            states.push_back(sg.si_state[path[k]]);
    return states;
}

// Expects `a` and `b` in one state, and each move keeps the pair in one state. False can mean no
// such paths, the limit reached or the deadline passed; `pa` and `pb` are then untouched.
bool find_joint_paths(const StateItems &sg, int32_t a, int32_t b, int t, size_t limit,
                      Clock::time_point deadline, std::vector<int32_t> &pa, std::vector<int32_t> &pb) {
    const std::vector<int32_t> &si_item = sg.si_item;
    struct Pair {
        int32_t a, b;
        uint8_t oa, ob;
    };
    // State-items are below 2^31: the key holds the whole pair.
    auto key = [](const Pair &p) {
        // Bits 33 and up hold a, bits 2 to 32 hold b, and the flags take the lowest two. For a =
        // 1, b = 2, oa = 1, ob = 0 the key is 2^33 + 8 + 2.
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
        int r = sg.item_rule[si_item[si]];
        auto range = sg.items_before(sg.si_state[si], sg.g.rlhs[r]);
        for (const int32_t *q = range.first; q != range.second; ++q) {
            uint8_t o2 = o;
            if (o) {
                int f = sg.suffix_first(si_item[*q] + 1, t);
                if (f == 0) continue;
                if (f == 1) o2 = 0;
            }
            out.push_back({*q, o2});
        }
    };
    std::vector<std::pair<int32_t, uint8_t>> ups;
    // The limit counts pairs discovered, not pairs taken from the queue, since each one costs a
    // map entry.
    for (size_t popped = 0; !queue.empty() && parent.size() < limit; popped++) {
        // The clock is read at the first pair and then once every 1024, to keep its cost out of
        // the loop.
        if ((popped & 1023) == 0 && Clock::now() > deadline) return false;
        Pair p = queue.front();
        queue.pop_front();
        uint64_t pk = key(p);
        if (p.a == sg.start_si && p.b == sg.start_si && p.oa == 0 && p.ob == 0) {
            std::vector<Pair> chain;
            for (uint64_t k = pk; k != UINT64_MAX; k = parent[k]) chain.push_back(pair_of(k));
            pa.clear();
            pb.clear();
            // A side moved where its item or its flag changed: a recursive
            // item that settles the token steps to itself, and that step
            // stays in the path.
            for (size_t i = 0; i < chain.size(); i++) {
                const Pair &c = chain[i];
                // One side often waits while the other moves, and its repeats are dropped. With
                // unchanged flags, the chain (0,0) (4,0) (4,7) (9,12) gives pa = 0 4 9 and pb = 0
                // 7 12.
                if (i == 0 || c.a != chain[i - 1].a || c.oa != chain[i - 1].oa) pa.push_back(c.a);
                if (i == 0 || c.b != chain[i - 1].b || c.ob != chain[i - 1].ob) pb.push_back(c.b);
            }
            return true;
        }
        bool sa = sg.at_rule_start(p.a), sb = sg.at_rule_start(p.b);
        // A side at its rule start has no symbol to step back over, so it moves up alone while the
        // other waits. When both are there, either may go first.
        if (sa) {
            up(p.a, p.oa, ups);
            for (auto &u : ups) visit({u.first, p.b, u.second, p.ob}, pk);
        }
        if (sb) {
            up(p.b, p.ob, ups);
            for (auto &u : ups) visit({p.a, u.first, p.oa, u.second}, pk);
        }
        if (!sa && !sb) {
            int s = sg.si_state[p.a];
            for (int32_t j = sg.pred_base[s]; j < sg.pred_base[s + 1]; j++) {
                int q = sg.pred_list[j];
                int32_t qa = sg.find_si(q, si_item[p.a] - 1), qb = sg.find_si(q, si_item[p.b] - 1);
                if (qa != NONE && qb != NONE) visit({qa, qb, p.oa, p.ob}, pk);
            }
        }
    }
    return false;
}

}  // namespace explain
