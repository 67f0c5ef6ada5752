// The typed-value mode (%define api.value.type variant): the parser's
// value_type, which holds one value of any of the grammar's C++ types in
// place, and the code-file runtime that moves, value-initialises and destroys
// such values by the kind each one records.  The header writer (defines.cpp)
// puts the class text at the top of the parser class; output writes the
// runtime into the code file after the tables.  Both read the packed
// Grammar's value_types and token_types (reader_pack.cpp).
#ifndef TARN_TYPED_VALUES_H
#define TARN_TYPED_VALUES_H

#include <string>

#include "code_writer.h"
#include "grammar.h"

// The nested class value_type of the parser class `parser`, as header text.
std::string typed_value_class(const Grammar &g, const std::string &parser);

// value_type's out-of-line members, the token kinds, the type names of the
// type check, and the parser's members that clear or fix its values.
void output_typed_values(CodeWriter &code, const Grammar &g);

#endif
