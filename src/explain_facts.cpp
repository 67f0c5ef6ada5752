// The explainer's grammar facts, each computed to a fixed point over the
// rules.
#include "explain_facts.h"

namespace explain {

// Builds the tables from the packed rules, taking only derivations and nullability from the
// automaton. FIRST, the shortest yields and the empty derivations are swept over the rules until a
// sweep changes nothing. The walk for useful symbols must come after the yields, because
// productive and productive_rest read yield_length.
GrammarFacts::GrammarFacts(const Grammar &grammar, const Automaton &automaton)
    : g(grammar), a(automaton) {
    const int nitems = g.nitems, nrules = g.nrules, start_symbol = g.start_symbol;
    const short *ritem = g.ritem.data();

    item_rule.assign(nitems, 0);
    // Each right side ends in minus its rule number, so the backward scan meets the number before
    // the symbols it belongs to.
    for (int i = nitems - 1, r = 0; i >= 0; i--) {
        if (ritem[i] < 0) r = -ritem[i];
        item_rule[i] = r;
    }
    rule_length.assign(nrules, 0);
    // The 1 taken off is the end marker, so an empty rule has length 0.
    for (int r = 2; r < nrules; r++) rule_length[r] = g.rrhs[r + 1] - g.rrhs[r] - 1;

    tset = (g.ntokens + 31) / 32;
    first_set.assign(static_cast<size_t>(g.nvars) * tset, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 2; r < nrules; r++) {
            uint32_t *row = &first_set[static_cast<size_t>(g.rlhs[r] - start_symbol) * tset];
            for (int i = g.rrhs[r]; ritem[i] >= 0; i++) {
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
                // Only a nullable symbol lets the one after it add to FIRST through this rule.
                if (!a.nullable[s]) break;
            }
        }
    }

    yield_length.assign(g.nsyms, INF);
    yield_rule.assign(g.nsyms, 0);
    for (int s = 0; s < g.ntokens; s++) yield_length[s] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < nrules; r++) {
            long len = 0;
            // Stopping at INF keeps the sum below 2 * INF, which fits an int. For E : E '+' E |
            // 'n', the first sweep gets no length from the first rule and 1 from the second; the
            // next sweep's 3 does not replace it.
            for (int i = g.rrhs[r]; ritem[i] >= 0 && len < INF; i++) len += yield_length[ritem[i]];
            if (len < yield_length[g.rlhs[r]]) {
                yield_length[g.rlhs[r]] = static_cast<int>(len);
                yield_rule[g.rlhs[r]] = r;
                changed = true;
            }
        }
    }

    useful.assign(g.nsyms, 0);
    if (productive(ritem[1])) {
        std::vector<int> stack = {ritem[1]};
        useful[ritem[1]] = 1;
        while (!stack.empty()) {
            int sym = stack.back();
            stack.pop_back();
            for (const short *r = a.derives[sym]; *r > 0; r++) {
                // One symbol that derives no tokens rules out the whole rule, so its other symbols
                // are not marked through it.
                if (!productive_rest(g.rrhs[*r])) continue;
                for (int i = g.rrhs[*r]; ritem[i] >= 0; i++) {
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
    empty_rule.assign(g.nsyms, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 3; r < nrules; r++) {
            // The first rule found stays. With A : B B before an empty rule for B, the first sweep
            // settles B and the second A.
            if (empty_rule[g.rlhs[r]] != 0) continue;
            bool all = true;
            for (int i = g.rrhs[r]; ritem[i] >= 0; i++)
                if (ritem[i] < start_symbol || empty_rule[ritem[i]] == 0) all = false;
            if (all) {
                empty_rule[g.rlhs[r]] = r;
                changed = true;
            }
        }
    }
}

}  // namespace explain
