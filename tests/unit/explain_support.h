// Test support for the conflict explainer: runs the reader, the automaton,
// the parse actions and the explainer on a grammar text in a forked child and
// brings back what the explainer wrote, with the conflict counts.
#ifndef TARN_EXPLAIN_SUPPORT_H
#define TARN_EXPLAIN_SUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "explain.h"
#include "lalr.h"
#include "main.h"
#include "mkpar.h"
#include "reader.h"
#include "tarn_test.h"

namespace explain_test {

// A rule as the packed grammar has it: internal number, left side, right side.
struct Rule {
    int number;
    std::string lhs;
    std::vector<std::string> rhs;
};

struct Explained {
    int status = -1;
    std::string out;  // what the explainer wrote
    std::string err;  // the child's standard error
    int sr = 0, rr = 0;
    std::vector<Rule> rules;                               // rules 2 .. nrules-1
    std::vector<int> conflicts;                            // by state: counted conflicts
    std::vector<std::map<std::string, int>> gotos;         // by state: symbol -> state
};

// Tables of the tool's run, written by the child as lines of words:
// "R number lhs rhs...", "C state conflicts", "G state symbol target" and
// "T sr rr".
inline std::string dump_run() {
    std::ostringstream o;
    for (int r = 2; r < nrules; r++) {
        o << "R " << r << ' ' << symbol_name[rlhs[r]];
        for (int i = rrhs[r]; ritem[i] >= 0; i++) o << ' ' << symbol_name[ritem[i]];
        o << '\n';
    }
    for (int s = 0; s < nstates; s++) {
        o << "C " << s << ' ' << SRconflicts[s] + RRconflicts[s] << '\n';
        if (shift_table[s] != nullptr)
            for (int i = 0; i < shift_table[s]->nshifts; i++) {
                int to = shift_table[s]->shift[i];
                o << "G " << s << ' ' << symbol_name[accessing_symbol[to]] << ' ' << to << '\n';
            }
    }
    o << "T " << SRtotal << ' ' << RRtotal << '\n';
    return o.str();
}

inline void parse_run(const std::string &text, Explained &e) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string tag;
        l >> tag;
        if (tag == "R") {
            Rule r;
            l >> r.number >> r.lhs;
            for (std::string w; l >> w;) r.rhs.push_back(w);
            e.rules.push_back(r);
        } else if (tag == "C") {
            int s, n;
            l >> s >> n;
            e.conflicts.resize(s + 1);
            e.conflicts[s] = n;
        } else if (tag == "G") {
            int s, to;
            std::string sym;
            l >> s >> sym >> to;
            if (static_cast<int>(e.gotos.size()) <= s) e.gotos.resize(s + 1);
            e.gotos[s][sym] = to;
        } else if (tag == "T") {
            l >> e.sr >> e.rr;
        }
    }
}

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
        tarn_test::write_file(counts, dump_run());
    });
    Explained e;
    e.status = run.returned ? 0 : run.status;
    e.err = run.err;
    if (tarn_test::file_exists(result)) e.out = tarn_test::read_file(result);
    if (tarn_test::file_exists(counts)) parse_run(tarn_test::read_file(counts), e);
    return e;
}

}  // namespace explain_test

#endif
