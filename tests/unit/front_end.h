// Test support: runs tarn's front end (reader, lr0, lalr, make_parser) in
// this process on a grammar text, with the grammar, the work files and the
// code file in unnamed temporary files, and hands back the phase values for
// the table packer's tests.  The file streams and settings it sets are put
// back afterwards.
#ifndef TARN_FRONT_END_H
#define TARN_FRONT_END_H

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "files.h"
#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "settings.h"
#include "skeleton.h"
#include "stderr_capture.h"

namespace front_end {

struct Run {
    int status = 0;   // of the diagnostic that ended the run, 0 when none did
    std::string err;  // standard error: warnings and conflict counts
    Grammar grammar;
    Automaton automaton;
    Lookaheads lookaheads;
    Actions actions;
};

// The run's values point into each other's memory, so a run stays in place.
inline std::unique_ptr<Run> run(const std::string &text) {
    struct Saved {
        const char *name = myname, *input_name = input_file_name;
        char d = dflag, l = lflag, r = rflag, t = tflag, v = vflag;
        FILE *in = input_file, *act = action_file, *txt = text_file, *uni = union_file;
        FILE *out = output_file, *code = code_file, *defs = defines_file, *verb = verbose_file;
        ~Saved() {
            for (FILE *f : {input_file, action_file, text_file, union_file, output_file})
                if (f != nullptr) fclose(f);
            myname = name;
            input_file_name = input_name;
            dflag = d, lflag = l, rflag = r, tflag = t, vflag = v;
            input_file = in, action_file = act, text_file = txt, union_file = uni;
            output_file = out, code_file = code, defines_file = defs, verbose_file = verb;
        }
    } saved;
    myname = "tarn";
    input_file_name = "gram.y";
    dflag = 1;
    lflag = rflag = tflag = vflag = 0;
    input_file = tmpfile();
    action_file = tmpfile();
    text_file = tmpfile();
    union_file = tmpfile();
    output_file = tmpfile();
    code_file = output_file;
    defines_file = verbose_file = nullptr;
    if (!input_file || !action_file || !text_file || !union_file || !output_file)
        throw std::runtime_error("no temporary file");
    fwrite(text.data(), 1, text.size(), input_file);
    rewind(input_file);

    auto r = std::make_unique<Run>();
    tarn_test::Captured c = tarn_test::capture([&] {
        CodeWriter code{code_file, output_file};
        r->grammar = reader(code);
        r->automaton = lr0(r->grammar);
        r->lookaheads = lalr(r->grammar, r->automaton);
        r->actions = make_parser(r->grammar, r->automaton, r->lookaheads);
    });
    r->status = c.status;
    r->err = c.err;
    return r;
}

}  // namespace front_end

#endif
