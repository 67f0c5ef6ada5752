#include "closure.h"
#include "lr0.h"
#include "reader.h"
#include "warshall.h"

#include <cstdlib>

short *itemset;
short *itemsetend;
unsigned *ruleset;
unsigned *first_derives;

// Nonterminals reachable from each nonterminal through first right-hand
// symbols, over nonterminals only; lives inside set_first_derives.
static unsigned *EFF;

static inline int words_for(int n) { return (n + 31) / 32; }

static void set_EFF() {
    int rowsize = words_for(nvars);
    EFF = static_cast<unsigned *>(allocate(sizeof(unsigned) * nvars * rowsize));

    unsigned *row = EFF;
    for (int i = start_symbol; i < nsyms; i++, row += rowsize) {
        for (short *sp = derives[i]; *sp > 0; sp++) {
            int symbol = ritem[rrhs[*sp]];
            if (symbol >= start_symbol) {
                symbol -= start_symbol;
                row[symbol / 32] |= 1u << (symbol % 32);
            }
        }
    }

    reflexive_transitive_closure(EFF, nvars);
}

void set_first_derives() {
    int rulesetsize = words_for(nrules);
    int varsetsize = words_for(nvars);
    first_derives = static_cast<unsigned *>(allocate(sizeof(unsigned) * nvars * rulesetsize));

    set_EFF();

    unsigned *rrow = first_derives;
    for (int i = start_symbol; i < nsyms; i++, rrow += rulesetsize) {
        unsigned *vrow = EFF + (i - start_symbol) * varsetsize;
        for (int w = 0; w < varsetsize; w++) {
            unsigned word = vrow[w];
            if (word == 0) continue;
            for (int b = 0; b < 32; b++) {
                if (!(word & (1u << b))) continue;
                int j = start_symbol + 32 * w + b;
                for (short *rp = derives[j]; *rp >= 0; rp++) rrow[*rp / 32] |= 1u << (*rp % 32);
            }
        }
    }

    free(EFF);
    EFF = nullptr;
}

// The closure is the nucleus merged with the first items of the rules in
// ruleset.  rrhs ascends with the rule number, so walking ruleset in bit
// order yields the added items in ascending order and one merge pass keeps
// the result sorted; an item in both inputs is written once.
void closure(short *nucleus, int n) {
    int rulesetsize = words_for(nrules);
    unsigned *rsend = ruleset + rulesetsize;
    for (unsigned *rsp = ruleset; rsp < rsend; rsp++) *rsp = 0;

    short *csend = nucleus + n;
    for (short *csp = nucleus; csp < csend; csp++) {
        int symbol = ritem[*csp];
        if (symbol < start_symbol) continue;
        unsigned *dsp = first_derives + (symbol - start_symbol) * rulesetsize;
        for (unsigned *rsp = ruleset; rsp < rsend; rsp++) *rsp |= *dsp++;
    }

    int ruleno = 0;
    itemsetend = itemset;
    short *csp = nucleus;
    for (unsigned *rsp = ruleset; rsp < rsend; rsp++, ruleno += 32) {
        unsigned word = *rsp;
        if (word == 0) continue;
        for (int b = 0; b < 32; b++) {
            if (!(word & (1u << b))) continue;
            int itemno = rrhs[ruleno + b];
            while (csp < csend && *csp < itemno) *itemsetend++ = *csp++;
            *itemsetend++ = static_cast<short>(itemno);
            while (csp < csend && *csp == itemno) csp++;
        }
    }
    while (csp < csend) *itemsetend++ = *csp++;
}

void finalize_closure() {
    free(itemset);
    free(ruleset);
    free(first_derives);
    itemset = itemsetend = nullptr;
    ruleset = nullptr;
    first_derives = nullptr;
}
