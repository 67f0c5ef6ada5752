// The LR(1) check: the canonical LR(1) states, seen through one token, built
// forward from state 0 over the states that can reach the conflict state.
#include "explain_lr1.h"

#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

namespace explain {

// note [merge check]: whether a canonical LR(1) state with the core of
// state s has the conflict on token t: both reduce items with t in their
// lookaheads, or the reduce item with t and a shift item.  Lookaheads
// propagate token by token, so the LR(1) states are built with one mark per
// item: 0 when the item is not in the canonical state at all (no lookahead
// reaches it: a symbol that derives no string of tokens stands before every
// one), 1 when it is there without t, 2 when it has t.  Those states are
// exactly the canonical ones seen through t.  Only states that can reach s
// are built.

namespace {

// Whether some lookahead reaches the rules entered at the symbol after the
// dot of `item`'s predecessor: what follows can begin with a token or
// derive the empty string.
bool passes_lookahead(const GrammarFacts &f, int item) {
    const Grammar &g = f.g;
    for (int i = item; g.ritem[i] >= 0; i++) {
        int s = g.ritem[i];
        if (s < g.start_symbol) return true;
        const uint32_t *row = &f.first_set[static_cast<size_t>(s - g.start_symbol) * f.tset];
        for (int w = 0; w < f.tset; w++)
            if (row[w] != 0) return true;
        if (!f.a.nullable[s]) return false;
    }
    return true;
}

}  // namespace

Lr1 lr1_conflict(const StateItems &sg, int s, int t, const std::vector<int32_t> &others, bool rr, int32_t red,
                 size_t limit, Clock::time_point deadline) {
    const Grammar &g = sg.g;
    const Automaton &a = sg.a;
    std::vector<char> reaches(a.nstates, 0);
    std::vector<int> stack = {s};
    reaches[s] = 1;
    while (!stack.empty()) {
        int x = stack.back();
        stack.pop_back();
        for (int32_t j = sg.pred_base[x]; j < sg.pred_base[x + 1]; j++)
            if (!reaches[sg.pred_list[j]]) {
                reaches[sg.pred_list[j]] = 1;
                stack.push_back(sg.pred_list[j]);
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
        const core *cs = a.state_table[c];
        int32_t base = sg.si_base[c], n = sg.si_base[c + 1] - base;
        mark.assign(n, 0);
        for (int i = 0; i < cs->nitems; i++) mark[sg.find_si(c, cs->items[i]) - base] = kmarks[i] - '0';
        for (bool changed = true; changed;) {
            changed = false;
            for (int32_t j = 0; j < n; j++) {
                if (mark[j] == 0) continue;
                int item = sg.si_item[base + j];
                int b = g.ritem[item];
                if (b < g.start_symbol || !passes_lookahead(sg, item + 1)) continue;
                int f = sg.suffix_first(item + 1, t);
                char m = f == 1 || (f == 2 && mark[j] == 2) ? 2 : 1;
                for (const short *r = a.derives[b]; *r > 0; r++) {
                    int32_t x = sg.find_si(c, g.rrhs[*r]) - base;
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
        const shifts *sp = a.shift_table[c];
        if (sp == nullptr) continue;
        for (int i = 0; i < sp->nshifts; i++) {
            int d = sp->shift[i];
            if (!reaches[d]) continue;
            const core *ds = a.state_table[d];
            std::string nm(ds->nitems, '0');
            bool any = false;
            for (int k = 0; k < ds->nitems; k++) {
                int32_t from = sg.find_si(c, ds->items[k] - 1);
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

}  // namespace explain
