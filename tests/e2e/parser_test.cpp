// Generated parsers at work: tarn writes a parser, the system's compilers
// build it (under the address and undefined-behaviour sanitizers where they
// are available) and the program runs on inputs whose outcome is worked out
// by hand from the grammar and the parsing algorithm.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"
#include "wide_grammar.h"

using namespace tarn_test;

namespace {

const std::string source_dir = TARN_SOURCE_DIR;
const std::string calc_dir = source_dir + "/examples/calc";

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` in `dir` with `input` on its standard input, with YYDEBUG
// removed from the environment unless `env` (assignments for env(1)) sets it.
Output run_program(const TempDir &dir, const std::string &program, const std::string &input,
                   const std::string &env = "") {
    write_file(dir / "input.txt", input);
    Output result;
    result.status = run_shell("(cd " + shell_quote(dir.path()) +
                              " && env -u YYDEBUG ASAN_OPTIONS=detect_leaks=0 " + env +
                              " timeout 20 ./" + program +
                              " < input.txt > stdout.txt 2> stderr.txt)");
    result.out = read_file(dir / "stdout.txt");
    result.err = read_file(dir / "stderr.txt");
    return result;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// The lines of a traced run that are not trace lines.
std::string without_trace(const std::string &text) {
    std::string rest;
    for (const auto &l : lines_of(text))
        if (l.rfind("yydebug: ", 0) != 0) rest += l + "\n";
    return rest;
}

bool has_trace(const std::string &text) { return text.find("yydebug: ") != std::string::npos; }

// ---------------------------------------------------------------------------
// The calculator of examples/calc.

struct CalcRun {
    const char *input;
    const char *out;
    const char *err;
    int status;
};

const CalcRun sample_run = {
    nullptr,  // examples/calc/sample.txt
    "7\n9\n-4\n512\nr = 1.5 (was 0)\nr = 6 (was 1.5)\n1\n1\n3\n",
    "calc: line 8: syntax error\ncalc: line 10: division by zero\n",
    0,
};

const std::vector<CalcRun> calc_runs = {
    {"", "", "", 0},
    {"\n\n(((1)))\n", "1\n", "", 0},
    {"10 - 4 - 3\n", "3\n", "", 0},
    {"2 ^ 1 ^ 3\n", "2\n", "", 0},
    {"2 * 3 % 4\n7 % 4 * 2\n", "2\n6\n", "", 0},
    {"-3 - -2\n2 ^ -1\n", "-1\n0.5\n", "", 0},
    {"3 > 2 + 2\n1 + 1 < 3\n", "0\n1\n", "", 0},
    {"q\nq = q + 1\nq = q * 5\nq\n", "0\nq = 1 (was 0)\nq = 5 (was 1)\n5\n", "", 0},
    // The comparisons do not chain.
    {"1 < 2 < 3\n4\n", "4\n", "calc: line 1: syntax error\n", 0},
    // yyerrok in the error rule: the next line's error is reported again.
    {"1 +\n2 +\n3\n", "3\n", "calc: line 1: syntax error\ncalc: line 2: syntax error\n", 0},
    {"1 $ 2\n= 1\n5\n", "5\n", "calc: line 1: syntax error\ncalc: line 2: syntax error\n", 0},
    // The rest of a line after a division by zero is skipped.
    {"8 / 0 + 1\n8 % 0\n5\n", "5\n",
     "calc: line 1: division by zero\ncalc: line 2: division by zero\n", 0},
    // An assignment that fails keeps the old value.
    {"k = 2\nk = 1 / 0\nk\n", "k = 2 (was 0)\n2\n", "calc: line 2: division by zero\n", 0},
    // A last line without its newline cannot be completed: recovery meets
    // the end of the input and gives up.
    {"1 + 1", "", "calc: line 1: syntax error\ncalc: input given up\n", 1},
};

void check_calc(const TempDir &dir, const std::string &program, const std::string &context) {
    Output r = run_program(dir, program, read_file(calc_dir + "/sample.txt"));
    EXPECT_EQ(r.out, sample_run.out) << context << ": sample";
    EXPECT_EQ(r.err, sample_run.err) << context << ": sample";
    EXPECT_EQ(r.status, sample_run.status) << context << ": sample";
    for (const auto &run : calc_runs) {
        Output c = run_program(dir, program, run.input);
        EXPECT_EQ(c.out, run.out) << context << ", input: " << run.input;
        EXPECT_EQ(c.err, run.err) << context << ", input: " << run.input;
        EXPECT_EQ(c.status, run.status) << context << ", input: " << run.input;
    }
}

class Calculator : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(Calculator, EvaluatesTheSampleAndRecovers) {
    const std::string cxx = std::get<0>(GetParam());
    const std::string standard = std::get<1>(GetParam());
    TempDir dir;
    const std::vector<std::string> args{"-b", "calc", calc_dir + "/calc.y"};
    ASSERT_NO_FATAL_FAILURE(generate(dir, args));
    ASSERT_TRUE(file_exists(dir / "calc.tab.c"));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=" + standard + " " + sanitizers(cxx) +
                                             " -I. -o calc -x c++ calc.tab.c " +
                                             shell_quote(calc_dir + "/main.cpp")));
    check_calc(dir, "calc", cxx + " -std=" + standard);
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, Calculator,
    ::testing::Combine(::testing::ValuesIn(distinct_compilers()),
                       ::testing::Values("c++11", "c++17", "c++20")),
    [](const ::testing::TestParamInfo<Calculator::ParamType> &info) {
        std::string s = std::get<1>(info.param);
        return compiler_label(std::get<0>(info.param)) + "_" + s.substr(3);
    });

// The example's own script generates, compiles and runs the sample.
TEST(CalculatorScript, RunsTheSample) {
    TempDir dir;
    std::string out;
    int status = run_shell("(cd " + shell_quote(dir.path()) + " && " + shell_quote(calc_dir + "/run.sh") +
                               " " + shell_quote(TARN_BINARY) + " work 2>stderr.txt)",
                           &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, sample_run.out);
    EXPECT_EQ(read_file(dir / "stderr.txt"), sample_run.err);
}

// %define lr.default-reduction most: the calculator gives the same results,
// errors and recoveries.  A state that also shifts now reduces by its most
// frequent rule on any other lookahead, so an error is found after the
// reductions it makes: "1 + 2 3" reduces 1 + 2 before the 3 is reported.
TEST(CalculatorMostDefaults, RecoversAsWithoutThem) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    write_file(dir / "calc.y",
               "%define lr.default-reduction most\n" + read_file(calc_dir + "/calc.y"));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "calc", "calc.y"}));
    const std::string code = read_file(dir / "calc.tab.c");
    const size_t table = code.find("static const short yydefault[] = {");
    ASSERT_NE(table, std::string::npos);
    // Some state has a default reduction after the lookahead.
    const std::string values = code.substr(table, code.find("};", table) - table);
    EXPECT_NE(values.find_first_of("123456789", values.find('{') + 1), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " " + sanitizers(cxx) +
                                             " -DYYDEBUG=1 -I. -o calc -x c++ calc.tab.c " +
                                             shell_quote(calc_dir + "/main.cpp")));
    check_calc(dir, "calc", "most");

    // The reductions done before the error is reported, with and without.
    write_file(dir / "plain.y", read_file(calc_dir + "/calc.y"));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "plain", "plain.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -DYYDEBUG=1 -I. -o plain -x c++ plain.tab.c " +
                                             shell_quote(calc_dir + "/main.cpp")));
    auto reductions_before_error = [&](const std::string &program) {
        Output r = run_program(dir, program, "1 + 2 3\n", "YYDEBUG=1");
        int n = 0;
        for (const auto &l : lines_of(r.out)) {
            if (l.find("error recovery") != std::string::npos) break;
            if (l.find("reducing by rule") != std::string::npos) ++n;
        }
        EXPECT_NE(r.err.find("syntax error"), std::string::npos) << program;
        return n;
    };
    EXPECT_GT(reductions_before_error("calc"), reductions_before_error("plain"));
}

// ---------------------------------------------------------------------------
// -r: the tables and the code in two files, compiled one by one and linked.
// The calculator must work as from one file; with tracing its trace must be
// that of the one-file parser.

struct SplitCase {
    const char *name;
    std::vector<std::string> tarn_args;  // besides -b calc
    std::string cflags;
    std::string env;                     // for the traced comparison
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class SplitOutput : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitOutput, LinksIntoAWorkingParser) {
    const SplitCase &c = GetParam();
    const std::string cxx = distinct_compilers().front();
    const std::string cc = cxx + " -std=c++17 " + sanitizers(cxx) + " " + c.cflags + " -I. ";
    std::string class_name = "yyParser";
    for (size_t i = 0; i + 1 < c.tarn_args.size(); ++i)
        if (c.tarn_args[i] == "-p") class_name = c.tarn_args[i + 1] + "Parser";
    const std::string driver = " -DyyParser=" + class_name + " " + shell_quote(calc_dir + "/main.cpp");

    std::vector<std::string> args = c.tarn_args;
    args.insert(args.end(), {"-b", "calc", calc_dir + "/calc.y"});
    std::vector<std::string> split_args = args;
    split_args.insert(split_args.begin(), "-r");

    TempDir split;
    ASSERT_NO_FATAL_FAILURE(generate(split, split_args));
    ASSERT_TRUE(file_exists(split / "calc.code.c"));
    ASSERT_NO_FATAL_FAILURE(compile(split, cc + "-c -x c++ calc.tab.c -o tables.o"));
    ASSERT_NO_FATAL_FAILURE(compile(split, cc + "-c -x c++ calc.code.c -o code.o"));
    ASSERT_NO_FATAL_FAILURE(compile(split, cc + "-c" + driver + " -o main.o"));
    ASSERT_NO_FATAL_FAILURE(compile(split, cc + "-o calc tables.o code.o main.o"));
    check_calc(split, "calc", c.name);

    if (c.env.empty()) return;
    TempDir whole;
    ASSERT_NO_FATAL_FAILURE(generate(whole, args));
    ASSERT_NO_FATAL_FAILURE(compile(whole, cc + "-o calc -x c++ calc.tab.c -x none" + driver));
    const std::string input = read_file(calc_dir + "/sample.txt");
    Output traced = run_program(split, "calc", input, c.env);
    Output reference = run_program(whole, "calc", input, c.env);
    EXPECT_TRUE(has_trace(traced.out)) << traced.out;
    EXPECT_EQ(traced.out, reference.out);
    EXPECT_EQ(traced.err, reference.err);
    EXPECT_EQ(without_trace(traced.out), sample_run.out);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SplitOutput,
    ::testing::Values(SplitCase{"plain", {}, "", ""},
                      SplitCase{"prefix", {"-p", "xx"}, "", ""},
                      SplitCase{"traced_by_option", {"-t"}, "", "YYDEBUG=1"},
                      SplitCase{"traced_by_define", {}, "-DYYDEBUG=1", "YYDEBUG=1"},
                      SplitCase{"prefix_traced", {"-p", "xx", "-t"}, "", "YYDEBUG=1"},
                      SplitCase{"prefix_traced_by_define", {"-p", "calc"}, "-DYYDEBUG=1",
                                "YYDEBUG=1"}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Small grammars, each compiled once and run on a table of inputs.
//
// The grammar file is the shared prelude, the case's declarations, the rules
// and the shared driver. The driver's lexer reads blank-separated words: a
// number is the token NUM with its value (when the grammar has NUM), "#n" is
// the raw token code n, a name listed in `tokens` is that token, any other
// word its first character. Actions and yyerror print to the standard
// output, and main ends with a line giving yyparse's result, the error count
// and the number of yylex calls.

const char *const prelude =
    "%{\n"
    "#include <ctype.h>\n"
    "#include <stdio.h>\n"
    "#include <stdlib.h>\n"
    "#include <string.h>\n"
    "int yylex();\n"
    "void yyerror(const char *message);\n"
    "/* Lets main read the error count. */\n"
    "#define private public\n"
    "%s"
    "%}\n";

const char *const driver =
    "static const struct { const char *name; int code; } token_names[] = {\n"
    "%s"
    "    {0, 0}\n"
    "};\n"
    "static yyParser *parser;\n"
    "static int lex_calls;\n"
    "int yylex() {\n"
    "    char word[64];\n"
    "    ++lex_calls;\n"
    "    if (scanf(\"%%63s\", word) != 1) return 0;\n"
    "    if (word[0] == '#') return atoi(word + 1);\n"
    "#ifdef NUM\n"
    "    if (isdigit((unsigned char)word[0])) {\n"
    "        *parser->getLVal() = atoi(word);\n"
    "        return NUM;\n"
    "    }\n"
    "#endif\n"
    "    for (int i = 0; token_names[i].name; ++i)\n"
    "        if (strcmp(word, token_names[i].name) == 0) return token_names[i].code;\n"
    "    return (unsigned char)word[0];\n"
    "}\n"
    "void yyerror(const char *message) { printf(\"error: %%s\\n\", message); }\n"
    "int main() {\n"
    "    yyParser *p = new yyParser;\n"
    "    parser = p;\n"
    "    int result = p->yyparse();\n"
    "    printf(\"result %%d, errors %%d, lex calls %%d\\n\", result, p->yynerrs, lex_calls);\n"
    "    delete p;\n"
    "    return 0;\n"
    "}\n";

std::string format(const char *pattern, const std::string &arg) {
    std::string out;
    for (const char *p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += arg;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

struct Input {
    std::string text;
    std::string expected;  // the whole standard output
    std::string env;       // assignments for env(1)
};

struct GrammarCase {
    const char *name;
    std::string declarations;  // after the prelude, up to the first %%
    std::string rules;
    std::string tokens;        // names the lexer knows, blank-separated
    std::vector<std::string> tarn_args;
    std::string cflags;
    std::vector<Input> inputs;
};

void PrintTo(const GrammarCase &c, std::ostream *os) { *os << c.name; }

std::string grammar_text(const GrammarCase &c) {
    const bool has_union = c.declarations.find("%union") != std::string::npos;
    std::string table;
    std::istringstream names(c.tokens);
    std::string n;
    while (names >> n) table += "    {\"" + n + "\", " + n + "},\n";
    return format(prelude, has_union ? "" : "typedef int YYSTYPE;\n") + c.declarations +
           "%%\n" + c.rules + "%%\n" + format(driver, table);
}

// A list of items, with two error rules; no actions, so that a traced run
// prints the trace alone. Its automaton, numbered breadth first:
//   state 0  $accept : . list $end       default: reduce rule 1 (list :)
//   state 1  $accept : list . $end, list : list . item
//            error -> 2, A -> 3, item -> 4   (the final state)
//   state 2  item : error . ';'          ';' -> 5
//   state 3  item : A . ';'              ';' -> 6
//   state 4  list : list item .          default: reduce rule 2
//   state 5  item : error ';' .          default: reduce rule 4
//   state 6  item : A ';' .              default: reduce rule 3
const char *const trace_declarations = "%token A\n";
const char *const trace_rules =
    "list : | list item ;\n"
    "item : A ';' | error ';' ;\n";

const std::string trace_one_item =
    "yydebug: state 0, reducing by rule 1 (list :)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 257 (A)\n"
    "yydebug: state 1, shifting to state 3\n"
    "yydebug: state 3, reading 59 (';')\n"
    "yydebug: state 3, shifting to state 6\n"
    "yydebug: state 6, reducing by rule 3 (item : A ';')\n"
    "yydebug: after reduction, shifting from state 1 to state 4\n"
    "yydebug: state 4, reducing by rule 2 (list : list item)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 0 (end-of-file)\n"
    "result 0, errors 0, lex calls 3\n";

const std::string trace_recovery =
    "yydebug: state 0, reducing by rule 1 (list :)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 257 (A)\n"
    "yydebug: state 1, shifting to state 3\n"
    "yydebug: state 3, reading 257 (A)\n"
    "error: syntax error\n"
    "yydebug: error recovery discarding state 3\n"
    "yydebug: state 1, error recovery shifting to state 2\n"
    "yydebug: state 2, error recovery discards token 257 (A)\n"
    "yydebug: state 2, reading 59 (';')\n"
    "yydebug: state 2, shifting to state 5\n"
    "yydebug: state 5, reducing by rule 4 (item : error ';')\n"
    "yydebug: after reduction, shifting from state 1 to state 4\n"
    "yydebug: state 4, reducing by rule 2 (list : list item)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 0 (end-of-file)\n"
    "result 0, errors 1, lex calls 4\n";

// Codes without a name, above YYMAXTOKEN (257) and below it.
std::string trace_illegal(int code) {
    const std::string c = std::to_string(code);
    return "yydebug: state 0, reducing by rule 1 (list :)\n"
           "yydebug: after reduction, shifting from state 0 to state 1\n"
           "yydebug: state 1, reading " + c + " (illegal-symbol)\n"
           "error: syntax error\n"
           "yydebug: state 1, error recovery shifting to state 2\n"
           "yydebug: state 2, error recovery discards token " + c + " (illegal-symbol)\n"
           "yydebug: state 2, reading 59 (';')\n"
           "yydebug: state 2, shifting to state 5\n"
           "yydebug: state 5, reducing by rule 4 (item : error ';')\n"
           "yydebug: after reduction, shifting from state 1 to state 4\n"
           "yydebug: state 4, reducing by rule 2 (list : list item)\n"
           "yydebug: after reduction, shifting from state 0 to state 1\n"
           "yydebug: state 1, reading 0 (end-of-file)\n"
           "result 0, errors 1, lex calls 3\n";
}

// The end of the input inside an item: recovery shifts the error token and
// gives up at once.
const std::string trace_given_up =
    "yydebug: state 0, reducing by rule 1 (list :)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 257 (A)\n"
    "yydebug: state 1, shifting to state 3\n"
    "yydebug: state 3, reading 0 (end-of-file)\n"
    "error: syntax error\n"
    "yydebug: error recovery discarding state 3\n"
    "yydebug: state 1, error recovery shifting to state 2\n"
    "result 1, errors 1, lex calls 2\n";

// A negative code is the end of the input, as is an empty one; either is
// read once.
const std::string trace_empty =
    "yydebug: state 0, reducing by rule 1 (list :)\n"
    "yydebug: after reduction, shifting from state 0 to state 1\n"
    "yydebug: state 1, reading 0 (end-of-file)\n"
    "result 0, errors 0, lex calls 1\n";

const std::string untraced_one_item = "result 0, errors 0, lex calls 3\n";

// Every outcome an action can force, the error token's recovery and the
// three-token rule.
const char *const actions_declarations = "%token A ACC ABT BAD C D\n";
const char *const actions_rules =
    "list : | list item ;\n"
    "item : A ';'     { printf(\"item\\n\"); }\n"
    "     | ACC       { printf(\"accept\\n\"); YYACCEPT; }\n"
    "     | ABT       { printf(\"abort\\n\"); YYABORT; }\n"
    "     | BAD       { printf(\"bad\\n\"); YYERROR; }\n"
    "     | C error   { printf(\"clear\\n\"); yyclearin; }\n"
    "     | D error   { printf(\"keep\\n\"); }\n"
    "     | error ';' { printf(\"recovered\\n\"); }\n"
    "     | error '.' { printf(\"recovered, ok\\n\"); yyerrok; }\n"
    "     ;\n";

// Values through the stack: $0 in an empty rule, an embedded action, the
// default action $$ = $1, left and right associativity.
const char *const values_declarations =
    "%token NUM\n"
    "%left '+' '-'\n"
    "%right '^'\n";
const char *const values_rules =
    "top  : list ;\n"
    "list : | list stmt ;\n"
    "stmt : NUM { printf(\"first %d\\n\", $1); } NUM note ';'\n"
    "         { printf(\"sum %d\\n\", $1 + $3); }\n"
    "     | '=' e ';' { printf(\"= %d\\n\", $2); }\n"
    "     ;\n"
    "note : { printf(\"before %d\\n\", $0); } ;\n"
    "e    : e '+' e { $$ = $1 + $3; }\n"
    "     | e '-' e { $$ = $1 - $3; }\n"
    "     | e '^' e { $$ = $1 * 10 + $3; }\n"
    "     | '(' e ')' { $$ = $2; }\n"
    "     | NUM\n"
    "     ;\n";

// s : A s | B needs k + 2 stack entries for k tokens A: with ten entries,
// eight As still fit and nine overflow.
const char *const deep_declarations = "%token A B\n";
const char *const deep_rules = "s : A s { printf(\"s\\n\"); } | B ;\n";
const char *const deep_rules_empty = "s : A s | ;\n";
const std::string eight_as = "A A A A A A A A ";
const std::string nine_as = eight_as + "A ";

std::vector<GrammarCase> grammar_cases() {
    const std::string trace = trace_declarations;
    return {
        {"traced_by_option",
         trace,
         trace_rules,
         "A",
         {"-t", "gram.y"},
         "",
         {
             {"A ;", trace_one_item, "YYDEBUG=1"},
             {"A A ;", trace_recovery, "YYDEBUG=1"},
             {"#300 ;", trace_illegal(300), "YYDEBUG=1"},
             {"#100 ;", trace_illegal(100), "YYDEBUG=1"},
             {"A", trace_given_up, "YYDEBUG=1"},
             {"", trace_empty, "YYDEBUG=1"},
             {"#-7 A ;", trace_empty, "YYDEBUG=1"},
             // Tracing is off unless the variable begins with a nonzero digit.
             {"A ;", untraced_one_item, ""},
             {"A ;", untraced_one_item, "YYDEBUG=0"},
             {"A ;", untraced_one_item, "YYDEBUG=x1"},
             {"A ;", untraced_one_item, "YYDEBUG="},
             {"A ;", trace_one_item, "YYDEBUG=7"},
         }},
        {"traced_by_define",
         trace,
         trace_rules,
         "A",
         {"gram.y"},
         "-DYYDEBUG=1",
         {
             {"A A ;", trace_recovery, "YYDEBUG=1"},
             {"A ;", untraced_one_item, ""},
         }},
        {"tracing_compiled_out",
         trace,
         trace_rules,
         "A",
         {"-t", "gram.y"},
         "-DYYDEBUG=0",
         {
             {"A ;", untraced_one_item, "YYDEBUG=1"},
         }},
        {"not_traced",
         trace,
         trace_rules,
         "A",
         {"gram.y"},
         "",
         {
             {"A ;", untraced_one_item, "YYDEBUG=1"},
             {"", "result 0, errors 0, lex calls 1\n", ""},
             {"#-1", "result 0, errors 0, lex calls 1\n", ""},
             {"A ; #-2 A ;", untraced_one_item, ""},
         }},
        {"actions",
         actions_declarations,
         actions_rules,
         "A ACC ABT BAD C D",
         {"gram.y"},
         "",
         {
             // YYACCEPT and YYABORT end the parse at once: no more reading.
             {"A ; ACC A ;", "item\naccept\nresult 0, errors 0, lex calls 3\n", ""},
             {"A ; ABT A ;", "item\nabort\nresult 1, errors 0, lex calls 3\n", ""},
             // YYERROR counts an error without reporting it.
             {"BAD ; A ;", "bad\nrecovered\nitem\nresult 0, errors 1, lex calls 5\n", ""},
             // yyclearin drops the token that caused the error; without it
             // that token is read again after the reduction.
             {"C A ; A ;", "error: syntax error\nclear\nitem\nresult 0, errors 1, lex calls 6\n",
              ""},
             {"D A ; A ;",
              "error: syntax error\nkeep\nitem\nitem\nresult 0, errors 1, lex calls 6\n", ""},
             // Tokens are discarded until one can follow the error token.
             {"A A B C ;", "error: syntax error\nrecovered\nresult 0, errors 1, lex calls 6\n", ""},
             // Within three tokens of an error another error is neither
             // reported nor counted; after three it is.
             {"A A ; A A ;",
              "error: syntax error\nrecovered\nrecovered\nresult 0, errors 1, lex calls 7\n", ""},
             {"A A ; A ; A A ;",
              "error: syntax error\nrecovered\nitem\nerror: syntax error\nrecovered\n"
              "result 0, errors 2, lex calls 9\n",
              ""},
             // yyerrok ends recovery at once.
             {"A A . A A ;",
              "error: syntax error\nrecovered, ok\nerror: syntax error\nrecovered\n"
              "result 0, errors 2, lex calls 7\n",
              ""},
             // The end of the input while discarding gives up.
             {"A A B", "error: syntax error\nresult 1, errors 1, lex calls 4\n", ""},
         }},
        {"nonassoc",
         "%token ID\n%nonassoc '<'\n",
         "e : e '<' e | ID ;\n",
         "ID",
         {"gram.y"},
         "",
         {
             {"ID", "result 0, errors 0, lex calls 2\n", ""},
             {"ID < ID", "result 0, errors 0, lex calls 4\n", ""},
             // No state shifts the error token: the parse is given up.
             {"ID < ID < ID", "error: syntax error\nresult 1, errors 1, lex calls 4\n", ""},
         }},
        {"values",
         values_declarations,
         values_rules,
         "",
         {"gram.y"},
         "",
         {
             {"4 5 ;", "first 4\nbefore 5\nsum 9\nresult 0, errors 0, lex calls 4\n", ""},
             {"= 7 - 2 - 1 ; = 1 ^ 2 ^ 3 ;", "= 4\n= 33\nresult 0, errors 0, lex calls 15\n", ""},
             {"= ( 7 - 2 ) + ( 1 ^ 2 ) ; 1 2 ;",
              "= 17\nfirst 1\nbefore 2\nsum 3\nresult 0, errors 0, lex calls 17\n", ""},
         }},
        {"stack_of_ten",
         deep_declarations,
         deep_rules,
         "A B",
         {"gram.y"},
         "-DYYSTACKSIZE=10",
         {
             {eight_as + "B", "s\ns\ns\ns\ns\ns\ns\ns\nresult 0, errors 0, lex calls 10\n", ""},
             {nine_as + "B", "error: tarn stack overflow\nresult 1, errors 0, lex calls 10\n", ""},
         }},
        {"stack_of_ten_by_maxdepth",
         deep_declarations,
         deep_rules,
         "A B",
         {"gram.y"},
         "-DYYMAXDEPTH=10",
         {
             {nine_as + "B", "error: tarn stack overflow\nresult 1, errors 0, lex calls 10\n", ""},
         }},
        {"stack_default",
         deep_declarations,
         deep_rules,
         "A B",
         {"gram.y"},
         "",
         {
             {nine_as + "B", "s\ns\ns\ns\ns\ns\ns\ns\ns\nresult 0, errors 0, lex calls 11\n", ""},
         }},
        // An empty rule reduced with the stack full reads the value slot
        // above the top: it must stay inside the object (a large value type
        // and a parser on the heap make a stray read visible).
        {"empty_rule_at_full_stack",
         "%union { char text[256]; int n; }\n%token A\n",
         deep_rules_empty,
         "A",
         {"gram.y"},
         "-DYYSTACKSIZE=10",
         {
             {eight_as, "result 0, errors 0, lex calls 9\n", ""},
             {nine_as, "error: tarn stack overflow\nresult 1, errors 0, lex calls 10\n", ""},
         }},
    };
}

using GrammarParam = std::tuple<GrammarCase, std::string>;

class Grammar : public ::testing::TestWithParam<GrammarParam> {};

TEST_P(Grammar, ParsesAsExpected) {
    const GrammarCase &c = std::get<0>(GetParam());
    const std::string &cxx = std::get<1>(GetParam());
    TempDir dir;
    write_file(dir / "gram.y", grammar_text(c));
    ASSERT_NO_FATAL_FAILURE(generate(dir, c.tarn_args));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 " + sanitizers(cxx) + " " +
                                             c.cflags + " -I. -o parser -x c++ y.tab.c"));
    for (const auto &input : c.inputs) {
        Output r = run_program(dir, "parser", input.text, input.env);
        EXPECT_EQ(r.out, input.expected) << "input: " << input.text << ", env: " << input.env;
        EXPECT_EQ(r.err, "") << "input: " << input.text;
        EXPECT_EQ(r.status, 0) << "input: " << input.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Grammar,
    ::testing::Combine(::testing::ValuesIn(grammar_cases()), ::testing::ValuesIn(distinct_compilers())),
    [](const ::testing::TestParamInfo<GrammarParam> &info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               compiler_label(std::get<1>(info.param));
    });

// A file prefix with a directory: the code file finds its header through the
// include path, and the header's guard defines no macro named after the
// directory.
TEST(FilePrefix, WithADirectoryBuildsAndRuns) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    GrammarCase c{"dir", trace_declarations, trace_rules, "A", {}, "", {}};
    write_file(dir / "gram.y", grammar_text(c));
    run_shell("mkdir " + shell_quote(dir / "sub"));
    const std::vector<std::string> args{"-b", "sub/parser", "gram.y"};
    ASSERT_NO_FATAL_FAILURE(generate(dir, args));
    write_file(dir / "check.cpp",
               "typedef int YYSTYPE;\n"
               "#include \"sub/parser.tab.h\"\n"
               "#include \"sub/parser.tab.h\"\n"
               "#ifdef sub\n"
               "#error the header defines a macro named sub\n"
               "#endif\n");
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -fsyntax-only -I. check.cpp"));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 " + sanitizers(cxx) +
                                             " -I. -o parser -x c++ sub/parser.tab.c"));
    Output r = run_program(dir, "parser", "A ; A ;");
    EXPECT_EQ(r.out, "result 0, errors 0, lex calls 5\n");
    EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// Two parsers with different symbol prefixes in one program, sharing yylex
// and yyerror; each grammar has its own value type and its own tables.

const char *const prefixed_one =
    "%{\n"
    "#include <stdio.h>\n"
    "int yylex();\n"
    "void yyerror(const char *message);\n"
    "extern int *lexer_value;\n"
    "extern int number_token;\n"
    "typedef int oneTYPE;\n"
    "%}\n"
    "%token NUM\n"
    "%left '+'\n"
    "%%\n"
    "top : e { printf(\"one: %d\\n\", $1); } ;\n"
    "e : e '+' e { $$ = $1 + $3; } | NUM ;\n"
    "%%\n"
    "int parse_one() {\n"
    "    oneParser p;\n"
    "    lexer_value = p.getLVal();\n"
    "    number_token = NUM;\n"
    "    return p.yyparse();\n"
    "}\n";

const char *const prefixed_two =
    "%{\n"
    "#include <stdio.h>\n"
    "int yylex();\n"
    "void yyerror(const char *message);\n"
    "extern int *lexer_value;\n"
    "extern int number_token;\n"
    "%}\n"
    "%union { int n; double unused; }\n"
    "%token <n> NUM\n"
    "%type <n> e top\n"
    "%left '*'\n"
    "%%\n"
    "top : e { printf(\"two: %d\\n\", $1); } ;\n"
    "e : e '*' e { $$ = $1 * $3; } | '(' e ')' { $$ = $2; } | NUM ;\n"
    "%%\n"
    "int parse_two() {\n"
    "    twoParser p;\n"
    "    lexer_value = &p.getLVal()->n;\n"
    "    number_token = NUM;\n"
    "    return p.yyparse();\n"
    "}\n";

const char *const prefixed_main =
    "#include <ctype.h>\n"
    "#include <stdio.h>\n"
    "int *lexer_value;\n"
    "int number_token;\n"
    "static const char *text;\n"
    "int yylex() {\n"
    "    while (*text == ' ') ++text;\n"
    "    if (*text == '\\0' || *text == ';') return 0;\n"
    "    if (isdigit((unsigned char)*text)) {\n"
    "        *lexer_value = *text++ - '0';\n"
    "        return number_token;\n"
    "    }\n"
    "    return *text++;\n"
    "}\n"
    "void yyerror(const char *message) { printf(\"error: %s\\n\", message); }\n"
    "int parse_one();\n"
    "int parse_two();\n"
    "int main() {\n"
    "    text = \"1 + 2 + 3; 2 * (3 * 4); 4 + 5; 2 + 3\";\n"
    "    printf(\"result %d\\n\", parse_one());\n"
    "    ++text;\n"
    "    printf(\"result %d\\n\", parse_two());\n"
    "    ++text;\n"
    "    printf(\"result %d\\n\", parse_one());\n"
    "    ++text;\n"
    "    printf(\"result %d\\n\", parse_two());\n"
    "    return 0;\n"
    "}\n";

const char *const prefixed_expected =
    "one: 6\nresult 0\n"
    "two: 24\nresult 0\n"
    "one: 9\nresult 0\n"
    "error: syntax error\nresult 1\n";

struct PrefixCase {
    const char *name;
    bool split;
    std::string tarn_option;  // "" or "-t"
    std::string cflags;
};

void PrintTo(const PrefixCase &c, std::ostream *os) { *os << c.name; }

class TwoPrefixes : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TwoPrefixes, LinkAndParseInOneProgram) {
    const PrefixCase &c = GetParam();
    const std::string cxx = distinct_compilers().front();
    const std::string cc = cxx + " -std=c++17 " + sanitizers(cxx) + " " + c.cflags + " -I. ";
    TempDir dir;
    write_file(dir / "one.y", prefixed_one);
    write_file(dir / "two.y", prefixed_two);
    write_file(dir / "main.cpp", prefixed_main);
    std::string objects;
    for (const std::string name : {"one", "two"}) {
        std::vector<std::string> args{"-b", name, "-p", name, name + ".y"};
        if (c.split) args.insert(args.begin(), "-r");
        if (!c.tarn_option.empty()) args.insert(args.begin(), c.tarn_option);
        ASSERT_NO_FATAL_FAILURE(generate(dir, args));
        ASSERT_NO_FATAL_FAILURE(
            compile(dir, cc + "-c -x c++ " + name + ".tab.c -o " + name + ".o"));
        objects += " " + name + ".o";
        if (c.split) {
            ASSERT_NO_FATAL_FAILURE(
                compile(dir, cc + "-c -x c++ " + name + ".code.c -o " + name + "_code.o"));
            objects += " " + name + "_code.o";
        }
    }
    ASSERT_NO_FATAL_FAILURE(compile(dir, cc + "-o program main.cpp" + objects));

    Output plain = run_program(dir, "program", "");
    EXPECT_EQ(plain.out, prefixed_expected);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.status, 0);
    if (c.tarn_option.empty() && c.cflags.empty()) return;

    // Traced, both parsers still write "yydebug: " lines.
    Output traced = run_program(dir, "program", "", "YYDEBUG=1");
    EXPECT_EQ(without_trace(traced.out), prefixed_expected);
    std::vector<std::string> lines = lines_of(traced.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "yydebug: state 0, reading 257 (NUM)");
    bool traced_between = false;
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i - 1] == "result 0" && has_trace(lines[i])) traced_between = true;
    EXPECT_TRUE(traced_between) << traced.out;
    EXPECT_EQ(traced.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, TwoPrefixes,
                         ::testing::Values(PrefixCase{"one_file", false, "", ""},
                                           PrefixCase{"one_file_traced", false, "-t", ""},
                                           PrefixCase{"split", true, "", ""},
                                           PrefixCase{"split_traced", true, "", "-DYYDEBUG=1"}),
                         [](const ::testing::TestParamInfo<PrefixCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// A C++ error in the grammar file is reported by the compiler at its line
// in the grammar file, wherever the text lands in the generated code.

struct ErrorPlace {
    const char *name;
    std::string grammar;  // the faulty line holds "oops_undeclared"
};

const std::vector<ErrorPlace> error_places = {
    {"action",
     "%{\n"
     "int yylex();\n"
     "void yyerror(const char *);\n"
     "typedef int YYSTYPE;\n"
     "%}\n"
     "%token A\n"
     "%%\n"
     "s : A\n"
     "    {\n"
     "        $$ = 1;\n"
     "        oops_undeclared = $1;\n"
     "    }\n"
     "  ;\n"},
    {"embedded_action",
     "%{\n"
     "int yylex();\n"
     "void yyerror(const char *);\n"
     "typedef int YYSTYPE;\n"
     "%}\n"
     "%token A B\n"
     "%%\n"
     "s : A { $$ = 2; } B { $$ = $1; }\n"
     "  | B { oops_undeclared(); } A\n"
     "  ;\n"},
    {"declarations_text",
     "%{\n"
     "int yylex();\n"
     "void yyerror(const char *);\n"
     "typedef int YYSTYPE;\n"
     "%}\n"
     "%token A\n"
     "%{\n"
     "static int oops_undeclared_use() { return oops_undeclared; }\n"
     "%}\n"
     "%%\n"
     "s : A ;\n"},
    {"trailing_code",
     "%{\n"
     "int yylex();\n"
     "void yyerror(const char *);\n"
     "typedef int YYSTYPE;\n"
     "%}\n"
     "%token A\n"
     "%%\n"
     "s : A { $$ = $1; } ;\n"
     "%%\n"
     "\n"
     "int helper() {\n"
     "    return oops_undeclared;\n"
     "}\n"},
};

void PrintTo(const ErrorPlace &p, std::ostream *os) { *os << p.name; }

int faulty_line(const std::string &grammar) {
    std::vector<std::string> lines = lines_of(grammar);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("oops_undeclared") != std::string::npos) return static_cast<int>(i) + 1;
    return -1;
}

using ErrorParam = std::tuple<ErrorPlace, bool, std::string>;

class CompileError : public ::testing::TestWithParam<ErrorParam> {};

TEST_P(CompileError, IsReportedAtTheGrammarLine) {
    const ErrorPlace &place = std::get<0>(GetParam());
    const bool split = std::get<1>(GetParam());
    const std::string &cxx = std::get<2>(GetParam());
    TempDir dir;
    write_file(dir / "gram.y", place.grammar);
    const std::vector<std::string> args =
        split ? std::vector<std::string>{"-r", "gram.y"} : std::vector<std::string>{"gram.y"};
    ASSERT_NO_FATAL_FAILURE(generate(dir, args));
    const std::string file = split ? "y.code.c" : "y.tab.c";
    std::string out;
    int status = run_shell("cd " + shell_quote(dir.path()) + " && " + cxx +
                               " -std=c++17 -fsyntax-only -I. -x c++ " + file,
                           &out);
    EXPECT_NE(status, 0) << out;
    const std::string where = "gram.y:" + std::to_string(faulty_line(place.grammar)) + ":";
    bool found = false;
    for (const auto &l : lines_of(out))
        if (l.find(where) != std::string::npos && l.find("error") != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "expected an error at " << where << "\n" << out;
    for (const auto &l : lines_of(out))
        EXPECT_FALSE(l.find(file + ":") != std::string::npos &&
                     l.find("error") != std::string::npos)
            << l;
}

INSTANTIATE_TEST_SUITE_P(
    Places, CompileError,
    ::testing::Combine(::testing::ValuesIn(error_places), ::testing::Bool(),
                       ::testing::ValuesIn(distinct_compilers())),
    [](const ::testing::TestParamInfo<ErrorParam> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_split_" : "_") +
               compiler_label(std::get<2>(info.param));
    });

// ---------------------------------------------------------------------------
// The generated code under a strict warning policy: a grammar that uses every
// construct the skeleton and the action translation produce (a union and
// tags, an embedded action, the error token, every action macro) must build
// without a single diagnostic, whether tracing is compiled in or not, in one
// file or split, with a symbol prefix, in every language version.

const char *const strict_grammar =
    "%{\n"
    "#include <stdio.h>\n"
    "int yylex();\n"
    "void yyerror(const char *message);\n"
    "static int depth;\n"
    "%}\n"
    "%union { int number; const char *text; }\n"
    "%token <number> NUM\n"
    "%token <text> NAME\n"
    "%token ACCEPT ABORT REJECT FAIL CLEAR\n"
    "%type <number> list item expr\n"
    "%left '+' '-'\n"
    "%left '*'\n"
    "%%\n"
    "list : { $$ = 0; }\n"
    "     | list item { $$ = $1 + $2; }\n"
    "     ;\n"
    "item : expr ';' { $$ = $1; }\n"
    "     | NAME { printf(\"%s\\n\", $1); } '=' expr ';' { $$ = $4; }\n"
    "     | '{' { ++depth; $<number>$ = depth; } list '}' { $$ = $<number>2 + $3; --depth; }\n"
    "     | ACCEPT { YYACCEPT; }\n"
    "     | ABORT { YYABORT; }\n"
    "     | REJECT { YYREJECT; }\n"
    "     | FAIL { YYERROR; }\n"
    "     | CLEAR error { yyclearin; $$ = 0; }\n"
    "     | error ';' { if (YYRECOVERING) yyerrok; $$ = -1; }\n"
    "     ;\n"
    "expr : expr '+' expr { $$ = $1 + $3; }\n"
    "     | expr '-' expr { $$ = $1 - $3; }\n"
    "     | expr '*' expr { $$ = $1 * $3; }\n"
    "     | '(' expr ')' { $$ = $2; }\n"
    "     | NUM { $$ = $1 < yystacksize ? $1 : 0; }\n"
    "     ;\n"
    "%%\n"
    "int yylex() { return 0; }\n"
    "void yyerror(const char *message) { fprintf(stderr, \"%s\\n\", message); }\n"
    "int parse() {\n"
    "    Parser parser;\n"
    "    return parser.yyparse();\n"
    "}\n";

// Without actions: no YYERROR jumps to its label and the switch is empty.
const char *const strict_grammar_without_actions =
    "%{\n"
    "#include <stdio.h>\n"
    "int yylex();\n"
    "void yyerror(const char *message);\n"
    "typedef int YYSTYPE;\n"
    "%}\n"
    "%token A\n"
    "%%\n"
    "list : | list A ;\n"
    "%%\n"
    "int yylex() { return 0; }\n"
    "void yyerror(const char *) {}\n";

// A grammar whose packed table passes slot 32767, so that its base tables
// are int arrays: 260 statement kinds that each expect one of 90 keywords.
const std::string wide_tables_grammar = wide_grammar::text(
    wide_grammar::make(90, 260),
    "#include <stdio.h>\n#define YYSTYPE int\nint yylex();\nvoid yyerror(const char *message);\n"
    "void R(int);\n",
    "");

// The same with locations, a destructor and a parse parameter, whose
// runtime must build beside the int tables.
const std::string wide_tables_runtime_grammar = wide_grammar::text(
    wide_grammar::make(90, 260),
    "#include <stdio.h>\n#define YYSTYPE int\nint yylex();\nvoid R(int);\n",
    "void yyerror(const YYLTYPE &where, int *total, const char *message);\n",
    "%locations\n%destructor { *total += $$ + @$.first_line; } <>\n%parse-param { int *total }\n");

// The same with the messages of parse.error verbose and an alias.
const std::string strict_verbose_grammar =
    std::string("%define parse.error verbose\n%token NAMED \"named\"\n") + strict_grammar;
const std::string wide_tables_runtime_verbose_grammar =
    "%define parse.error verbose\n" + wide_tables_runtime_grammar;
// On growing stacks, whose yystacksize is a std::size_t member.
const std::string strict_verbose_growing_grammar = [] {
    std::string text = "%define api.stack growing\n" + strict_verbose_grammar;
    const std::string fixed_size = "$1 < yystacksize", growing_size = "$1 < static_cast<int>(yystacksize)";
    return text.replace(text.find(fixed_size), fixed_size.size(), growing_size);
}();

// Typed values (%define api.value.type variant) with every runtime option:
// C++ types as tags, a move-only token, a typed embedded action, every action
// macro, yyclearin, a destructor and a printer, locations and parameters.
// The plain one has none of the options, so that the other forms of the
// action macros are built too.
const char *const strict_variant_grammar =
    "%{\n"
    "#include <stdio.h>\n"
    "%}\n"
    "%define api.value.type variant\n"
    "%locations\n"
    "%parse-param { int *total }\n"
    "%lex-param { total }\n"
    "%code requires {\n"
    "#include <memory>\n"
    "#include <string>\n"
    "#include <vector>\n"
    "}\n"
    "%code {\n"
    "int yylex(Parser::value_type &value, YYLTYPE &where, int *total);\n"
    "void yyerror(const YYLTYPE &where, int *total, const char *message);\n"
    "}\n"
    "%token <int> NUM\n"
    "%token <std::string> NAME\n"
    "%token <std::unique_ptr<int>> BOX\n"
    "%token ACCEPT ABORT REJECT FAIL CLEAR\n"
    "%type <std::vector<int>> list\n"
    "%type <int> item expr\n"
    "%destructor { *total += $$; } <int>\n"
    "%printer { fprintf(yyo, \"%d\", $$); } <int>\n"
    "%left '+' '-'\n"
    "%left '*'\n"
    "%%\n"
    "list : { }\n"
    "     | list item { $$ = std::move($1); $$.push_back($2); }\n"
    "     ;\n"
    "item : expr ';'\n"
    "     | NAME { *total += static_cast<int>($1.size()); } '=' expr ';' { $$ = $4 + @1.first_line; }\n"
    "     | '{' { $<int>$ = *total; } list '}' { $$ = $<int>2 + static_cast<int>($3.size()); }\n"
    "     | BOX { $$ = *$1; }\n"
    "     | ACCEPT { YYACCEPT; }\n"
    "     | ABORT { YYABORT; }\n"
    "     | REJECT { YYREJECT; }\n"
    "     | FAIL { YYERROR; }\n"
    "     | CLEAR error { yyclearin; }\n"
    "     | error ';' { if (YYRECOVERING) yyerrok; $$ = -1; }\n"
    "     ;\n"
    "expr : expr '+' expr { $$ = $1 + $3; }\n"
    "     | expr '-' expr { $$ = $1 - $3; }\n"
    "     | expr '*' expr { $$ = $1 * $3; }\n"
    "     | '(' expr ')' { $$ = $2; }\n"
    "     | NUM\n"
    "     ;\n"
    "%%\n"
    "int yylex(Parser::value_type &value, YYLTYPE &where, int *total) {\n"
    "    where.first_line = *total;\n"
    "    value.emplace<int>(1);\n"
    "    return 0;\n"
    "}\n"
    "void yyerror(const YYLTYPE &where, int *total, const char *message) {\n"
    "    *total += where.first_line;\n"
    "    fprintf(stderr, \"%s\\n\", message);\n"
    "}\n"
    "int parse() {\n"
    "    int total = 0;\n"
    "    Parser parser(&total);\n"
    "    parser.setMaxDepth(1000);\n"
    "    return parser.yyparse() + total;\n"
    "}\n";

// And with the messages that say what was expected.
const std::string strict_variant_verbose_grammar =
    std::string("%define parse.error verbose\n") + strict_variant_grammar;

const char *const strict_variant_plain_grammar =
    "%define api.value.type variant\n"
    "%code requires { #include <string> }\n"
    "%code { int yylex(Parser::value_type &value); void yyerror(const char *message); }\n"
    "%token <std::string> WORD\n"
    "%token FAIL STOP\n"
    "%type <std::string> words\n"
    "%%\n"
    "words : { } | words WORD { $$ = $1 + $2; } | words FAIL { YYERROR; } | words STOP { YYACCEPT; }\n"
    "      | words '!' { YYABORT; } | error { } ;\n"
    "%%\n"
    "int yylex(Parser::value_type &value) { value.emplace<std::string>(); return 0; }\n"
    "void yyerror(const char *) {}\n";

const char *const strict_flags = "-Wall -Wextra -pedantic-errors -Werror -Wshadow -Wconversion";

// The language versions a compiler is tried at; the newest is spelled by its
// working name by compilers that predate the final one.
const std::vector<std::string> &standards(const std::string &cxx) {
    static std::map<std::string, std::vector<std::string>> cache;
    auto found = cache.find(cxx);
    if (found != cache.end()) return found->second;
    TempDir dir;
    write_file(dir / "probe.cpp", "int main() { return 0; }\n");
    std::string newest = "c++23";
    if (run_shell("cd " + shell_quote(dir.path()) + " && " + cxx +
                  " -std=c++23 -fsyntax-only probe.cpp") != 0)
        newest = "c++2b";
    return cache[cxx] = {"c++11", "c++14", "c++17", "c++20", newest};
}

struct StrictCase {
    const char *name;
    const char *grammar;
    std::vector<std::string> tarn_args;  // besides the grammar
    std::vector<std::string> files;      // each compiled on its own
    bool every_standard;                 // else only the oldest and the newest
    const char *table_file_text = "";    // a line the table file must hold
};

void PrintTo(const StrictCase &c, std::ostream *os) { *os << c.name; }

const std::vector<StrictCase> strict_cases = {
    {"one_file", strict_grammar, {}, {"y.tab.c"}, true},
    {"traced", strict_grammar, {"-t"}, {"y.tab.c"}, false},
    {"split", strict_grammar, {"-r"}, {"y.tab.c", "y.code.c"}, false},
    {"prefix", strict_grammar, {"-p", "xx"}, {"y.tab.c"}, false},
    {"split_prefix_traced", strict_grammar, {"-r", "-p", "xx", "-t"}, {"y.tab.c", "y.code.c"},
     true},
    {"without_actions", strict_grammar_without_actions, {}, {"y.tab.c"}, false},
    {"wide_tables_split_traced", wide_tables_grammar.c_str(), {"-r", "-t"}, {"y.tab.c", "y.code.c"},
     false, "extern const int yysindex[] = {"},
    {"wide_tables_runtime_split_traced", wide_tables_runtime_grammar.c_str(), {"-r", "-t"},
     {"y.tab.c", "y.code.c"}, false, "extern const int yysindex[] = {"},
    {"verbose", strict_verbose_grammar.c_str(), {}, {"y.tab.c"}, true},
    {"verbose_split_prefix_traced", strict_verbose_grammar.c_str(), {"-r", "-p", "xx", "-t"},
     {"y.tab.c", "y.code.c"}, false},
    {"verbose_wide_tables_runtime_split", wide_tables_runtime_verbose_grammar.c_str(), {"-r"},
     {"y.tab.c", "y.code.c"}, false, "extern const int yysindex[] = {"},
    {"variant", strict_variant_grammar, {}, {"y.tab.c"}, true},
    {"variant_split_prefix_traced", strict_variant_grammar, {"-r", "-p", "xx", "-t"},
     {"y.tab.c", "y.code.c"}, false},
    {"variant_plain", strict_variant_plain_grammar, {}, {"y.tab.c"}, false},
    {"variant_verbose_split_prefix_traced", strict_variant_verbose_grammar.c_str(), {"-r", "-p", "xx", "-t"},
     {"y.tab.c", "y.code.c"}, false},
    {"verbose_growing_split_prefix_traced", strict_verbose_growing_grammar.c_str(),
     {"-r", "-p", "xx", "-t"}, {"y.tab.c", "y.code.c"}, true},
};

using StrictParam = std::tuple<StrictCase, std::string>;

class StrictWarnings : public ::testing::TestWithParam<StrictParam> {};

TEST_P(StrictWarnings, CompileWithoutADiagnostic) {
    const StrictCase &c = std::get<0>(GetParam());
    const std::string &cxx = std::get<1>(GetParam());
    TempDir dir;
    write_file(dir / "gram.y", c.grammar);
    std::vector<std::string> args = c.tarn_args;
    args.push_back("gram.y");
    ASSERT_NO_FATAL_FAILURE(generate(dir, args));
    EXPECT_NE(read_file(dir / "y.tab.c").find(c.table_file_text), std::string::npos);

    // Tracing both ways: by the generated default and by the other value.
    const bool traced = std::find(args.begin(), args.end(), "-t") != args.end();
    const std::vector<std::string> tracing{"", traced ? "-DYYDEBUG=0" : "-DYYDEBUG=1"};
    // The declarations of the code file and the definitions of the table
    // file must agree: one unit that sees both is compiled as well.
    std::vector<std::string> files = c.files;
    if (std::find(files.begin(), files.end(), "y.code.c") != files.end()) {
        write_file(dir / "together.cpp", "#include \"y.tab.c\"\n#include \"y.code.c\"\n");
        files.push_back("together.cpp");
    }
    std::vector<std::string> stds = standards(cxx);
    if (!c.every_standard) stds = {stds.front(), stds.back()};

    // All compilations run at once, each with its own log.
    std::vector<std::string> commands;
    for (const auto &std_version : stds)
        for (const auto &define : tracing)
            for (const auto &file : files) {
                const std::string n = std::to_string(commands.size());
                commands.push_back(cxx + " -std=" + std_version + " " + strict_flags + " -O2 " +
                                   define + " -I. -c -x c++ " + file + " -o " + n + ".o");
            }
    expect_silent_builds(dir, commands);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, StrictWarnings,
    ::testing::Combine(::testing::ValuesIn(strict_cases), ::testing::ValuesIn(distinct_compilers())),
    [](const ::testing::TestParamInfo<StrictParam> &info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               compiler_label(std::get<1>(info.param));
    });

}  // namespace
