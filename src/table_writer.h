// The numbered tables of the table file: the rule tables, the default
// reductions, the single lookahead reductions, and the packed tables with
// their size.  output calls these in its fixed order; each table is written
// whole, ten values a line.
#ifndef TARN_TABLE_WRITER_H
#define TARN_TABLE_WRITER_H

#include "grammar.h"
#include "mkpar.h"
#include "skeleton.h"
#include "tables.h"

// yylhs and yylen.
void output_rule_data(CodeWriter &code, const Grammar &g);
// yydefred, one entry per state.
void output_yydefred(CodeWriter &code, const Actions &actions);
// yydefault, one entry per state: the default reductions taken after the
// lookahead is read (%define lr.default-reduction most).
void output_yydefault(CodeWriter &code, const Actions &actions);
// yyrsingle, one entry per state.
void output_yyrsingle(CodeWriter &code, const Actions &actions);
// yydgoto, yysindex, yyrindex, yygindex, then YYTABLESIZE in the code file,
// yytable and yycheck; the benchmark times them as the step "write_tables".
void output_packed_tables(CodeWriter &code, const Grammar &g, const Tables &tables);
// With parse.error verbose, yyprhs and yyrhs: each rule's right side, by
// the codes of its symbols (a nonterminal's above YYMAXTOKEN) and ended by -1.
// The expected tokens of a syntax error take back the reductions made on the
// unexpected token through them.
void output_rhs_tables(CodeWriter &code, const Grammar &g);
// Their declarations in the code file of a split run.
void output_rhs_declarations(CodeWriter &code, const Grammar &g);

#endif
