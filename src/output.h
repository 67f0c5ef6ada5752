// Code generation: the code file (and the table file of a split run) and the
// header, written in one fixed order from the grammar, the actions and the
// packed tables (tables.h), with the declarations' text, the %union body and
// the actions copied back from the work files and the trailing section from
// the grammar stream.  The driver packs the tables and then calls output.
#ifndef TARN_OUTPUT_H
#define TARN_OUTPUT_H

#include "grammar.h"
#include "mkpar.h"
#include "skeleton.h"
#include "tables.h"

// The top of the code file, written as soon as it is open: the %code top
// blocks, the skeleton's banner and the #ident lines.
void output_top(CodeWriter &code, const Grammar &g);
void output(CodeWriter &code, const Grammar &g, const Actions &actions, const Tables &tables);

// The steps of output that are not tables (table_writer.h) or the header
// (defines.h), callable one by one.  output_prefix settles symbol_prefix.
void output_prefix(CodeWriter &code, const Grammar &g);
void output_stored_text(CodeWriter &code);
void output_debug(CodeWriter &code, const Grammar &g, const Actions &actions);
void output_stype(CodeWriter &code, const Grammar &g);
void output_runtime(CodeWriter &code, const Grammar &g, const Tables &tables);
// The `tables` section of a split run, each packed table declared with the
// element type of its definition in the table file.
void output_table_declarations(CodeWriter &code, const Grammar &g, const Tables &tables);
void output_trailing_text(CodeWriter &code, const Grammar &g);
void output_semantic_actions(CodeWriter &code, const Grammar &g);
void output_destructors(CodeWriter &code, const Grammar &g);

#endif
