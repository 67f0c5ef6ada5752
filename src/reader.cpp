// The grammar reader: one read of the grammar file, in the order its steps
// depend on each other.  The working state of the read is a GrammarReader
// (reader_state.h), whose steps live in the files of their sections; the
// packed Grammar is all that outlives it.
#include "reader.h"
#include "files.h"
#include "reader_state.h"

Grammar reader() {
    GrammarReader r(input_file);
    r.read_declarations();
    r.read_grammar();
    r.keep_trailer();
    // Destructors may name symbols that first appear in the rules.
    r.resolve_destructors();
    r.pack_names();
    r.check_symbols();
    r.pack_symbols();
    // The groups list packed symbol numbers.
    r.pack_destructors();
    r.pack_grammar();
    return std::move(r.g);
}

Grammar reader(CodeWriter &code) {
    Grammar g = reader();
    output_ident_lines(code, g);
    return g;
}
