// The verbose report (-v, the .output file): the rule listing, written as
// soon as the grammar is read, and then the states, their items and actions
// and the conflicts.  It only reads the values of the earlier phases, and of
// the automaton only the kernels: tarn's driver writes it on a thread of its
// own while the automaton's memory goes to the table packer.
#ifndef TARN_VERBOSE_H
#define TARN_VERBOSE_H

#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"

// Both do nothing without -v.
void print_grammar(const Grammar &g);
void verbose(const Grammar &g, const Kernels &kernels, const Lookaheads &la,
             const Actions &actions);

#endif
