// The fixed text of the generated parser, in sections that output writes in
// one fixed order, and the code writer that counts the lines of the code file.
// The driver makes the writer after opening the files and writes the banner
// and the %ident lines; output writes everything else.
#ifndef TARN_SKELETON_H
#define TARN_SKELETON_H

#include <cstdio>

#include "grammar.h"

// The streams of the generated code and the code file's line counter, which
// the line directives that point back into the code file need.
struct CodeWriter {
    FILE *code_file = nullptr;    // the code file
    FILE *output_file = nullptr;  // the table file: the code file itself without -r
    int outline = 0;              // lines written to code_file so far
};

// The directive that points the compiler at a line of a file: of the grammar
// from the copied text and actions, of the code file after them.
constexpr char line_format[] = "#line %d \"%s\"\n";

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
