// The fixed text of the generated parser, in sections that output writes in
// one fixed order, and the routines that write a section into the code
// writer (code_writer.h).  The driver writes the banner and the %ident lines;
// output writes everything else.
#ifndef TARN_SKELETON_H
#define TARN_SKELETON_H

#include "code_writer.h"
#include "grammar.h"

extern const char *const banner[];
extern const char *const tables[];
extern const char *const header[];
extern const char *const body[];
extern const char *const trailer[];
// Written only with %locations, before the header section.
extern const char *const location_defaults[];

// Writes a section; its conditional lines are chosen by what the grammar
// declares.
void write_section(CodeWriter &out, const Grammar &g, const char *const section[]);
// A section without conditional lines, written before any grammar is read.
void write_section(CodeWriter &out, const char *const section[]);
// The grammar's #ident lines, which follow the banner at the top of the table
// file; counted when that is the code file.
void output_ident_lines(CodeWriter &out, const Grammar &g);
// One line of a section, counted like the lines write_section writes.
void write_section_line(CodeWriter &out, const Grammar &g, const char *text);

#endif
