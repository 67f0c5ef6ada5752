// Code generation: the code file with the packed tables, the copied text and
// the actions, and the header file.  output reads every earlier phase's
// tables, releases the LR(0) records, lookaheads and action lists as soon as
// it has used them, and owns the table packer's state below.
#ifndef TARN_OUTPUT_H
#define TARN_OUTPUT_H

#include "common.h"

// The code file's line counter, written by output, reader and write_section.
extern int outline;
extern const char line_format[];

void output();

// The steps of output(), callable one by one.
void free_itemsets();
void free_shifts();
void free_reductions();
void output_prefix();
void output_stored_text();
void output_defines();
void output_rule_data();
void output_yydefred();
void output_actions();
void output_debug();
void output_stype();
void output_runtime();
void output_destructors();
void output_trailing_text();
void output_semantic_actions();
int is_C_identifier(const char *name);
// The element type ("short" or "int") output_actions chose for a packed table.
const char *packed_table_type(const char *name);
void output_table_declarations();

// The table packer.  Vector slots: 0 .. nstates-1 shift rows, nstates ..
// 2*nstates-1 reduce rows, then one goto column per nonterminal value.
extern int nvectors;
extern short **froms;
extern short **tos;
extern short *tally;
extern int *width;
extern short *state_count;
extern int *order;
extern int nentries;
extern int *base;
extern int *pos;
extern int maxtable;
extern short *table;
extern short *check;
extern int lowzero;
extern int high;

void token_actions();
void goto_actions();
void sort_actions();
void pack_table();
void output_base();
void output_table();
void output_check();
int default_goto(int symbol);
void save_column(int symbol, int default_state);
int matching_vector(int vector);
int pack_vector(int vector);

#endif
