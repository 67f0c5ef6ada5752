// Test support for the conflict explainer: reads a grammar text and runs the
// automaton and the parse actions on it in this process, keeping their
// values, then runs the explainer on those values and brings back what it
// wrote to its stream and to standard error, with the rules, the conflict
// counts and the transitions of the run.
#ifndef TARN_EXPLAIN_SUPPORT_H
#define TARN_EXPLAIN_SUPPORT_H

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "explain.h"
#include "files.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "settings.h"
#include "skeleton.h"
#include "stderr_capture.h"
#include "tarn_test.h"

namespace explain_test {

// A rule as the packed grammar has it: internal number, left side, right side.
struct Rule {
    int number;
    std::string lhs;
    std::vector<std::string> rhs;
};

struct Explained {
    int status = -1;  // 0, or the status of the diagnostic that ended the run
    std::string out;  // what the explainer wrote
    std::string err;  // standard error meanwhile
    int sr = 0, rr = 0;
    std::vector<Rule> rules;                               // rules 2 .. nrules-1
    std::vector<int> conflicts;                            // by state: counted conflicts
    std::vector<std::map<std::string, int>> gotos;         // by state: symbol -> state
};

// The values of the phases the explainer reads, for one grammar.
struct Built {
    Grammar g;
    Automaton a;
    Lookaheads la;
    Actions actions;
};

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

inline File open_file(const std::string &path, const char *mode) {
    File f(fopen(path.c_str(), mode), fclose);
    if (f == nullptr) throw std::runtime_error("cannot open " + path);
    return f;
}

// The settings a run reads (the program's and the grammar's name) and the
// streams of files.h the reader uses, set while the object lives and put
// back afterwards, so that no stream closed here stays in use.
class RunScope {
public:
    RunScope(FILE *grammar, FILE *sink)
        : myname_(myname), input_file_name_(input_file_name), input_file_(input_file),
          text_file_(text_file), action_file_(action_file), union_file_(union_file) {
        myname = "tarn-explain";
        input_file_name = "gram.y";
        input_file = grammar;
        text_file = action_file = union_file = sink;
    }
    ~RunScope() {
        myname = myname_;
        input_file_name = input_file_name_;
        input_file = input_file_;
        text_file = text_file_;
        action_file = action_file_;
        union_file = union_file_;
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    const char *myname_, *input_file_name_;
    FILE *input_file_, *text_file_, *action_file_, *union_file_;
};

// Reads `grammar` (written to gram.y in `dir`) with the work files and the
// code on the null device, and runs the phases up to the parse actions.  A
// diagnostic that ends the run comes out as run_ended.
inline Built build(const tarn_test::TempDir &dir, const std::string &grammar) {
    tarn_test::write_file(dir / "gram.y", grammar);
    File in = open_file(dir / "gram.y", "r");
    File sink = open_file("/dev/null", "w");
    RunScope scope(in.get(), sink.get());
    CodeWriter code{sink.get(), sink.get()};
    Built b{reader(code), {}, {}, {}};
    b.a = lr0(b.g);
    b.la = lalr(b.g, b.a);
    b.actions = make_parser(b.g, b.a, b.la);
    return b;
}

// The explainer's text for built values, and the tables of the run by name.
inline Explained explain_built(const Built &b, const explain_options &opts = {}) {
    Explained e;
    File out(tmpfile(), fclose);
    if (out == nullptr) throw std::runtime_error("cannot make a temporary file");
    {
        RunScope scope(nullptr, nullptr);
        explain_conflicts(out.get(), opts, b.g, b.a, b.la, b.actions);
    }
    fflush(out.get());
    rewind(out.get());
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, out.get())) > 0;) e.out.append(chunk, n);

    const Grammar &g = b.g;
    for (int r = 2; r < g.nrules; r++) {
        Rule rule{r, g.symbol_name[g.rlhs[r]], {}};
        for (int i = g.rrhs[r]; g.ritem[i] >= 0; i++) rule.rhs.push_back(g.symbol_name[g.ritem[i]]);
        e.rules.push_back(rule);
    }
    e.conflicts.assign(b.a.nstates, 0);
    e.gotos.assign(b.a.nstates, {});
    for (int s = 0; s < b.a.nstates; s++) {
        e.conflicts[s] = b.actions.SRconflicts[s] + b.actions.RRconflicts[s];
        if (const shifts *sp = b.a.shift_table[s])
            for (int i = 0; i < sp->nshifts; i++) {
                int to = sp->shift[i];
                e.gotos[s][g.symbol_name[b.a.accessing_symbol[to]]] = to;
            }
    }
    e.sr = b.actions.SRtotal;
    e.rr = b.actions.RRtotal;
    e.status = 0;
    return e;
}

// The whole run on `grammar`, its standard error kept in `err`.
inline Explained explain(const std::string &grammar, const explain_options &opts = {}) {
    tarn_test::TempDir dir;
    Explained e;
    tarn_test::Captured c = tarn_test::capture([&] {
        Built b = build(dir, grammar);
        e = explain_built(b, opts);
    });
    if (c.ended) e.status = c.status;
    e.err = c.err;
    return e;
}

}  // namespace explain_test

#endif
