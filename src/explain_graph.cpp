// The state-item graph (note [state-items]): each state's closure by its
// kernel and the derivations, then the transitions, the order by the symbol
// after the dot and the predecessor lists.
#include "explain_graph.h"

#include "common.h"

namespace explain {

// Expands each state's kernel into its closure and numbers the items state by state, then links
// them by transitions and lists each state's predecessors. The numbering must be finished before
// the transitions, since find_si searches si_base and si_item, also for target states with higher
// numbers.
StateItems::StateItems(const Grammar &grammar, const Automaton &automaton)
    : GrammarFacts(grammar, automaton) {
    const int nstates = a.nstates, start_symbol = g.start_symbol;
    si_base.assign(nstates + 1, 0);
    std::vector<int> mark(g.nsyms, -1);
    std::vector<int> items, stack;
    for (int s = 0; s < nstates; s++) {
        const core *c = a.state_table[s];
        items.assign(c->items, c->items + c->nitems);
        stack.clear();
        for (int i = 0; i < c->nitems; i++) {
            int x = g.ritem[c->items[i]];
            // The mark is the last state that pushed the symbol, so it needs no clearing between
            // states, and a recursive rule cannot push its left side again.
            if (x >= start_symbol && mark[x] != s) {
                mark[x] = s;
                stack.push_back(x);
            }
        }
        while (!stack.empty()) {
            int b = stack.back();
            stack.pop_back();
            for (const short *r = a.derives[b]; *r > 0; r++) {
                int it = g.rrhs[*r];
                items.push_back(it);
                int x = g.ritem[it];
                if (x >= start_symbol && mark[x] != s) {
                    mark[x] = s;
                    stack.push_back(x);
                }
            }
        }
        // find_si searches by halves, so the items must ascend, with one entry for each.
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
        int x = g.ritem[si_item[si]];
        // Skips the end of a rule, which is negative, and token 0, the end of input.
        if (x <= 0) continue;
        int d = goto_state(si_state[si], x);
        if (d != NONE) si_trans[si] = find_si(d, si_item[si] + 1);
    }

    by_next.resize(nsi);
    for (int s = 0; s < nstates; s++) {
        for (int32_t si = si_base[s]; si < si_base[s + 1]; si++) by_next[si] = si;
        // Complete items hold negative values here and come first; items_before relies on this
        // order for its binary searches.
        std::stable_sort(by_next.begin() + si_base[s], by_next.begin() + si_base[s + 1],
                         [this](int32_t x, int32_t y) { return g.ritem[si_item[x]] < g.ritem[si_item[y]]; });
    }

    const std::vector<shifts *> &shift_table = a.shift_table;
    pred_base.assign(nstates + 1, 0);
    for (int s = 0; s < nstates; s++)
        if (shift_table[s] != nullptr)
            for (int i = 0; i < shift_table[s]->nshifts; i++) pred_base[shift_table[s]->shift[i] + 1]++;
    // Turns counts into offsets: with two edges into state 1 and one into state 2, pred_base
    // becomes 0, 0, 2, 3, so state 1 owns slots 0 and 1.
    for (int s = 0; s < nstates; s++) pred_base[s + 1] += pred_base[s];
    pred_list.assign(pred_base[nstates], 0);
    // A copy serves as the write positions, because filling advances them and pred_base must keep
    // the starts.
    std::vector<int32_t> fill(pred_base.begin(), pred_base.end() - 1);
    for (int s = 0; s < nstates; s++)
        if (shift_table[s] != nullptr)
            for (int i = 0; i < shift_table[s]->nshifts; i++) pred_list[fill[shift_table[s]->shift[i]]++] = s;

    start_si = find_si(0, 1);
    TARN_ASSERT(start_si != NONE);
}

}  // namespace explain
