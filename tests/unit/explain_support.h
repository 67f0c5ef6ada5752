// Test support for the conflict explainer: runs the reader, the automaton,
// the parse actions and the explainer on a grammar text in a forked child and
// brings back what the explainer wrote, with the conflict counts.
#ifndef TARN_EXPLAIN_SUPPORT_H
#define TARN_EXPLAIN_SUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "explain.h"
#include "main.h"
#include "mkpar.h"
#include "reader.h"
#include "tarn_test.h"

namespace explain_test {

struct Explained {
    int status = -1;
    std::string out;  // what the explainer wrote
    std::string err;  // the child's standard error
    int sr = 0, rr = 0;
};

// `grammar` is written to gram.y in a fresh directory, which is the child's
// working directory and TMPDIR.
inline Explained explain(const std::string &grammar, const explain_options &opts = {}) {
    tarn_test::TempDir dir;
    tarn_test::write_file(dir / "gram.y", grammar);
    const std::string result = dir / "result";
    const std::string counts = dir / "counts";
    tarn_test::ChildResult run = tarn_test::run_in_child([&] {
        if (chdir(dir.path().c_str()) != 0) _exit(3);
        setenv("TMPDIR", dir.path().c_str(), 1);
        char arg0[] = "tarn-explain", arg1[] = "gram.y";
        char *argv[] = {arg0, arg1, nullptr};
        getargs(2, argv);
        open_files();
        reader();
        lr0();
        lalr();
        make_parser();
        FILE *f = fopen(result.c_str(), "w");
        explain_conflicts(f, opts);
        fclose(f);
        tarn_test::write_file(counts, std::to_string(SRtotal) + " " + std::to_string(RRtotal));
    });
    Explained e;
    e.status = run.returned ? 0 : run.status;
    e.err = run.err;
    if (tarn_test::file_exists(result)) e.out = tarn_test::read_file(result);
    if (tarn_test::file_exists(counts)) {
        std::istringstream in(tarn_test::read_file(counts));
        in >> e.sr >> e.rr;
    }
    return e;
}

}  // namespace explain_test

#endif
