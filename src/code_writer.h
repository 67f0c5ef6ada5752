// The code writer: the streams of the generated code and the line counter of
// the code file, which the line directives back into it need.  The driver
// makes it after opening the files; the skeleton, output, the table writer
// and the header writer write through it (output_streams.h has the helpers).
#ifndef TARN_CODE_WRITER_H
#define TARN_CODE_WRITER_H

#include <cstdio>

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

#endif
