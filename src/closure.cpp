// Item closure: the rules each nonterminal derives leftmost, and the closure
// of a kernel merged in item order.
#include "closure.h"
#include "warshall.h"

static inline int words_for(int n) { return (n + 31) / 32; }

// EFF: the nonterminals reachable from each nonterminal through first
// right-hand symbols, over nonterminals only; lives only while first_derives
// is built.
Closure::Closure(const Grammar &g_, const std::vector<const short *> &derives) : g(g_) {
    const int nvars = g.nvars, start_symbol = g.start_symbol, nsyms = g.nsyms;
    const int rulesetsize = words_for(g.nrules);
    const int varsetsize = words_for(nvars);
    itemset.assign(g.nitems, 0);
    itemsetend = itemset.data();
    ruleset.assign(rulesetsize, 0);
    first_derives.assign(static_cast<size_t>(nvars) * rulesetsize, 0);

    std::vector<unsigned> EFF(static_cast<size_t>(nvars) * varsetsize);
    unsigned *row = EFF.data();
    for (int i = start_symbol; i < nsyms; i++, row += varsetsize) {
        for (const short *sp = derives[i]; *sp > 0; sp++) {
            int symbol = g.ritem[g.rrhs[*sp]];
            if (symbol >= start_symbol) {
                symbol -= start_symbol;
                row[symbol / 32] |= 1u << (symbol % 32);
            }
        }
    }
    reflexive_transitive_closure(EFF.data(), nvars);

    unsigned *rrow = first_derives.data();
    for (int i = start_symbol; i < nsyms; i++, rrow += rulesetsize) {
        const unsigned *vrow = EFF.data() + static_cast<size_t>(i - start_symbol) * varsetsize;
        for (int w = 0; w < varsetsize; w++) {
            unsigned word = vrow[w];
            if (word == 0) continue;
            for (int b = 0; b < 32; b++) {
                if (!(word & (1u << b))) continue;
                int j = start_symbol + 32 * w + b;
                for (const short *rp = derives[j]; *rp >= 0; rp++)
                    rrow[*rp / 32] |= 1u << (*rp % 32);
            }
        }
    }
}

void Closure::rules(const short *nucleus, int n) {
    const short *ritem = g.ritem.data();
    const int start_symbol = g.start_symbol;
    const int rulesetsize = words_for(g.nrules);
    unsigned *rs = ruleset.data();
    unsigned *rsend = rs + rulesetsize;
    for (unsigned *rsp = rs; rsp < rsend; rsp++) *rsp = 0;

    const short *csend = nucleus + n;
    for (const short *csp = nucleus; csp < csend; csp++) {
        int symbol = ritem[*csp];
        if (symbol < start_symbol) continue;
        const unsigned *dsp = first_derives.data() + static_cast<size_t>(symbol - start_symbol) * rulesetsize;
        for (unsigned *rsp = rs; rsp < rsend; rsp++) *rsp |= *dsp++;
    }
}

// The closure is the nucleus merged with the first items of the rules in
// ruleset.  rrhs ascends with the rule number, so walking ruleset in bit
// order yields the added items in ascending order and one merge pass keeps
// the result sorted; an item in both inputs is written once.
void Closure::closure(const short *nucleus, int n) {
    rules(nucleus, n);
    const short *rrhs = g.rrhs.data();
    const int rulesetsize = words_for(g.nrules);
    unsigned *rs = ruleset.data();
    unsigned *rsend = rs + rulesetsize;
    const short *csend = nucleus + n;

    int ruleno = 0;
    short *out = itemset.data();
    const short *csp = nucleus;
    for (unsigned *rsp = rs; rsp < rsend; rsp++, ruleno += 32) {
        unsigned word = *rsp;
        if (word == 0) continue;
        for (int b = 0; b < 32; b++) {
            if (!(word & (1u << b))) continue;
            int itemno = rrhs[ruleno + b];
            while (csp < csend && *csp < itemno) *out++ = *csp++;
            *out++ = static_cast<short>(itemno);
            while (csp < csend && *csp == itemno) csp++;
        }
    }
    while (csp < csend) *out++ = *csp++;
    itemsetend = out;
}
