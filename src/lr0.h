// The LR(0) automaton: the states with their kernel items, the shifts out of
// each state and the rules reduced in it, plus the derivation and nullability
// tables it is built from.  lr0 writes all of these; lalr, mkpar, verbose
// and output only read them, and output releases the records.
#ifndef TARN_LR0_H
#define TARN_LR0_H

#include "common.h"

// A state: its number, the symbol that enters it and its kernel items.
struct core {
    core *next;
    core *link;
    short number;
    short accessing_symbol;
    short nitems;
    short items[1];
};

// The states a state shifts to, in ascending order of accessing symbol.
struct shifts {
    shifts *next;
    short number;
    short nshifts;
    short shift[1];
};

// The rules whose items are completed in a state.
struct reductions {
    reductions *next;
    short number;
    short nreds;
    short rules[1];
};

// derives[A] lists the rules with left side A, ended by -1.
extern short **derives;
extern char *nullable;
extern int nstates;
extern core *first_state;
extern shifts *first_shift;
extern reductions *first_reduction;

void set_derives();
void set_nullable();
void free_derives();
void free_nullable();
void lr0();

#endif
