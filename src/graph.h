// A picture of the automaton in Graphviz's DOT language, for tarn-explain:
// one node per state with the items the report lists for it, one edge per
// shift or goto of the report, the states with counted conflicts in a colour
// of their own.  It only reads the values of the earlier phases.
#ifndef TARN_GRAPH_H
#define TARN_GRAPH_H

#include <cstdio>

#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"

// Writes the whole automaton when center < 0; otherwise only the states whose
// distance from `center` (transitions followed either way) is at most
// `distance`, and the transitions among them.
void write_graph(FILE *f, int center, int distance, const Grammar &g, const Automaton &a,
                 const Lookaheads &la, const Actions &actions);

#endif
