// The parse actions: one action list per state with conflicts resolved by
// precedence and the default rules, the default reductions, the rules never
// reduced and the conflict counts.  mkpar writes them; verbose and output
// (and tarn-explain's explain and graph) only read them, and output releases
// the action lists.
#ifndef TARN_MKPAR_H
#define TARN_MKPAR_H

#include "lalr.h"

// One shift or reduction.  Its precedence and associativity are those of its
// token (a shift) or its rule (a reduction), looked up where conflicts are
// resolved: a large grammar has hundreds of thousands of actions, and a
// record that fits in 16 bytes keeps their lists small.
struct action {
    action *next;
    short symbol;
    short number;
    char action_code;
    char suppressed;
};

// The precedence and associativity an action's conflicts are resolved by.
int prec_of(const action *a);
int assoc_of(const action *a);

extern action **parser;
extern short final_state;
// Conflicts per state, and their totals.
extern short *SRconflicts;
extern short *RRconflicts;
extern int SRtotal;
extern int RRtotal;
extern short *rules_used;
extern short nunused;
extern short *defred;

void make_parser();
// Ends the run with an error when the grammar's %expect or %expect-rr names
// another number than was counted.
void check_expected_conflicts();
void free_parser();

#endif
