// The code generator's stream helpers, shared by output, the table writer and
// the header writer: lines counted in the code file's line counter, the
// #line directives into the grammar and back into the code file, and the
// work files read back.
#ifndef TARN_OUTPUT_STREAMS_H
#define TARN_OUTPUT_STREAMS_H

#include <cstdio>
#include <string>

#include "error.h"
#include "files.h"
#include "code_writer.h"
#include "grammar.h"
#include "settings.h"

// output_file shares code_file's line count only when they are one stream.
inline void count_output_lines(CodeWriter &code, int n) {
    if (!rflag) code.outline += n;
}

inline void output_newline(CodeWriter &code) {
    putc('\n', code.output_file);
    count_output_lines(code, 1);
}

inline void code_line(CodeWriter &code, const char *text) {
    fputs(text, code.code_file);
    putc('\n', code.code_file);
    ++code.outline;
}

// A return directive points the compiler back at the code file itself; its
// own newline is counted before the number is formatted.
inline void return_directive(CodeWriter &code) {
    ++code.outline;
    fprintf(code.code_file, line_format, code.outline + 1, code_file_name);
}

inline void source_directive(CodeWriter &code, int source_line) {
    fprintf(code.code_file, line_format, source_line, input_file_name);
    ++code.outline;
}

// A %code block in the code file, between directives unless -l.
inline void code_block_lines(CodeWriter &code, const code_block &b) {
    if (!lflag) source_directive(code, b.lineno);
    for (char c : b.text) {
        putc(c, code.code_file);
        if (c == '\n') ++code.outline;
    }
    putc('\n', code.code_file);
    ++code.outline;
    if (!lflag) return_directive(code);
}

// A write error on a work file would silently lose text: the stream is
// checked before it is closed and opened again for reading.
inline FILE *reopen_work_file(FILE *&stream, const char *name) {
    if (stream != nullptr) {
        bool failed = fflush(stream) != 0 || ferror(stream) != 0;
        failed = fclose(stream) != 0 || failed;
        stream = nullptr;
        if (failed) write_error(name);
    }
    stream = fopen(name, "r");
    if (stream == nullptr) open_error(name);
    return stream;
}

#endif
