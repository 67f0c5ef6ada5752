// The header file (y.tab.h): its guard, the stack size, the token codes, the
// value type and the parser class with the members the grammar's runtime
// options add.  output writes it, and the two lines of the code file that
// include it and name the error token.
#ifndef TARN_DEFINES_H
#define TARN_DEFINES_H

#include "grammar.h"
#include "skeleton.h"

void output_defines(CodeWriter &code, const Grammar &g);
// 1 when a token's name, or a string literal's contents, can stand as a C
// macro name.
int is_C_identifier(const char *name);

#endif
