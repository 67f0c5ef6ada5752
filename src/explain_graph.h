// The state-item graph of the LR(0) automaton, over the grammar facts: the
// state-items of every state, their transitions, each state's state-items by
// the symbol after the dot, and the predecessor states of every state.
// explain_conflicts builds one per call; the path searches, the LR(1) check,
// the derivations and the unifying search only read it.
//
// note [state-items]: a state-item is one item of the closure of one LR(0)
// state, numbered densely in state order (items ascending within a state).
// Its edges are the transition over the symbol after the dot (to the item
// with the dot moved, in the target state) and the production steps from
// "A -> a . B b" to each "B -> . g" of the same state.  Searches walk these
// edges backwards: a kernel item comes from the same rule one symbol earlier
// in every predecessor state, and an item with the dot first comes from the
// items of its state that have its left side after the dot.
#ifndef TARN_EXPLAIN_GRAPH_H
#define TARN_EXPLAIN_GRAPH_H

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "explain_facts.h"
#include "grammar.h"
#include "lr0.h"

namespace explain {

struct StateItems : GrammarFacts {
    StateItems(const Grammar &grammar, const Automaton &automaton);

    std::vector<int32_t> si_base;   // nstates + 1
    std::vector<int32_t> si_item;   // by state-item
    std::vector<int32_t> si_state;  // by state-item
    std::vector<int32_t> si_trans;  // by state-item: after the transition, or NONE
    std::vector<int32_t> by_next;   // each state's state-items by the symbol after the dot
    std::vector<int32_t> pred_base, pred_list;  // predecessor states of each state
    int32_t start_si = NONE;        // "$accept : . goal $end" in state 0

    // The searches ask these in their inner loops: they stay inline.
    int32_t find_si(int s, int item) const {
        const int32_t *b = si_item.data() + si_base[s];
        const int32_t *e = si_item.data() + si_base[s + 1];
        const int32_t *p = std::lower_bound(b, e, item);
        if (p == e || *p != item) return NONE;
        return si_base[s] + static_cast<int32_t>(p - si_item.data() - si_base[s]);
    }

    int goto_state(int s, int sym) const {
        const shifts *sp = a.shift_table[s];
        if (sp == nullptr) return NONE;
        int lo = 0, hi = sp->nshifts - 1;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int x = a.accessing_symbol[sp->shift[mid]];
            if (x == sym) return sp->shift[mid];
            if (x < sym)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return NONE;
    }

    bool at_rule_start(int32_t si) const { return si_item[si] == g.rrhs[item_rule[si_item[si]]]; }
    bool complete(int32_t si) const { return g.ritem[si_item[si]] < 0; }

    // The state-items of state s that have `sym` after the dot.
    std::pair<const int32_t *, const int32_t *> items_before(int s, int sym) const {
        const int32_t *b = by_next.data() + si_base[s];
        const int32_t *e = by_next.data() + si_base[s + 1];
        auto key = [this](int32_t si) { return static_cast<int>(g.ritem[si_item[si]]); };
        const int32_t *lo = std::lower_bound(b, e, sym, [&](int32_t si, int v) { return key(si) < v; });
        const int32_t *hi = std::upper_bound(lo, e, sym, [&](int v, int32_t si) { return v < key(si); });
        return {lo, hi};
    }
};

}  // namespace explain

#endif
