// The messages of %define parse.error verbose, compiled and run: a table of
// inputs against the messages they draw (a named token, a character literal,
// a string literal, an alias, the end of input, more than five expected
// tokens), the same through -p, -r and %locations, and a message of the
// user's own made with yyexpected, yytokenName and yylookahead.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

// $(DECLS) and $(PARSER) are filled in per variant; $(ERROR) is yyerror.
const char *const grammar_template = R"~(%{
#include <stdio.h>
#include <string.h>
int yylex();
$(ERRDECL)
#define WHILE_CODE 259
%}
%union { int n; }
$(DECLS)
%define parse.error verbose
%token NUM "number"
%token ID
%token LE 300 "<="
%token "while"
%left "<="
%left '+' '-'
%%
prog : stmts ;
stmts : | stmts stmt ;
stmt : e ';' | ID '=' e ';' | '{' stmts '}' | "while" '(' e ')' stmt ;
e : e "<=" e | e '+' e | e '-' e | "number" | ID | '(' e ')' | '-' e ;
%%
static const char *input;
static int at;
static $(PARSER) *parser;
int yylex() {
    while (input[at] == ' ') ++at;
    $(SETLOC)
    const char c = input[at];
    if (c == '\0') return 0;
    ++at;
    switch (c) {
    case 'n': return NUM;
    case 'i': return ID;
    case 'L': return LE;
    case 'w': return WHILE_CODE;
    default: return c;
    }
}
$(ERROR)
int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        input = argv[i];
        at = 0;
        $(PARSER) p;
        parser = &p;
        const int result = p.yyparse();
        int codes[8];
        printf("result %d, lookahead %d, %d expected", result, p.yylookahead(), p.yyexpected(codes, 8));
        printf("\n");
    }
    return 0;
}
)~";

const char *const plain_error =
    "void yyerror(const char *message) { printf(\"%s\\n\", message); }";

// The guide's example: the position from the location, the names from the
// parser.
const char *const located_error = R"~(void yyerror(const YYLTYPE &where, const char *message) {
    printf("%s\n", message);
    int codes[5];
    const int n = parser->yyexpected(codes, 5);
    printf("input:%d:%d: unexpected %s", where.first_line, where.first_column,
           parser->yytokenName(parser->yylookahead()));
    for (int i = 0; i < n && n <= 5; ++i)
        printf("%s%s", i == 0 ? ", expecting " : " or ", parser->yytokenName(codes[i]));
    printf("\n");
})~";

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

struct Variant {
    const char *name;
    std::vector<std::string> tarn_args;
    bool locations;
    const char *parser_class;
    std::vector<std::string> sources;
};

void PrintTo(const Variant &v, std::ostream *os) { *os << v.name; }

struct Case {
    const char *input;
    std::string message;  // empty: no error
    int column;           // of the unexpected token, or one past the input
    const char *summary;  // yyparse's result, then the lookahead and the count
};

// The token codes: '(' 40, ')' 41, '+' 43, '-' 45, ';' 59, '=' 61,
// '{' 123, '}' 125, NUM 257, ID 258, "while" 259, LE 300.
const std::vector<Case> cases = {
    {"n+;", "syntax error, unexpected ';', expecting '(' or '-' or \"number\" or ID", 3,
     "result 1, lookahead 59, 4 expected"},
    {"(n", "syntax error, unexpected end of file, expecting ')' or '+' or '-' or \"<=\"", 3,
     "result 1, lookahead 0, 4 expected"},
    {"n n", "syntax error, unexpected \"number\", expecting '+' or '-' or ';' or \"<=\"", 3,
     "result 1, lookahead 257, 4 expected"},
    // e <= e is reduced on ')' before ')' is found wrong.
    {"i = n L n )", "syntax error, unexpected ')', expecting '+' or '-' or ';' or \"<=\"", 11,
     "result 1, lookahead 41, 4 expected"},
    // Six tokens may begin a statement, seven a program.
    {"w(n);", "syntax error, unexpected ';'", 5, "result 1, lookahead 59, 6 expected"},
    {"}", "syntax error, unexpected '}'", 1, "result 1, lookahead 125, 7 expected"},
    {"i = n; i i", "syntax error, unexpected ID, expecting '+' or '-' or ';' or '=' or \"<=\"", 10,
     "result 1, lookahead 258, 5 expected"},
    {"n; w", "syntax error, unexpected end of file, expecting '('", 5,
     "result 1, lookahead 0, 1 expected"},
    {"n;", "", 0, "result 0, lookahead 0, 0 expected"},
};

class Messages : public ::testing::TestWithParam<Variant> {};

TEST_P(Messages, NameTheUnexpectedAndTheExpectedTokens) {
    const Variant &v = GetParam();
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    std::string g = grammar_template;
    g = replace_all(g, "$(PARSER)", v.parser_class);
    if (v.locations) {
        g = replace_all(g, "$(DECLS)", "%locations");
        g = replace_all(g, "$(ERRDECL)", "struct YYLTYPE;\nvoid yyerror(const YYLTYPE &where, const char *message);");
        g = replace_all(g, "$(SETLOC)",
                        "YYLTYPE *l = parser->getLLoc(); l->first_line = l->last_line = 1; "
                        "l->first_column = l->last_column = at + 1;");
        g = replace_all(g, "$(ERROR)", located_error);
    } else {
        g = replace_all(g, "$(DECLS)", "");
        g = replace_all(g, "$(ERRDECL)", "void yyerror(const char *message);");
        g = replace_all(g, "$(SETLOC)", "");
        g = replace_all(g, "$(ERROR)", plain_error);
    }
    write_file(dir / "gram.y", g);
    std::vector<std::string> args = v.tarn_args;
    args.push_back("gram.y");
    ASSERT_NO_FATAL_FAILURE(generate(dir, args));
    std::string sources;
    for (const std::string &s : v.sources) sources += " -x c++ " + s;
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -Wshadow -Wconversion -Werror " +
                                             sanitizers(cxx) + " -I. -o parse" + sources));
    std::string command = "cd " + shell_quote(dir.path()) + " && ./parse";
    std::string expected;
    for (const Case &c : cases) {
        command += " " + shell_quote(c.input);
        if (!c.message.empty()) {
            expected += c.message + "\n";
            if (v.locations)
                expected += "input:1:" + std::to_string(c.column) + ": " +
                            c.message.substr(std::string("syntax error, ").size()) + "\n";
        }
        expected += std::string(c.summary) + "\n";
    }
    std::string out;
    ASSERT_EQ(run_shell(command, &out), 0) << out;
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, Messages,
    ::testing::Values(Variant{"plain", {}, false, "yyParser", {"y.tab.c"}},
                      Variant{"prefix", {"-p", "xx"}, false, "xxParser", {"y.tab.c"}},
                      Variant{"split", {"-r"}, false, "yyParser", {"y.tab.c", "y.code.c"}},
                      Variant{"locations", {}, true, "yyParser", {"y.tab.c"}}),
    [](const ::testing::TestParamInfo<Variant> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The grammar of the tests below with the given main(); a stack of 14 where
// it is fixed.
std::string after_reductions_grammar(const char *main_text) {
    return std::string(R"~(%{
#include <stdio.h>
#define YYSTYPE int
#define YYSTACKSIZE 14
int yylex();
void yyerror(const char *message);
%}
%define parse.error verbose
%token X A
%%
s : e ';' | '(' e ')' | '[' e ']' ;
e : X A f | X ;
f : g ;
g : e ;
%%
static const char *input;
int yylex() {
    const char c = *input;
    if (c == '\0') return 0;
    ++input;
    return c == 'x' ? X : c == 'a' ? A : c;
}
void yyerror(const char *message) { printf("%s\n", message); }
)~") + main_text;
}

const std::string after_reductions_inputs =
    "'[xax)' '[xaxaxaxaxax)' xaxaxaxaxax] 'xaxaxaxaxaxax)' xaxaxaxaxaxaxa";
const char *const after_reductions_messages =
    "syntax error, unexpected ')', expecting ']' or A\n"
    "syntax error, unexpected ')', expecting ']' or A\n"
    "syntax error, unexpected ']', expecting ';' or A\n"
    "syntax error, unexpected ')', expecting ';'\n"
    "tarn stack overflow\n";

// The grammar in dir's gram.y generated and compiled, with extra flags, into
// dir's `parse`, under the sanitizers.
void build_parse(const TempDir &dir, const std::string &grammar, const std::string &flags = "") {
    const std::string cxx = distinct_compilers().front();
    write_file(dir / "gram.y", grammar);
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"gram.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -Werror " + flags + sanitizers(cxx) +
                                             " -I. -o parse -x c++ y.tab.c"));
}

// A wrong token that is reduced on many times before it is found wrong:
// each X A pair costs three reductions on ')', so that with a stack of 14
// and five or six pairs the reductions since the reading outnumber the
// stack (the stack at the reading is then rebuilt while the parse goes on),
// and with one pair they do not.  Each must name the tokens of the state
// that read ')'.  With six pairs the last X fills the stack: A would then
// overflow it (the last input shows it), so only ';' is expected, which
// only the stack at the reading, at its true depth, can tell.
TEST(MessagesAfterReductions, ListTheTokensOfTheStateThatReadTheToken) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(build_parse(dir, after_reductions_grammar(R"~(
int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        input = argv[i];
        yyParser p;
        p.yyparse();
    }
    return 0;
}
)~")));
    std::string out;
    ASSERT_EQ(run_shell("cd " + shell_quote(dir.path()) + " && ./parse " + after_reductions_inputs, &out), 0)
        << out;
    EXPECT_EQ(out, after_reductions_messages);
}

// The grammar above on growing stacks, whose log and saved stack grow with
// them.  Held to 14 slots, they give the fixed stack's messages.  Unbounded,
// the nestings go past the 200 slots of the first stacks (the deepest one
// makes 1,200 reductions on ')'), and the stack that is full when ')' is read
// (199 slots) would grow to shift A, so A is expected too; held to those 200
// slots, it is not.  A parser moved after the parses keeps the last
// error's expected tokens.
TEST(MessagesAfterReductions, GrowWithGrowingStacks) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(build_parse(dir, "%define api.stack growing\n" + after_reductions_grammar(R"~(
int main(int argc, char **argv) {
    yyParser p;
    p.setMaxDepth(static_cast<std::size_t>(atol(argv[1])));
    for (int i = 2; i < argc; ++i) {
        input = argv[i];
        p.yyparse();
    }
    yyParser moved(std::move(p));
    int expected[4];
    const int n = moved.yyexpected(expected, 4);
    printf("%d expected, the first %s\n", n, yyParser::yytokenName(expected[0]));
    return 0;
}
)~")));
    std::string out;
    const std::string in = "cd " + shell_quote(dir.path()) + " && ./parse ";
    ASSERT_EQ(run_shell(in + "14 " + after_reductions_inputs, &out), 0) << out;
    EXPECT_EQ(out, after_reductions_messages + std::string("1 expected, the first ';'\n"));

    // n X A pairs and an X between the opening and ')', quoted.
    auto nesting = [](const char *open, int n) {
        std::string s = std::string("'") + open;
        for (int i = 0; i < n; ++i) s += "xa";
        return s + "x)'";
    };
    const std::string full_at_reading = nesting("", 99);
    // The stack full at the reading first, while the stacks have their
    // first size.
    ASSERT_EQ(run_shell(in + "10000000 " + full_at_reading + " " + nesting("[", 150) + " " +
                            nesting("[", 400), &out),
              0)
        << out;
    EXPECT_EQ(out,
              "syntax error, unexpected ')', expecting ';' or A\n"
              "syntax error, unexpected ')', expecting ']' or A\n"
              "syntax error, unexpected ')', expecting ']' or A\n"
              "2 expected, the first ']'\n");
    ASSERT_EQ(run_shell(in + "200 " + full_at_reading, &out), 0) << out;
    EXPECT_EQ(out, "syntax error, unexpected ')', expecting ';'\n1 expected, the first ';'\n");
}

// The goal reduced on itself: every reduction of `s : s` goes back to the
// final state, whose push has no test of a full stack in a plain parser.
// The log of reductions must meet it there like at any other push: with a
// stack of 6 slots the parse is traced exactly as without parse.error
// verbose (the trace names the state below each reduction), until the
// action ends it.
TEST(MessagesAfterReductions, LogMeetsThePushOfTheFinalState) {
    const std::string grammar = R"~(%{
#include <stdio.h>
#define YYSTYPE int
#define YYSTACKSIZE 6
int yylex();
void yyerror(const char *message);
static int reductions;
%}
%%
s : s { if (++reductions == 40) YYABORT; } | 'b' 'e' ;
%%
static const char *input;
int yylex() { return *input ? *input++ : 0; }
void yyerror(const char *message) { printf("%s\n", message); }
int main(int, char **argv) {
    input = argv[1];
    yyParser p;
    const int result = p.yyparse();
    printf("result %d after %d\n", result, reductions);
    return 0;
}
)~";
    std::string traces[2];
    for (int verbose = 0; verbose < 2; ++verbose) {
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(
            build_parse(dir, (verbose ? "%define parse.error verbose\n" : "") + grammar, "-DYYDEBUG=1 "));
        ASSERT_EQ(run_shell("cd " + shell_quote(dir.path()) + " && YYDEBUG=1 ./parse bea", &traces[verbose]), 0)
            << traces[verbose];
    }
    EXPECT_NE(traces[0].find("result 1 after 40\n"), std::string::npos) << traces[0];
    EXPECT_EQ(traces[1], traces[0]);
}

}  // namespace
