// The conflict explainer: for every conflict of the finished automaton, an
// example input with the two ways to read it.  It runs after make_parser and
// only reads the packed grammar, the states, the lookaheads and the action
// lists, which it takes as the values those phases made; tarn's own outputs do
// not depend on it.
#ifndef TARN_EXPLAIN_H
#define TARN_EXPLAIN_H

#include <cstdio>

#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"

struct explain_options {
    long steps = 100000;        // configurations tried per conflict by the unifying search
    double conflict_secs = 2;   // time per conflict
    double total_secs = 60;     // time in total; conflicts left get the non-unifying part only
    bool inputs = false;        // -x: an input line of tokens after each example
    bool all = false;           // -a: also the conflicts that precedence settled
    bool each = false;          // -e: one block per conflict, also where several share their actions
    long width = 100;           // -w: derivations wider than this are trees; 0: one line each
};

// Writes one block per conflict (with `all`, also one per conflict settled by
// precedence), in the order of the states, and the summary line to `out`
// once every conflict is explained; progress lines go to stderr meanwhile.
// Without `each`, conflicts of one state between the same two actions with
// the same verdict share one block.
void explain_conflicts(FILE *out, const explain_options &opts, const Grammar &g,
                       const Automaton &a, const Lookaheads &la, const Actions &actions);

#endif
