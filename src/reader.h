// The grammar reader: scans the grammar file, copies the declarations' text
// and the actions to the work files, and packs the grammar into numbered
// arrays.  reader writes every table here; every later phase only reads the
// packed grammar, which lives until the process ends.
#ifndef TARN_READER_H
#define TARN_READER_H

#include <string>
#include <vector>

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
// The rule an item belongs to: the entry -r that ends its right side.
inline int rule_of_item(int item) {
    const short *sp = ritem + item;
    while (*sp >= 0) sp++;
    return -*sp;
}
extern char *name_pool;
extern int name_pool_size;
// rule_line[r] is the grammar-file line where rule r begins: the line of its
// left side, or of its '|' for a later alternative; for the empty rule made
// from an action inside a rule, the line where that action begins.  0 for
// the rules 0 .. 2, which the grammar file does not spell out.  Indexed by
// internal rule number, nrules entries.
extern int *rule_line;

// The conflicts the grammar accepts (%expect, %expect-rr), -1 when it names no
// number, and the line of the declaration that set each.  Read by mkpar.
extern int expect_sr, expect_rr;
extern int expect_sr_line, expect_rr_line;

// What a grammar opts into for its generated parser (%locations,
// %destructor, %parse-param, %lex-param, %param).  Without these declarations
// every one stays empty and the output is that of a plain grammar.  Read only
// by output and skeleton; tarn-explain ignores them.
extern char locations_used;  // %locations
// A %parse-param or %param declaration, on one line; its name is the last
// identifier in it.
struct parse_param {
    std::string decl;
    size_t name_at;
    size_t name_len;
    std::string name() const { return decl.substr(name_at, name_len); }
};
extern std::vector<parse_param> parse_params;
// The parse parameters passed to yylex, in the order of their %lex-param or
// %param declarations, as indices into parse_params.
extern std::vector<int> lex_params;
// The symbols that share one %destructor and one value type.  The code is
// translated: $$ reads the value through yyvaluep, @$ the location through
// yylocp.
struct destructor_group {
    int lineno;  // the line of the code's opening brace
    std::string code;
    std::vector<short> symbols;  // packed symbol numbers
};
extern std::vector<destructor_group> destructor_groups;

void reader();
void print_grammar();

#endif
