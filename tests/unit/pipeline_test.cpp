// Two grammars through the phases from the reader to the table packing in one
// process, interleaved: each phase runs on both before the next starts, and
// each grammar's values must equal what a process that reads only that
// grammar makes.  A phase that kept something of its last run, or a value
// that points into another's storage, shows as a difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "automaton_support.h"
#include "files.h"
#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "settings.h"
#include "skeleton.h"
#include "tables.h"

namespace {

// Precedence, and one shift/reduce conflict (the dangling ELSE) that the
// grammar expects.
const char *const kCalc =
    "%token NUM IF THEN ELSE\n"
    "%left '+' '-'\n"
    "%left '*'\n"
    "%expect 1\n"
    "%%\n"
    "stmt : IF expr THEN stmt\n"
    "     | IF expr THEN stmt ELSE stmt\n"
    "     | expr\n"
    "     ;\n"
    "expr : expr '+' expr { $$ = $1 + $3; }\n"
    "     | expr '-' expr\n"
    "     | expr '*' expr\n"
    "     | NUM\n"
    "     ;\n";

// More tokens than one word of a token set holds, an empty rule, a
// reduce/reduce conflict and a rule that is never reduced.
std::string wide_grammar() {
    std::string text = "%token";
    for (int i = 1; i <= 40; i++) text += " T" + std::to_string(i);
    text +=
        "\n%%\n"
        "list : | list item ;\n"
        "item : T1 a | T2 b | T35 T36 | T40 | x T5 | y T5 ;\n"
        "a : T3 | c ;\n"
        "b : T3 | c ;\n"
        "c : T4 ;\n"
        "x : T6 ;\n"
        "y : T6 ;\n";
    return text;
}

template <typename T>
void put(std::ostream &o, const char *name, const std::vector<T> &v) {
    o << name;
    for (const T &x : v) o << ' ' << static_cast<long>(x);
    o << '\n';
}

std::string describe(const ::Grammar &g) {
    std::ostringstream o;
    o << "counts " << g.nsyms << ' ' << g.ntokens << ' ' << g.nvars << ' ' << g.start_symbol << ' '
      << g.nrules << ' ' << g.nitems << '\n';
    o << "names";
    for (int i = 0; i < g.nsyms; i++) o << ' ' << g.symbol_name.at(i);
    o << '\n';
    put(o, "value", g.symbol_value);
    put(o, "prec", g.symbol_prec);
    put(o, "assoc", g.symbol_assoc);
    put(o, "ritem", g.ritem);
    put(o, "rlhs", g.rlhs);
    put(o, "rrhs", g.rrhs);
    put(o, "rprec", g.rprec);
    put(o, "rassoc", g.rassoc);
    put(o, "rule_line", g.rule_line);
    o << "expect " << g.expect_sr << ' ' << g.expect_rr << ' ' << g.expect_sr_line << ' '
      << g.expect_rr_line << '\n';
    return o.str();
}

std::string describe(const ::Grammar &g, const ::Automaton &a, const Lookaheads &la) {
    automaton_test::Automaton p = automaton_test::plain(g, a, &la);
    std::ostringstream o;
    o << "tokensetsize " << la.tokensetsize << '\n';
    put(o, "nullable", p.nullable);
    for (size_t s = 0; s < p.states.size(); s++) {
        const automaton_test::State &st = p.states[s];
        o << "state " << s << " on " << st.symbol << '\n';
        put(o, " kernel", st.kernel);
        put(o, " shifts", st.shifts);
        put(o, " reduces", st.rules);
        for (const std::set<int> &l : st.lookahead)
            put(o, " lookahead", std::vector<int>(l.begin(), l.end()));
    }
    put(o, "goto_map", p.goto_map);
    put(o, "from", p.goto_from);
    put(o, "to", p.goto_to);
    return o.str();
}

std::string describe(const ::Automaton &a, const Actions &act) {
    std::ostringstream o;
    o << "final " << act.final_state << " totals " << act.SRtotal << ' ' << act.RRtotal
      << " unused " << act.nunused << '\n';
    for (int s = 0; s < a.nstates; s++) {
        o << "state " << s << " sr " << act.SRconflicts.at(s) << " rr " << act.RRconflicts.at(s)
          << " default " << act.defred.at(s) << ':';
        for (const action *p = act.begin(s); p != act.end(s); ++p)
            o << ' ' << p->symbol << (p->action_code == 1 ? 's' : 'r') << p->number << '/'
              << int(p->suppressed);
        o << '\n';
    }
    put(o, "rules_used", act.rules_used);
    return o.str();
}

std::string describe(const Tables &t) {
    std::ostringstream o;
    o << "tables " << t.nstates << " maxtable " << t.maxtable << " lowzero " << t.lowzero
      << " high " << t.high << '\n';
    put(o, "dgoto", t.dgoto);
    put(o, "base", t.base);
    // Only 0 .. high are written out.
    int used = t.high + 1;
    if (used < 0 || used > static_cast<int>(t.table.size()) ||
        used > static_cast<int>(t.check.size()))
        return o.str() + "high past the table\n";
    put(o, "table", std::vector<short>(t.table.begin(), t.table.begin() + used));
    put(o, "check", std::vector<short>(t.check.begin(), t.check.begin() + used));
    for (const table_type_entry &e : t.packed_types) o << e.name << ' ' << e.type << '\n';
    put(o, "state_symbols", t.state_symbols);
    return o.str();
}

// Where two descriptions part: empty when they are equal, else the first
// line that differs in each, so that a failure stays readable.
std::string first_difference(const std::string &got, const std::string &want) {
    std::istringstream a(got), b(want);
    std::string la, lb;
    for (int n = 1;; n++) {
        bool more_a = static_cast<bool>(std::getline(a, la));
        bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) return "";
        if (!more_a) la = "(end)";
        if (!more_b) lb = "(end)";
        if (la != lb)
            return "line " + std::to_string(n) + ": got \"" + la + "\", alone \"" + lb + "\"";
    }
}

// One grammar's values, made phase by phase.
struct GrammarRun {
    std::string name;
    std::string text;
    ::Grammar g;
    ::Automaton a;
    Lookaheads la;
    Actions act;
    Tables tables;
    std::string err;  // what the phases printed

    GrammarRun(std::string n, std::string t) : name(std::move(n)), text(std::move(t)) {}

    // Runs one phase with its diagnostics added to err; one that ends the run
    // is a failure of the test.
    void phase(const std::function<void()> &fn) {
        automaton_test::Captured c = automaton_test::capture(fn);
        err += c.err;
        if (c.ended)
            throw std::runtime_error(name + ": the run ended with status " +
                                     std::to_string(c.status) + ":\n" + err);
    }

    // The reader takes its grammar from input_file and copies text to the
    // work files; each read gets fresh streams, closed again after it.
    void read() {
        const char *file = input_file_name;
        input_file_name = name.c_str();
        input_file = tmpfile();
        fputs(text.c_str(), input_file);
        rewind(input_file);
        action_file = tmpfile();
        text_file = tmpfile();
        union_file = tmpfile();
        FILE *code_stream = tmpfile();
        CodeWriter code{code_stream, code_stream};
        auto close_all = [&] {
            for (FILE **f : {&input_file, &action_file, &text_file, &union_file}) {
                fclose(*f);
                *f = nullptr;
            }
            fclose(code_stream);
            input_file_name = file;
        };
        try {
            phase([&] { g = reader(code); });
        } catch (...) {
            close_all();
            throw;
        }
        close_all();
    }
    void automaton() { phase([&] { a = lr0(g); }); }
    void lookaheads() { phase([&] { la = lalr(g, a); }); }
    void actions() {
        phase([&] {
            act = make_parser(g, a, la);
            check_expected_conflicts(g, act);
        });
    }
    void pack() { phase([&] { tables = pack_tables(g, la, act); }); }

    std::string values() const {
        return describe(g) + describe(g, a, la) + describe(a, act) + describe(tables) +
               "stderr:\n" + err;
    }
};

// The values of one grammar run on its own, in a child forked before this
// process reads either grammar.
std::string alone(const std::string &name, const std::string &text) {
    automaton_test::ChildResult r = automaton_test::in_child([&] {
        GrammarRun run(name, text);
        run.read();
        run.automaton();
        run.lookaheads();
        run.actions();
        run.pack();
        return run.values();
    });
    if (r.status != 0)
        throw std::runtime_error(name + " alone: status " + std::to_string(r.status) + "\n" +
                                 r.err);
    return r.out;
}

// A phase that leaks into its next run shows only on the grammar run second,
// so the two instances take the grammars in opposite orders: each phase
// alternates which grammar goes first, and the one that goes first in
// reading is also the one released before the other is checked.
class Pipeline : public ::testing::TestWithParam<bool> {};

TEST_P(Pipeline, TwoGrammarsInOneProcessAreIndependent) {
    myname = "tarn";
    const std::string want_calc = alone("calc.y", kCalc);
    const std::string want_wide = alone("wide.y", wide_grammar());
    ASSERT_NE(want_calc, want_wide);

    auto calc = std::make_unique<GrammarRun>("calc.y", kCalc);
    auto wide = std::make_unique<GrammarRun>("wide.y", wide_grammar());
    std::unique_ptr<GrammarRun> *first = GetParam() ? &calc : &wide;
    std::unique_ptr<GrammarRun> *second = GetParam() ? &wide : &calc;
    auto both = [&](void (GrammarRun::*phase)()) {
        ((**first).*phase)();
        ((**second).*phase)();
        std::swap(first, second);
    };
    both(&GrammarRun::read);
    both(&GrammarRun::automaton);
    both(&GrammarRun::lookaheads);
    both(&GrammarRun::actions);
    both(&GrammarRun::pack);

    // Anchors: the runs did what the grammars ask for.
    EXPECT_EQ(calc->act.SRtotal, 1);
    EXPECT_EQ(calc->act.RRtotal, 0);
    EXPECT_EQ(calc->la.tokensetsize, 1);
    EXPECT_EQ(calc->err, "");
    EXPECT_EQ(wide->act.SRtotal, 0);
    EXPECT_EQ(wide->act.RRtotal, 1);
    EXPECT_EQ(wide->act.nunused, 1);
    EXPECT_EQ(wide->la.tokensetsize, 2);
    EXPECT_EQ(wide->err, "tarn: 1 rule never reduced\ntarn: 1 reduce/reduce conflict.\n");

    // The grammar read first is checked and released first: the other one's
    // values must not lean on its storage.
    std::unique_ptr<GrammarRun> &early = GetParam() ? calc : wide;
    std::unique_ptr<GrammarRun> &late = GetParam() ? wide : calc;
    const std::string &want_early = GetParam() ? want_calc : want_wide;
    const std::string &want_late = GetParam() ? want_wide : want_calc;
    EXPECT_EQ(first_difference(early->values(), want_early), "") << early->name;
    early.reset();
    EXPECT_EQ(first_difference(late->values(), want_late), "") << late->name;
}

INSTANTIATE_TEST_SUITE_P(Orders, Pipeline, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "CalcFirst" : "WideFirst");
                         });

}  // namespace
