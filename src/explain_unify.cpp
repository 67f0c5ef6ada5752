// The unifying search: cheapest-first over configurations of two simulated
// parsers, each configuration kept packed in one arena.
#include "explain_unify.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_set>
#include <utility>

#include "common.h"

namespace explain {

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

namespace {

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

void front_chains(const StateItems &sg, int32_t head, uint8_t owed, int t, std::vector<Chain> &out) {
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
        if (!sg.at_rule_start(st.si)) {
            Chain ch;
            for (int k = static_cast<int>(i); k > 0; k = steps[k].from) ch.items.push_back(steps[k].si);
            ch.owed = st.owed;
            out.push_back(std::move(ch));
            continue;
        }
        int r = sg.item_rule[sg.si_item[st.si]];
        auto range = sg.items_before(sg.si_state[st.si], sg.g.rlhs[r]);
        for (const int32_t *x = range.first; x != range.second; ++x) {
            if (!sg.productive_rest(sg.si_item[*x] + 1)) continue;
            uint8_t o = st.owed;
            if (o) {
                int f = sg.suffix_first(sg.si_item[*x] + 1, t);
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

}  // namespace

Outcome unify(const StateItems &sg, Derivations &trees, int32_t first, const std::vector<int32_t> &seconds,
              bool second_reduces, int t, const std::vector<int> &states, long steps,
              Clock::time_point deadline) {
    const Grammar &g = sg.g;
    const std::vector<int32_t> &si_item = sg.si_item;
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
    auto dot_position = [&](int32_t si) { return si_item[si] - g.rrhs[sg.item_rule[si_item[si]]]; };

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
        if (sg.complete(last[0]) && sg.complete(last[1]))
            p = w.d[1].size() > w.d[0].size() ? 1 : 0;
        else if (sg.complete(last[0]))
            p = 0;
        else if (sg.complete(last[1]))
            p = 1;
        if (p >= 0) {
            int q = 1 - p;
            int32_t si = last[p];
            int r = sg.item_rule[si_item[si]];
            int len = sg.rule_length[r];
            std::vector<int32_t> &l = w.l[p];
            if (static_cast<int>(l.size()) >= len + 2) {
                // Reduce.
                n = w;
                std::vector<int32_t> &nl = n.l[p], &nd = n.d[p];
                int frame = static_cast<int>(l.size()) - len - 1;
                int32_t parent = l[frame - 1];
                int32_t go = sg.si_trans[parent];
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
                int node = trees.make_node(r, nd.data() + start, static_cast<int>(nd.size() - start));
                nd.resize(start);
                nd.push_back(node);
                nl.resize(frame);
                nl.push_back(go);
                bool at_end = t == 0 && si_item[n.l[0].back()] == 2 && si_item[n.l[1].back()] == 2;
                if (n.d[0].size() == 1 && n.d[1].size() == 1 && n.d[0][0] >= 0 && n.d[1][0] >= 0 &&
                    (n.consumed || at_end) && trees.nodes[n.d[0][0]].sym == trees.nodes[n.d[1][0]].sym &&
                    !trees.same_tree(n.d[0][0], n.d[1][0])) {
                    std::vector<int> y0, y1;
                    trees.collect_yield(n.d[0][0], y0);
                    trees.collect_yield(n.d[1][0], y1);
                    TARN_ASSERT(y0 == y1);
                    if (trees.all_productive(y0) && sg.useful[trees.nodes[n.d[0][0]].sym]) {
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
            int32_t gf = w.l[q][0];
            auto produce_front = [&](int which, int32_t head) {
                int rr = sg.item_rule[si_item[head]];
                auto range = sg.items_before(sg.si_state[head], g.rlhs[rr]);
                for (const int32_t *x = range.first; x != range.second; ++x) {
                    // A rule whose rest derives no tokens is no context of
                    // any input.
                    if (!sg.productive_rest(si_item[*x] + 1)) continue;
                    n = w;
                    if (n.owed[which]) {
                        // The rules open at the front end at the conflict
                        // point: the token has to follow there.
                        int f = sg.suffix_first(si_item[*x] + 1, t);
                        if (f == 0) continue;
                        if (f == 1) n.owed[which] = 0;
                    }
                    n.l[which].insert(n.l[which].begin(), *x);
                    if (n.cf[which] != CF_DONE) n.cf[which]++;
                    push(n, cost + 1);
                }
            };
            if (sg.at_rule_start(f)) {
                produce_front(p, f);
            } else if (sg.at_rule_start(gf)) {
                // The other parser only has to reach a kernel item of the
                // state for the transition both take: one shortest chain of
                // production steps to each kernel item.
                front_chains(sg, gf, w.owed[q], t, chains);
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
                int y = g.ritem[si_item[f] - 1];
                int32_t ff = sg.find_si(pr, si_item[f] - 1), gg = sg.find_si(pr, si_item[gf] - 1);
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
        int x[2] = {g.ritem[si_item[last[0]]], g.ritem[si_item[last[1]]]};
        // A parser before the end marker waits there for the other one:
        // both have to reach it by reductions.
        bool dead = false;
        for (int k = 0; k < 2; k++)
            if (x[k] > 0 && x[k] < g.start_symbol && !w.consumed && x[k] != t) dead = true;
        if (x[0] < g.start_symbol && x[1] < g.start_symbol && (x[0] != x[1] || x[0] == 0)) dead = true;
        if (dead) continue;
        if (x[0] == x[1] && sg.si_trans[last[0]] != NONE && sg.si_trans[last[1]] != NONE &&
            (w.consumed || x[0] == t)) {
            n = w;
            for (int k = 0; k < 2; k++) {
                n.l[k].push_back(sg.si_trans[last[k]]);
                n.d[k].push_back(leaf(x[k]));
            }
            n.consumed = true;
            push(n, cost + 1);
        }
        for (int k = 0; k < 2; k++) {
            if (x[k] < g.start_symbol) continue;
            int other = x[1 - k];
            int want = !w.consumed ? t : other < g.start_symbol ? other : -1;
            int s = sg.si_state[last[k]];
            for (const short *r = sg.a.derives[x[k]]; *r > 0; r++) {
                int it = g.rrhs[*r];
                if (want >= 0 && sg.suffix_first(it, want) == 0) continue;
                int32_t nsi = sg.find_si(s, it);
                TARN_ASSERT(nsi != NONE);
                // A production step repeated without a transition between
                // adds nothing the first one did not offer; expanding a
                // symbol both parsers are about to read is rarely needed
                // and costs more, so that reading it whole is tried first.
                bool repeated = false;
                for (size_t j = w.l[k].size(); j-- > 0;) {
                    if (w.l[k][j] == nsi) repeated = true;
                    if (repeated || !sg.at_rule_start(w.l[k][j])) break;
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

}  // namespace explain
