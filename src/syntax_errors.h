// The parser's syntax-error messages under %define parse.error verbose: the
// members the header declares (the saved stack, the expected set, the
// message buffer, the public yyexpected, yytokenName and yylookahead) and
// the member functions the code file defines, which list exactly the tokens
// the parser would have shifted in place of the unexpected one.  Written by
// the code generator (defines.cpp, output.cpp); nothing for other grammars.
#ifndef TARN_SYNTAX_ERRORS_H
#define TARN_SYNTAX_ERRORS_H

#include <cstdio>
#include <string>

#include "grammar.h"
#include "skeleton.h"

// The private members' lines for the class declaration, or nothing.
std::string error_members(const Grammar &g);
// The public members' lines, or nothing.
std::string error_api(const Grammar &g);
// The member functions, written to the code file after the skeleton.
void output_error_functions(CodeWriter &code, const Grammar &g);

#endif
