// The LALR(1) lookaheads: per-state index tables over the LR(0) records, the
// goto tables and the lookahead set of every reduction.  lalr writes them all;
// mkpar, verbose and output only read them, and output releases them after
// the packed tables are built.
#ifndef TARN_LALR_H
#define TARN_LALR_H

#include "lr0.h"

// Words in one token set.
extern int tokensetsize;
extern core **state_table;
extern short *accessing_symbol;
extern shifts **shift_table;
extern reductions **reduction_table;
// The reductions of state s are LAruleno[lookaheads[s]] .. LAruleno[
// lookaheads[s+1]-1]; reduction i's lookahead set is row i of LA.
extern short *lookaheads;
extern short *LAruleno;
extern unsigned *LA;
// goto_map has nsyms + 1 entries and is indexed by symbol number; only the
// nonterminal entries and goto_map[nsyms] (== the number of gotos) are used.
extern short *goto_map;
extern short *from_state;
extern short *to_state;

void lalr();

#endif
