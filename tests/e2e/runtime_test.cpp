// The parser runtime a grammar opts into: locations, destructors and parse
// and lex parameters.  The grammars are in tests/e2e/runtime; each is
// generated, compiled with the system's compilers and run on inputs whose
// outcome is worked out by hand from the grammar.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

struct Case {
    std::string input;
    std::string expected;
};

void check_runs(const TempDir &dir, const std::string &program, const std::vector<Case> &cases,
                const std::string &context) {
    for (const Case &c : cases) {
        ProgramOutput r = run_checked(dir, program, c.input);
        EXPECT_EQ(r.out, c.expected) << context << ", input: " << c.input;
        EXPECT_EQ(r.err, "") << context << ", input: " << c.input;
        EXPECT_EQ(r.status, 0) << context << ", input: " << c.input;
    }
}

// ---------------------------------------------------------------------------
// Locations (locations.y): spans of tokens across lines, a rule's default
// span, empty rules, an embedded action, the offending token of a syntax
// error; with the default location type and with one of the user's own.

const std::vector<Case> location_cases = {
    // The expression runs from line 1 into line 2; its span is made by the
    // default rule from the spans of its parts.
    {"x = 1 +\n  (2);\n7;\ny !\nz = ;\n",
     "assign 1.1-2.7\nname 1.1-1.2\nexpr 1.5-2.6\n"
     // opt is empty: the empty span at the end of prog, the symbol before
     // it, which ends with the ';' of line 2.
     "empty 2.7-2.7\nopt 2.7-2.7\nnum 3.1-3.2\n"
     // Inside the embedded action @$ is its own (empty) span and @0 the
     // symbol before the rule; after it, the action is $2 of the rule.
     "mid 4.2-4.2\nmid.before 1.1-3.3\nmid.name 4.1-4.2\n"
     "bang 4.3-4.4\nmid.value 4.2-4.2\nwhole 4.1-4.4\n"
     // yyerror gets the offending ';'; the error token takes its place.
     "syntax error 5.5-5.6\nrecovered 5.5-5.6\nresult 0\n"},
    // Before the first token: the empty rules at the start take the place
    // the lexer was given before the parse.
    {"  5;", "empty 1.1-1.1\nopt 1.1-1.1\nnum 1.3-1.4\nresult 0\n"},
    {"\n\n   a\n  =\n 12\n ;", "assign 3.4-6.3\nname 3.4-3.5\nexpr 5.2-5.4\nresult 0\n"},
    {"a = (1 + 2 + 3) + 4;\nb = ((5));\n",
     "assign 1.1-1.21\nname 1.1-1.2\nexpr 1.5-1.20\n"
     "assign 2.1-2.11\nname 2.1-2.2\nexpr 2.5-2.10\nresult 0\n"},
    // Below the rule: @0 is the symbol just before tail, @-1 the one before
    // that, numbered as $0 and $-1.
    {"1;\n< ab\n  cd ;",
     "empty 1.1-1.1\nopt 1.1-1.1\nnum 1.1-1.2\n"
     "tail.0 2.3-2.5\ntail.-1 2.1-2.2\ntail 3.3-3.5\nresult 0\n"},
    // An error at the end of the input is reported at the last token read.
    {"a = 1\n+", "syntax error 2.1-2.2\nresult 1\n"},
};

using LocationParam = std::tuple<std::string, bool>;

class Locations : public ::testing::TestWithParam<LocationParam> {};

TEST_P(Locations, ReportTheSpans) {
    const std::string &cxx = std::get<0>(GetParam());
    const bool user_type = std::get<1>(GetParam());
    TempDir dir;
    copy_in(dir, "locations.y");
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"locations.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra " + sanitizers(cxx) +
                                             (user_type ? " -DUSER_LTYPE" : "") +
                                             " -I. -o parser -x c++ y.tab.c"));
    check_runs(dir, "parser", location_cases, cxx + (user_type ? ", user YYLTYPE" : ""));
}

INSTANTIATE_TEST_SUITE_P(Compilers, Locations,
                         ::testing::Combine(::testing::ValuesIn(distinct_compilers()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LocationParam> &info) {
                             return compiler_label(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_user_type" : "_default_type");
                         });

// ---------------------------------------------------------------------------
// Destructors (owned.y): every value is a heap object counted in a book.
// Each run ends with the number of values made, those still alive (left)
// and those given up twice, and "start kept" when the start symbol's value
// was still alive for the caller to take; the leak checker fails a run that
// loses one.
// The stack holds nine entries: "( ( ( a b" overflows on the shift of b,
// "( ( ( (" on the goto of the fourth mark, after its action made a value.

const std::vector<Case> destructor_cases = {
    // A normal end leaves the start symbol's value to the caller.
    {"a ; b ;", "result 0, made 6, left 0, twice 0, start kept\n"},
    {"", "result 0, made 2, left 0, twice 0, start kept\n"},
    // Recovery pops group and mark, then shifts the error token.
    {"( a b ; c ;", "error: syntax error\nresult 0, made 9, left 0, twice 0, start kept\n"},
    // Recovery pops the word a, then discards the tokens a and b.
    {"a a b ; c ;", "error: syntax error\nresult 0, made 9, left 0, twice 0, start kept\n"},
    // The error token is shifted at once, without popping.
    {"a ; ( a b c d ) ; e ;",
     "error: syntax error\nresult 0, made 14, left 0, twice 0, start kept\n"},
    // At the end of the input recovery gives up: the stack is destroyed.
    {"( a b", "error: syntax error\nresult 1, made 4, left 0, twice 0\n"},
    {"a ; ( ( b", "error: syntax error\nresult 1, made 6, left 0, twice 0\n"},
    // No state below the offending ')' shifts the error token: recovery
    // pops everything and gives up with the ')' still the lookahead.
    {"a ; )", "error: syntax error\nresult 1, made 3, left 0, twice 0\n"},
    // YYABORT and YYACCEPT in an action that was given a word and reads the
    // word after it: that lookahead and the stack below are destroyed, the
    // word handed to the action is not.
    {"a ; b ABORT c ;", "result 1, made 5, left 0, twice 0\n"},
    {"a ; b ACCEPT c ;", "result 0, made 5, left 0, twice 0\n"},
    {"( a ACCEPT", "error: syntax error\nresult 1, made 3, left 0, twice 0\n"},
    {"a ABORT ABORT b ACCEPT ACCEPT", "result 0, made 6, left 0, twice 0, start kept\n"},
    // YYERROR in an action that consumed its word: recovery starts below
    // the rule's right side.
    {"a ? ; b ;", "result 0, made 7, left 0, twice 0, start kept\n"},
    {"( a ) c ? d ;", "result 0, made 9, left 0, twice 0, start kept\n"},
    // Stack overflow on a shift and on a goto, and the deepest that fits.
    {"( ( ( a b ) ) )", "error: tarn stack overflow\nresult 1, made 6, left 0, twice 0\n"},
    {"( ( ( ( a ) ) ) )", "error: tarn stack overflow\nresult 1, made 5, left 0, twice 0\n"},
    {"( ( a ) )", "result 0, made 6, left 0, twice 0, start kept\n"},
};

class Destructors : public ::testing::TestWithParam<std::string> {};

TEST_P(Destructors, DestroyEveryDiscardedValueOnce) {
    const std::string &cxx = GetParam();
    TempDir dir;
    copy_in(dir, "owned.y");
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"owned.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra " + sanitizers(cxx) +
                                             " -DYYSTACKSIZE=9 -I. -o parser -x c++ y.tab.c"));
    check_runs(dir, "parser", destructor_cases, cxx);
}

INSTANTIATE_TEST_SUITE_P(Compilers, Destructors, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

// The same runs on growing stacks held to the same nine slots: the limit
// ends a parse where the fixed stack did, on a shift and on a goto, with
// every value destroyed once.
TEST_P(Destructors, DestroyEveryValueOnceAtTheGrowingLimit) {
    const std::string &cxx = GetParam();
    TempDir dir;
    write_file(dir / "owned.y", "%define api.stack growing\n" + read_file(runtime_dir() + "/owned.y"));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"owned.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra " + sanitizers(cxx) +
                                             " -DOWNED_MAX_DEPTH=9 -I. -o parser -x c++ y.tab.c"));
    check_runs(dir, "parser", destructor_cases, cxx);
}

// ---------------------------------------------------------------------------
// Growing stacks (growing.y, growing_main.cpp): one program runs every case
// and prints a line per parse.  With a limit of N slots, ( nested d deep
// needs d + 3 of them (the state below the input, the d openings, a and the
// last closing); [ nested d deep needs 2d + 3, and its d-th mark is pushed
// by a goto.  The ledger's objects are the values: every token's, and every
// mark's; none is left or dropped twice on any way out.  The span of a whole
// input comes from the locations of its first and last tokens, which have
// been moved by every growth of the stacks.

const char *const growing_expected =
    "million: result 0 [] 1-2000001, made 0, left 0, twice 0\n"
    "million brackets: result 0 [] 1-2000001, made 0, left 0, twice 0\n"
    "after: result 0 [] 1-7, made 7, left 0, twice 0\n"
    // 1000 slots: at the edge, on a shift and on a goto.
    "shift fits: result 0 [] 1-1995, made 1995, left 0, twice 0\n"
    "shift over: result 1 [tarn stack overflow], made 1000, left 0, twice 0\n"
    "goto fits: result 0 [] 1-997, made 1495, left 0, twice 0\n"
    "goto shift over: result 1 [tarn stack overflow], made 1000, left 0, twice 0\n"
    "goto over: result 1 [tarn stack overflow], made 1000, left 0, twice 0\n"
    // The same object after a syntax error and after the overflows, and
    // with a limit lowered below the stacks it has grown.
    "error: result 1 [syntax error], made 4, left 0, twice 0\n"
    "again: result 0 [] 1-5, made 5, left 0, twice 0\n"
    "lowered fits: result 0 [] 1-595, made 595, left 0, twice 0\n"
    "lowered over: result 1 [tarn stack overflow], made 300, left 0, twice 0\n"
    // Two parsers, 500 and 5000 slots, used in turn.
    "small 600: result 1 [tarn stack overflow], made 500, left 0, twice 0\n"
    "large 600: result 0 [] 1-1201, made 1201, left 0, twice 0\n"
    "small 400: result 0 [] 1-801, made 801, left 0, twice 0\n"
    "large 4000: result 0 [] 1-8001, made 8001, left 0, twice 0\n"
    "small 4000: result 1 [tarn stack overflow], made 500, left 0, twice 0\n"
    // A move takes the limit (300) along; the parser moved from is empty
    // but parses again, with its own limit.
    "before move: result 0 [] 1-501, made 501, left 0, twice 0\n"
    "moved limit: result 1 [tarn stack overflow], made 300, left 0, twice 0\n"
    "moved from: result 0 [] 1-501, made 501, left 0, twice 0\n"
    "other: result 0 [] 1-1001, made 1001, left 0, twice 0\n"
    "assigned limit: result 1 [tarn stack overflow], made 300, left 0, twice 0\n"
    "assigned from: result 1 [tarn stack overflow], made 300, left 0, twice 0\n";

class GrowingStacks : public ::testing::TestWithParam<std::string> {};

TEST_P(GrowingStacks, GrowToTheLimitOfEachParser) {
    const std::string &cxx = GetParam();
    TempDir dir;
    for (const char *f : {"growing.y", "growing_main.cpp", "ledger.h"}) copy_in(dir, f);
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-d", "growing.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra " + sanitizers(cxx) +
                                             " -I. -o parser -x c++ y.tab.c -x c++ growing_main.cpp"));
    ProgramOutput r = run_checked(dir, "parser", "");
    EXPECT_EQ(r.out, growing_expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Compilers, GrowingStacks, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

// chosen.y: which destructor runs, printed with the value's place.  A
// symbol's own destructor comes before its tag's, <*> takes the tagged
// symbols left over, <> the untagged ones: tokens, literals and the start
// symbol, which is destroyed when popped but not at a normal end.

const std::vector<Case> choice_cases = {
    // Giving up at the end: recovery pops down to the state that shifts
    // the error token, then the rest of the stack goes.
    {"1 + x ( 2 3 ) 9!",
     "syntax error at 17\nown 9 at 15\nn 5 at 7\nplain at 5-6\nstar + at 3\nn 1 at 1\n"
     "plain at 1-1\nresult 1\n"},
    {"1 - w ( 4",
     "syntax error at 10\nn 4 at 9\nplain at 7-8\nplain at 5-6\nstar - at 3\nn 1 at 1\n"
     "plain at 1-1\nresult 1\n"},
    // The lookahead y is discarded after the error token is shifted; the
    // numbers of the pair are handed to its action.
    {"1 + x y ; 2 - z ( 1 1 ) 3! ;",
     "syntax error at 7\nplain at 5-6\nstar + at 3\nn 1 at 1\nplain at 7-8\n"
     "recovered at 7-10\nresult 0\n"},
    // The second error comes before three tokens were shifted: no message,
    // but the number is popped all the same.
    {"1 + x ( 2 3 ) 9! ; ; 5 ;",
     "syntax error at 20\nrecovered at 20-21\nn 5 at 22\nrecovered at 24-25\nresult 0\n"},
};

TEST(DestructorChoice, OwnThenTagThenDefault) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    copy_in(dir, "chosen.y");
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"chosen.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++11 -Wall -Wextra " + sanitizers(cxx) +
                                             " -I. -o parser -x c++ y.tab.c"));
    check_runs(dir, "parser", choice_cases, cxx);
}

// A nonterminal's code in the destructor dispatch lies above the highest
// token code: with a token of code 32700, the hundredth nonterminal's code
// passes 32767, and the state table of symbols must hold it without
// wrapping, or recovery pops the value without its destructor.
std::string high_codes_grammar() {
    std::string g =
        "%{\n#include <stdio.h>\n#define YYSTYPE int\nstatic int yylex();\n"
        "static void yyerror(const char *m) { printf(\"%s\\n\", m); }\n%}\n"
        "%token BIG 32700\n";
    const int n = 120;
    for (int i = 0; i < n; ++i) g += "%token T" + std::to_string(i) + "\n";
    g += "%destructor { printf(\"drop %d\\n\", $$); }";
    for (int i = 0; i < n; ++i) g += " n" + std::to_string(i);
    g += "\n%%\n"
         "list : | list item | list error ';' ;\nitem : BIG";
    for (int i = 0; i < n; ++i) g += "\n  | n" + std::to_string(i) + " ';'";
    g += " ;\n";
    for (int i = 0; i < n; ++i)
        g += "n" + std::to_string(i) + " : T" + std::to_string(i) + " { $$ = " +
             std::to_string(i) + "; } ;\n";
    g += "%%\nstatic const int tokens[] = {T110, 'x', ';', T5, 0, T119, 0};\n"
         "static int at;\n"
         "static int yylex() { return tokens[at++]; }\n"
         "int main() {\n"
         "    for (int parse = 0; parse < 2; ++parse) {\n"
         "        yyParser p;\n"
         "        printf(\"result %d\\n\", p.yyparse());\n"
         "    }\n"
         "}\n";
    return g;
}

TEST(DestructorChoice, NonterminalCodesPastSixteenBits) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    write_file(dir / "high.y", high_codes_grammar());
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"high.y"}));
    EXPECT_NE(read_file(dir / "y.tab.c").find("static const int yystos[] = {"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -Wconversion " +
                                             sanitizers(cxx) + " -I. -o parser -x c++ y.tab.c"));
    // n110 waits for its ';' when 'x' comes: recovery pops it.  The end
    // comes while n5 waits, within three tokens of that error (no message):
    // n5 is popped and the parse gives up; so does the second at n119.
    check_runs(dir, "parser", {{"", "syntax error\ndrop 110\ndrop 5\nresult 1\n"
                                    "syntax error\ndrop 119\nresult 1\n"}},
               cxx);
}

// ---------------------------------------------------------------------------
// Context objects (sum.y, sum_main.cpp): three parses, each halfway through
// when the next one starts, keep their totals apart and report their errors
// through their own context; once with one parser class, once with two
// prefixes, and once split into table and code files.

const std::string nested_output =
    "A: 1\nA: 2\n"
    "B: 10\n"
    "C: 100\nC: total 100\n"
    "B: peer returns 0\nB: 20\nB: syntax error\nB: 30\nB: total 60\n"
    "A: peer returns 0\nA: 3\nA: total 6\n"
    "A returns 0\n";

struct ContextCase {
    const char *name;
    bool two_prefixes;
    bool split;
};

void PrintTo(const ContextCase &c, std::ostream *os) { *os << c.name; }

class Contexts : public ::testing::TestWithParam<ContextCase> {};

TEST_P(Contexts, KeepInterleavedParsesApart) {
    const ContextCase &c = GetParam();
    const std::string cxx = distinct_compilers().front();
    const std::string cc = cxx + " -std=c++17 -Wall -Wextra " + sanitizers(cxx) + " -I. ";
    TempDir dir;
    for (const char *f : {"sum.y", "sum_main.cpp", "context.h"}) copy_in(dir, f);
    const std::vector<std::string> prefixes =
        c.two_prefixes ? std::vector<std::string>{"aa", "bb"} : std::vector<std::string>{"one"};
    std::string objects;
    for (const std::string &p : prefixes) {
        std::vector<std::string> args{"-b", p, "-p", p, "sum.y"};
        if (c.split) args.insert(args.begin(), "-r");
        ASSERT_NO_FATAL_FAILURE(generate(dir, args));
        ASSERT_NO_FATAL_FAILURE(
            compile(dir, cc + "-DPARSE=parse_" + p + " -c -x c++ " + p + ".tab.c -o " + p + ".o"));
        objects += " " + p + ".o";
        if (!c.split) continue;
        ASSERT_NO_FATAL_FAILURE(compile(
            dir, cc + "-DPARSE=parse_" + p + " -c -x c++ " + p + ".code.c -o " + p + "_code.o"));
        objects += " " + p + "_code.o";
    }
    const std::string a = "parse_" + prefixes.front(), b = "parse_" + prefixes.back();
    ASSERT_NO_FATAL_FAILURE(compile(dir, cc + "-DPARSE_A=" + a + " -DPARSE_B=" + b +
                                             " -o program sum_main.cpp" + objects));
    ProgramOutput r = run_checked(dir, "program", "");
    EXPECT_EQ(r.out, nested_output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, Contexts,
                         ::testing::Values(ContextCase{"one_class", false, false},
                                           ContextCase{"two_prefixes", true, false},
                                           ContextCase{"two_prefixes_split", true, true}),
                         [](const ::testing::TestParamInfo<ContextCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// full.y uses all three with a union, tags, an embedded action, the error
// token and every action macro: its code builds without a warning, with and
// without tracing, split or not, with a prefix or not.  owned.y (destructors
// and a parameter without locations) and sum.y (parameters alone) give the
// other combinations of the generated lines.

using CleanParam = std::tuple<std::string, std::string>;

class WarningFree : public ::testing::TestWithParam<CleanParam> {};

TEST_P(WarningFree, BuildsWithEveryWarningAnError) {
    const std::string &cxx = std::get<0>(GetParam());
    const std::string &standard = std::get<1>(GetParam());
    // A variant's declarations are written above the grammar's own.
    struct Variant {
        const char *grammar;
        std::vector<std::string> options;
        const char *declared = "";
    };
    const char *growing = "%define api.stack growing\n";
    const char *growing_verbose = "%define api.stack growing\n%define parse.error verbose\n";
    std::vector<Variant> variants = {
        {"full.y", {}},     {"full.y", {"-t"}}, {"full.y", {"-p", "xx"}},
        {"full.y", {"-r"}}, {"full.y", {"-r", "-p", "xx", "-t"}},
        {"full.y", {}, growing}, {"full.y", {"-r", "-p", "xx", "-t"}, growing},
        {"full.y", {}, growing_verbose},
    };
    // The other combinations at the oldest and the newest version only.
    if (standard == "c++11" || standard == "c++20")
        variants.insert(variants.end(), {{"owned.y", {}},
                                         {"owned.y", {"-r", "-t"}},
                                         {"owned.y", {"-t"}, growing},
                                         {"owned.y", {"-r", "-t"}, growing_verbose},
                                         {"sum.y", {}},
                                         {"sum.y", {"-r", "-t"}},
                                         {"sum.y", {"-r"}, growing},
                                         {"dialect_calc.y", {}},
                                         {"dialect_calc.y", {"-r", "-t"}}});
    // Every variant in a directory of its own; all compilations at once,
    // each with its own log.
    TempDir dir;
    std::vector<std::string> commands;
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::string sub = "v" + std::to_string(v), at = dir / sub;
        ASSERT_EQ(run_shell("mkdir " + shell_quote(at)), 0);
        write_file(at + "/" + variants[v].grammar,
                   variants[v].declared + read_file(runtime_dir() + "/" + variants[v].grammar));
        write_file(at + "/context.h", read_file(runtime_dir() + "/context.h"));
        std::vector<std::string> args = variants[v].options;
        args.push_back(variants[v].grammar);
        RunResult r = run_tarn_in(at, args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.err, "");
        std::vector<std::string> files{"y.tab.c"};
        // The table file's definitions and the code file's declarations
        // must also agree in one unit.
        if (file_exists(at + "/y.code.c")) {
            write_file(at + "/together.cpp", "#include \"y.tab.c\"\n#include \"y.code.c\"\n");
            files.push_back("y.code.c");
            files.push_back("together.cpp");
        }
        // Tracing both ways: by the generated default and by the other value.
        const bool traced =
            std::find(args.begin(), args.end(), std::string("-t")) != args.end();
        for (const std::string &f : files)
            for (const char *debug : {"", traced ? " -DYYDEBUG=0" : " -DYYDEBUG=1"}) {
                const std::string n = std::to_string(commands.size());
                commands.push_back("cd " + sub + " && " + cxx + " -std=" + standard +
                                   " -Wall -Wextra -pedantic-errors -Werror -Wshadow -Wconversion"
                                   " -O2 -DPARSE=parse" +
                                   debug + " -I. -c -x c++ " + f + " -o " + n + ".o");
            }
    }
    expect_silent_builds(dir, commands);
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, WarningFree,
    ::testing::Combine(::testing::ValuesIn(distinct_compilers()),
                       ::testing::Values("c++11", "c++14", "c++17", "c++20")),
    [](const ::testing::TestParamInfo<CleanParam> &info) {
        return compiler_label(std::get<0>(info.param)) + "_" + std::get<1>(info.param).substr(3);
    });

// ---------------------------------------------------------------------------
// examples/interp: its script runs the sample, whose three mistakes are
// reported by line and column; built with the sanitizers, the statements
// skipped by recovery leak nothing.

const std::string interp_dir = std::string(TARN_SOURCE_DIR) + "/examples/interp";
const std::string interp_out = "Hello, world!\nn is 13\ndone after 14 steps\n";
const std::string interp_err =
    "sample.txt:7:16: cannot add a number and a string\n"
    "sample.txt:8:15: syntax error\n"
    "sample.txt:9:7: undefined variable nobody\n";

TEST(InterpreterExample, ScriptRunsTheSample) {
    TempDir dir;
    std::string out;
    int status = run_shell("(cd " + shell_quote(dir.path()) + " && " + shell_quote(interp_dir + "/run.sh") +
                               " " + shell_quote(TARN_BINARY) + " work 2>stderr.txt)",
                           &out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out, interp_out);
    EXPECT_EQ(read_file(dir / "stderr.txt"), interp_err);
}

class InterpreterBuild : public ::testing::TestWithParam<std::string> {};

TEST_P(InterpreterBuild, ReportsByLineAndColumnWithoutLeaks) {
    const std::string &cxx = GetParam();
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "interp", interp_dir + "/interp.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(
        dir, cxx + " -std=c++11 -Wall -Wextra -pedantic-errors -Werror " + sanitizers(cxx) +
                 " -I. -o interp -x c++ interp.tab.c -x none " + shell_quote(interp_dir + "/main.cpp")));
    write_file(dir / "sample.txt", read_file(interp_dir + "/sample.txt"));
    std::string out;
    int status = run_shell("(cd " + shell_quote(dir.path()) +
                               " && ASAN_OPTIONS=detect_leaks=1 ./interp sample.txt 2>stderr.txt)",
                           &out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out, interp_out);
    EXPECT_EQ(read_file(dir / "stderr.txt"), interp_err);
}

INSTANTIATE_TEST_SUITE_P(Compilers, InterpreterBuild, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

// ---------------------------------------------------------------------------
// Actions that fail every time they run (the values in runtime/ledger.h):
// after YYERROR the parser goes on below the rule as after a syntax error
// there, never runs the action again on the values it freed, and ends,
// reading a token before it discards one.  Without a destructor the tokens
// that recovery discards are left to the program, but none is dropped twice.

std::string ledger_grammar(const std::string &rules, bool destructor) {
    return "%{\n#include \"ledger.h\"\nstatic int yylex();\n"
           "static void yyerror(const char *message) { ledger_error(message); }\n%}\n"
           "%union { Obj *p; }\n%token <p> A C\n" +
           std::string(destructor ? "%destructor { drop($$); } <p>\n" : "") + "%%\n" + rules +
           "%%\nstatic int yylex() { return ledger_lex(\"AC\", A); }\n"
           "int main() { return ledger_main<yyParser>(); }\n";
}

struct FailingCase {
    const char *input;
    const char *with_destructor;
    const char *without_destructor;
};

struct FailingGrammar {
    const char *name;
    const char *rules;
    std::vector<FailingCase> cases;
};

const std::vector<FailingGrammar> failing_grammars = {
    // Recovery shifts error, the rule frees A and fails: below it state 0
    // has no lookahead to discard but C, then the end.
    {"frees_then_fails",
     "x : A error { drop($1); YYERROR; } ;\n",
     {
         {"A C", "error: syntax error\nresult 1, made 2, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 2, left 1, twice 0, stale 0\n"},
         {"A", "error: syntax error\nresult 1, made 1, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 1, left 0, twice 0, stale 0\n"},
         // The second A is shifted after two Cs are discarded; the end of
         // the input is then an error within recovery, not reported.
         {"A C C A", "error: syntax error\nresult 1, made 4, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 4, left 2, twice 0, stale 0\n"},
         {"", "error: syntax error\nresult 1, made 0, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 0, left 0, twice 0, stale 0\n"},
     }},
    // The empty rule fails in the same state each time: with no lookahead
    // left, each failure reads one token and discards it.
    {"empty_rule_fails",
     "x : A error e { drop($1); } ;\ne : { YYERROR; } ;\n",
     {
         {"A C", "error: syntax error\nresult 1, made 2, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 2, left 2, twice 0, stale 0\n"},
         {"A C C A", "error: syntax error\nresult 1, made 4, left 0, twice 0, stale 0\n",
          "error: syntax error\nresult 1, made 4, left 4, twice 0, stale 0\n"},
     }},
};

std::string without_trace(const std::string &out) {
    std::string kept, line;
    std::istringstream lines(out);
    while (std::getline(lines, line))
        if (line.rfind("yydebug: ", 0) != 0) kept += line + "\n";
    return kept;
}

class FailingActions : public ::testing::TestWithParam<std::string> {};

TEST_P(FailingActions, EndWithEveryValueFreedOnce) {
    const std::string &cxx = GetParam();
    for (const FailingGrammar &g : failing_grammars)
        for (bool destructor : {true, false}) {
            const std::string context =
                cxx + ", " + g.name + (destructor ? "" : ", without destructor");
            TempDir dir;
            copy_in(dir, "ledger.h");
            write_file(dir / "gram.y", ledger_grammar(g.rules, destructor));
            ASSERT_NO_FATAL_FAILURE(generate(dir, {"gram.y"})) << context;
            ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra " +
                                                     sanitizers(cxx) +
                                                     " -DYYDEBUG=1 -I. -o parser -x c++ y.tab.c"))
                << context;
            for (const FailingCase &c : g.cases) {
                write_file(dir / "input.txt", c.input);
                std::string out;
                int status = run_shell("cd " + shell_quote(dir.path()) +
                                           " && YYDEBUG=1 ASAN_OPTIONS=detect_leaks=1 timeout 20"
                                           " ./parser < input.txt 2>&1",
                                       &out);
                EXPECT_EQ(status, 0) << context << ", input: " << c.input << "\n" << out;
                EXPECT_EQ(without_trace(out),
                          destructor ? c.with_destructor : c.without_destructor)
                    << context << ", input: " << c.input;
                EXPECT_EQ(trace_fault(out), "") << context << ", input: " << c.input;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Compilers, FailingActions, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

}  // namespace
