// The packed parse tables: the default gotos, the bases of the shift rows,
// reduce rows and goto columns in one shared table/check pair, the element
// type each packed table is written with, and the symbol that enters each
// state for the destructor runtime.  pack_tables makes them from the earlier
// phases' values; output writes them.
#ifndef TARN_TABLES_H
#define TARN_TABLES_H

#include <vector>

#include "grammar.h"
#include "lalr.h"
#include "mkpar.h"

// A packed table's name and the element type ("short" or "int") it is
// written with.
struct table_type_entry {
    const char *name;
    const char *type;
};

struct Tables {
    int nstates = 0;
    // yydgoto: the default goto of each nonterminal from the goal on, nvars - 1
    // entries.
    std::vector<short> dgoto;
    // By vector slot: the shift row of each state (yysindex), the reduce row
    // of each state (yyrindex), then the goto column of each nonterminal by
    // its value (yygindex).  2 * nstates + nvars entries; the last slot, past
    // the highest nonterminal value, is never filled.
    std::vector<int> base;
    // maxtable entries, of which 0 .. high are written.
    std::vector<short> table;
    std::vector<short> check;
    int maxtable = 0;
    int lowzero = 0;
    int high = 0;
    // A table is short unless one of its values needs more than 16 bits; only
    // the bases of a table past slot 32767 can.  The declarations of a split
    // run must name the same type as the definitions.
    table_type_entry packed_types[5] = {
        {"yysindex", "short"}, {"yyrindex", "short"}, {"yygindex", "short"},
        {"yytable", "short"},  {"yycheck", "short"},
    };
    // yystos: the destructor dispatch code of the symbol that enters each
    // state; empty when the grammar has no %destructor.
    std::vector<int> state_symbols;

    // The type of a packed table by name; "short" for any other name.
    const char *type_of(const char *name) const;
};

// Reads the action lists (with the symbol that enters each state) and the
// gotos; the automaton itself may be gone by then.
Tables pack_tables(const Grammar &g, const Lookaheads &la, const Actions &actions);

// The symbol codes of the destructor dispatch: a token by its token code, a
// nonterminal by YYMAXTOKEN + 1 + its value, so that the lookahead's code and
// a state's entry of yystos select the same way.
int max_token_value(const Grammar &g);
int symbol_code(const Grammar &g, int symbol, int max_token);

// A test hook for the benchmark driver, null in every real run; the one
// mutable global of the code generator.  When set, it is called with a step's
// name as the step starts and with null after the last step of a phase:
// pack_tables reports "token_actions", "goto_actions", "sort_actions" and
// "pack_table", then null; output reports "write_tables" (yydgoto through
// yycheck), then null.
extern void (*output_step_hook)(const char *step);

#endif
