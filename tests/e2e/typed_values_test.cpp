// Typed values (%define api.value.type variant): what the reader refuses in
// the actions, and the generated parser compiled with each of the system's
// compilers and run under the sanitizers over typed.y's ledger of counted
// values; the type check that ends a program, a header that stands alone,
// and a value type without a default constructor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

// ---------------------------------------------------------------- the reader

struct Refusal {
    const char *name;
    std::string rules;
    std::string err;
    int status;
};

void PrintTo(const Refusal &c, std::ostream *os) { *os << c.name; }

const std::string typed_prefix =
    "%define api.value.type variant\n%token <std::string> ID\n%token PLAIN\n%type <std::string> s\n%%\n";
const std::string at6 = "tarn: e - line 6 of \"gram.y\", ";

const std::vector<Refusal> refusals = {
    {"untyped_rhs", "s : PLAIN { $$ = \"\"; f($1); } ;\n", at6 + "$1 (PLAIN) is untyped\n", 1},
    {"untyped_lhs", "s : t { $$ = \"\"; } ;\nt : PLAIN { $$ = 1; } ;\n",
     "tarn: e - line 7 of \"gram.y\", $$ is untyped\n", 1},
    {"beyond_the_rule", "s : ID { $$ = $2; } ;\n", at6 + "$2 is untyped\n", 1},
    {"below_the_rule", "s : ID { $$ = $0; } ;\n", at6 + "$0 is untyped\n", 1},
    {"below_the_rule_negative", "s : ID { $$ = $-1; } ;\n", at6 + "$-1 is untyped\n", 1},
    {"other_type_of_rhs", "s : ID { $$ = $<int>1; } ;\n",
     at6 + "$<int>1 is not the type of ID, std::string\n", 1},
    {"other_type_of_lhs", "s : ID { $<int>$ = 1; } ;\n",
     at6 + "$<int>$ is not the type of s, std::string\n", 1},
    {"embedded_without_type", "s : ID { $$ = 1; } ID { $$ = $1; } ;\n",
     at6 + "$$ of an embedded action has no type: write $<TYPE>$\n", 1},
    {"embedded_two_types", "s : ID { $<int>$ = 1; $<long>$ = 2; } ID { $$ = $1; } ;\n",
     at6 + "$<long>$ after $<int>$\n", 1},
    // An embedded action's value is read as its own type only.
    {"embedded_read_as_other", "s : ID { $<int>$ = 1; } ID { $$ = $<long>2; } ;\n",
     at6 + "$<long>2 is not the type of $$1, int\n", 1},
    // Without an action a left side of another type gets a value of its own.
    {"default_of_other_type", "s : PLAIN ;\n",
     "tarn: w - line 6 of \"gram.y\", the default action assigns an undefined value to $$\n", 0},
};

class TypedRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(TypedRefusal, NamesTheReference) {
    const Refusal &c = GetParam();
    TempDir dir;
    RunResult r = run_tarn(dir, typed_prefix + c.rules);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Actions, TypedRefusal, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

// ---------------------------------------------------------------- the runtime

// Worked out from typed.y and the inputs of typed_main.cpp.  Every line ends
// with no value live and none destroyed twice; "again ok" is the same
// object's next parse.
const char *const ledger_expected =
    "plain: result 0 [] items 4 sum 115, live 0, errors 0, destructors 0, again ok\n"
    "empty: result 0 [] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "deep: result 0 [] items 1 sum 10000001, live 0, errors 0, destructors 0, again ok\n"
    // The numbers the lexer left without a value are value-initialised.
    "lazy: result 0 [] items 1 sum 0, live 0, errors 0, destructors 0, again ok\n"
    // Each recovery pops an expression, whose destructor runs, and the
    // embedded action's value, which has none; the word is discarded.
    "recovered: result 0 [syntax error at 21; syntax error at 43] items 3 sum 12, live 0, errors 0, "
    "destructors 2, again ok\n"
    "given up: result 1 [syntax error at 20] items 0 sum 0, live 0, errors 0, destructors 1, again ok\n"
    "abort: result 1 [] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "accept: result 0 [] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "error: result 0 [] items 2 sum 5, live 0, errors 0, destructors 0, again ok\n"
    // yyclearin drops the number read after the error, which no destructor
    // sees; without the drop the lexer's next token would hold it.
    "cleared: result 0 [syntax error at 9] items 3 sum 5, live 0, errors 0, destructors 0, again ok\n"
    // An action returns from the parse three embedded actions deep: the six
    // values it leaves go at the start of the next parse, which does not
    // reach their slots.
    "returned: result 7 [] items 0 sum 0, live 6, errors 0, destructors 0, again ok\n"
    // Overflow on shifting '(' (4, 6) and on the goto of the embedded
    // action's result (5, 7), on the number (8) and on ')' (9).
    "depth 4: result 1 [tarn stack overflow at 8] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "depth 5: result 1 [tarn stack overflow at 8] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "depth 6: result 1 [tarn stack overflow at 10] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "depth 7: result 1 [tarn stack overflow at 10] items 0 sum 0, live 0, errors 0, destructors 0, again ok\n"
    "depth 8: result 1 [tarn stack overflow at 12] items 0 sum 0, live 0, errors 0, destructors 1, again ok\n"
    "depth 9: result 1 [tarn stack overflow at 15] items 0 sum 0, live 0, errors 0, destructors 1, again ok\n"
    // 22 tokens and the end; 12 actions before the YYABORT of A1.
    "lex sweep: threw 23 times, lost 0, errors 0, failed again 0\n"
    "action sweep: threw 12 times, lost 0, errors 0, failed again 0\n"
    "yyerror: threw yyerror [syntax error at 11] items 0 sum 0, live 0, errors 0, destructors 1, again ok\n"
    "yyerror at overflow: threw yyerror [tarn stack overflow at 10] items 0 sum 0, live 0, errors 0, "
    "destructors 0, again ok\n"
    "owned: threw action, live 0, errors 0, destructors 0\n"
    // Here the parser's destructor destroys what its last parse left.
    "returned: result 7, live 4, errors 0, destructors 0\n"
    "returned, destroyed: live 0, errors 0, destructors 0\n"
    "local: threw lex at 6, live 0, errors 0, destructors 1\n"
    "end: live 0, errors 0, destructors 1\n";

class TypedValues : public ::testing::TestWithParam<std::string> {};

TEST_P(TypedValues, DestroyEveryValueOnceOnEveryWayOut) {
    const std::string &cxx = GetParam();
    TempDir dir;
    for (const char *f : {"typed.y", "typed_main.cpp", "counted.h"}) copy_in(dir, f);
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-d", "typed.y"}));
    // The type check is on in every access of the actions.
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -DYYDEBUG=1 " + sanitizers(cxx) +
                                             " -I. -o parser -x c++ y.tab.c -x c++ typed_main.cpp"));
    ProgramOutput r = run_checked(dir, "parser", "");
    EXPECT_EQ(r.out, ledger_expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    // A value of the wrong type from the lexer, read as the wrong type, or
    // given to a token without a type ends the program, naming both types.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {"badlex", "tarn: value_type holds std::string, read as Counted\n"},
        {"badas", "tarn: value_type holds Counted, read as std::string\n"},
        {"untyped", "tarn: value_type holds Counted, read as no value\n"},
    };
    for (const auto &f : faults) {
        ProgramOutput bad = run_checked(dir, "parser", f.first + "\n");
        EXPECT_EQ(bad.out, "") << f.first;
        EXPECT_EQ(bad.err.substr(0, f.second.size()), f.second) << f.first;
        EXPECT_NE(bad.status, 0) << f.first;
    }
}

// The same ledger with the messages that say what was expected: the
// expected set is worked out on the states alone, so no value is copied,
// lost or destroyed twice, and only the messages differ.
TEST(TypedValuesVerbose, MessagesLeaveTheLedgerAsItWas) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    for (const char *f : {"typed_main.cpp", "counted.h"}) copy_in(dir, f);
    write_file(dir / "typed.y", "%define parse.error verbose\n" + read_file(runtime_dir() + "/typed.y"));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-d", "typed.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -Werror -DYYDEBUG=1 " + sanitizers(cxx) +
                                             " -I. -o parser -x c++ y.tab.c -x c++ typed_main.cpp"));
    std::string expected = ledger_expected;
    const std::vector<std::pair<std::string, std::string>> messages = {
        {"[syntax error at 21; syntax error at 43]",
         "[syntax error, unexpected WORD, expecting ')' or '+' at 21; "
         "syntax error, unexpected ';', expecting NUM at 43]"},
        {"[syntax error at 20]", "[syntax error, unexpected illegal-symbol, expecting NUM at 20]"},
        {"[syntax error at 9]", "[syntax error, unexpected NUM at 9]"},
        {"threw yyerror [syntax error at 11]", "threw yyerror [syntax error, unexpected WORD, expecting ')' or '+' at 11]"},
    };
    for (const auto &m : messages) {
        std::string::size_type at = expected.find(m.first);
        ASSERT_NE(at, std::string::npos) << m.first;
        expected.replace(at, m.first.size(), m.second);
    }
    ProgramOutput r = run_checked(dir, "parser", "");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Compilers, TypedValues, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

// The header declares everything the class needs: a unit that includes it
// alone compiles, with the parser prefixed as well.  A value type without a
// default constructor is refused by name when the code file is compiled.
TEST(TypedValuesBuild, HeaderStandsAloneAndTypesNeedADefaultConstructor) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    for (const char *f : {"typed.y", "counted.h"}) copy_in(dir, f);
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-d", "-p", "xx", "typed.y"}));
    write_file(dir / "alone.cpp",
               "#include \"y.tab.h\"\n"
               "int lex(xxParser::value_type &v) { v.emplace<std::string>(\"w\"); return WORD; }\n"
               "int main() { xxParser p; xxParser::value_type &v = *p.getLVal(); (void)v; }\n");
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -Werror -fsyntax-only alone.cpp"));

    write_file(dir / "nodefault.y",
               "%define api.value.type variant\n"
               "%code requires { struct NoDefault { explicit NoDefault(int) {} }; }\n"
               "%code { int yylex(yyParser::value_type &); void yyerror(const char *); }\n"
               "%token <NoDefault> N\n%%\ns : N ;\n");
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "nd", "nodefault.y"}));
    std::string out;
    EXPECT_NE(run_shell("cd " + shell_quote(dir.path()) + " && " + cxx +
                            " -std=c++17 -fsyntax-only -x c++ nd.tab.c",
                        &out),
              0);
    EXPECT_NE(out.find("a value type must have a default constructor: NoDefault"), std::string::npos) << out;
}

}  // namespace
