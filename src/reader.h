// The grammar reader: scans the grammar file, copies the declarations' text
// and the actions to the work files, and packs the grammar into numbered
// arrays.  reader writes every table here; every later phase only reads the
// packed grammar, which lives until the process ends.
#ifndef TARN_READER_H
#define TARN_READER_H

#include "symtab.h"

// Scanner state, read by code generation (trailing text) and diagnostics.
extern char *line;
extern char *cptr;
extern int lineno;
extern char *cache;
extern int cinc, cache_size;
extern int ntags;
extern char unionized;

// The packed grammar.  Symbols 0 .. ntokens-1 are tokens, start_symbol ==
// ntokens is "$accept".  Rule r's right side is ritem[rrhs[r]] .. and ends
// with the entry -r.
extern int nsyms;
extern int ntokens;
extern int nvars;
extern int start_symbol;
extern int nrules;
extern int nitems;
extern char **symbol_name;
extern short *symbol_value;
extern short *symbol_prec;
extern char *symbol_assoc;
extern short *ritem;
extern short *rlhs;
extern short *rrhs;
extern short *rprec;
extern char *rassoc;
extern char *name_pool;
extern int name_pool_size;
// rule_line[r] is the grammar-file line where rule r begins: the line of its
// left side, or of its '|' for a later alternative; for the empty rule made
// from an action inside a rule, the line where that action begins.  0 for
// the rules 0 .. 2, which the grammar file does not spell out.  Indexed by
// internal rule number, nrules entries.
extern int *rule_line;

void reader();
void print_grammar();

#endif
