// Grammar files in the newer dialect of the format: what each declaration
// does to the files tarn writes, the exact message and status of every
// refusal (with nothing written), pairs of grammars in the newer dialect and
// in tarn's own that must give the same automaton and tables, and two
// parsers that use the new declarations, compiled and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Ends each name with a space, so an empty list gives "" and {"a", "b"} gives "a b ". Comparing
// two of these strings compares the lists in order, and a failure shows all the names at once.
std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const auto &x : v) s += x + " ";
    return s;
}

// The files of a run's directory but the grammar and the private TMPDIR.
std::vector<std::string> written(const std::string &dir) {
    // Names stay in the order list_dir() gives them; a subdirectory counts as one name, and what
    // lies in it is not listed.
    std::vector<std::string> names;
    for (const auto &n : list_dir(dir))
        if (n != "gram.y" && n != ".tmp") names.push_back(n);
    return names;
}

// ---------------------------------------------------------------- refusals

struct Refusal {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char *name;
    std::string grammar;
    // The whole of standard error, compared exactly: the message, then for nearly every case the
    // offending source line and a caret under the part at fault.
    std::string err;
};

// GoogleTest finds this by the argument's type and prints the name in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Refusal &c, std::ostream *os) { *os << c.name; }

const std::string at1 = "tarn: e - line 1 of \"gram.y\", ";
// A rules section that is valid by itself, so the declarations put above it are the one reason for
// a refusal.
const std::string rules = "%%\ns : 'a' ;\n";

// The caret sits where the refused part begins: in "%code imports { x }" it is under column 7, the
// start of imports, since "%code " takes six. The clashes between token and nonterminal are the
// exceptions, with a message and no source line. In the clashes with variant the message blames
// the declaration that comes second, so it changes with their order.
const Refusal refusals[] = {
    {"glr_parser", "%glr-parser\n" + rules, at1 + "%glr-parser is not supported\n%glr-parser\n^\n"},
    {"skeleton", "%skeleton \"lalr1.cc\"\n" + rules,
     at1 + "%skeleton is not supported\n%skeleton \"lalr1.cc\"\n^\n"},
    {"language", "%language \"Java\"\n" + rules,
     at1 + "%language \"Java\" is not supported\n%language \"Java\"\n^\n"},
    {"push_parser", "%define api.push-pull push\n" + rules,
     at1 + "%define api.push-pull push is not supported\n%define api.push-pull push\n^\n"},
    {"ielr", "%define lr.type ielr\n" + rules,
     at1 + "%define lr.type ielr is not supported\n%define lr.type ielr\n^\n"},
    {"canonical_lr", "%define lr.type canonical-lr\n" + rules,
     at1 + "%define lr.type canonical-lr is not supported\n%define lr.type canonical-lr\n^\n"},
    {"lac", "%define parse.lac full\n" + rules,
     at1 + "%define parse.lac full is not supported\n%define parse.lac full\n^\n"},
    // Typed values have no union and no other value type, in either order.
    {"variant_then_union", "%define api.value.type variant\n%union { int i; }\n" + rules,
     "tarn: e - line 2 of \"gram.y\", %union with %define api.value.type variant is not supported\n"
     "%union { int i; }\n^\n"},
    {"union_then_variant", "%union { int i; }\n%define api.value.type variant\n" + rules,
     "tarn: e - line 2 of \"gram.y\", %define api.value.type variant with %union is not supported\n"
     "%define api.value.type variant\n^\n"},
    {"variant_then_type", "%define api.value.type variant\n%define api.value.type {int}\n" + rules,
     "tarn: e - line 2 of \"gram.y\", %define api.value.type int is not supported\n"
     "%define api.value.type {int}\n^\n"},
    {"type_then_variant", "%define api.value.type {int}\n%define api.value.type variant\n" + rules,
     "tarn: e - line 2 of \"gram.y\", %define api.value.type variant is not supported\n"
     "%define api.value.type variant\n^\n"},
    // A type's closing bracket must be on its line.
    {"variant_tag_unclosed", "%define api.value.type variant\n%token <std::map<int, std::string> ID\n" + rules,
     "tarn: e - line 2 of \"gram.y\", illegal tag\n%token <std::map<int, std::string> ID\n       ^\n"},
    {"fixed_stack", "%define api.stack fixed\n" + rules,
     at1 + "%define api.stack fixed is not supported\n%define api.stack fixed\n^\n"},
    {"stack_without_value", "%define api.stack\n" + rules,
     at1 + "%define api.stack is not supported\n%define api.stack\n^\n"},
    {"unknown_variable", "%define api.token.prefix {TOK_}\n" + rules,
     at1 + "%define api.token.prefix is not supported\n%define api.token.prefix {TOK_}\n^\n"},
    {"unknown_value", "%define lr.default-reduction accurate\n" + rules,
     at1 + "%define lr.default-reduction accurate is not supported\n"
           "%define lr.default-reduction accurate\n^\n"},
    {"bad_flag_value", "%define api.pure maybe\n" + rules,
     at1 + "%define api.pure maybe is not supported\n%define api.pure maybe\n^\n"},
    {"union_and_value_type", "%union { int i; }\n%define api.value.type {long}\n" + rules,
     "tarn: e - line 2 of \"gram.y\", %define api.value.type with %union is not supported\n"
     "%define api.value.type {long}\n^\n"},
    {"unknown_word", "%token A\n  %frob 3\n" + rules,
     "tarn: e - line 2 of \"gram.y\", unknown declaration %frob\n  %frob 3\n  ^\n"},
    {"code_qualifier", "%code imports { x }\n" + rules,
     at1 + "unknown %code qualifier imports\n%code imports { x }\n      ^\n"},
    {"name_prefix_without_string", "%name-prefix xx\n" + rules,
     at1 + "%name-prefix takes a string\n%name-prefix xx\n             ^\n"},
    {"dprec", "%%\ns : 'a' %dprec 1 ;\n",
     "tarn: e - line 2 of \"gram.y\", %dprec is not supported\ns : 'a' %dprec 1 ;\n        ^\n"},
    {"merge", "%%\ns : 'a' %merge <m> ;\n",
     "tarn: e - line 2 of \"gram.y\", %merge is not supported\ns : 'a' %merge <m> ;\n        ^\n"},
    {"misplaced_declaration", "%%\ns : 'a' %initial-action { x } ;\n",
     "tarn: e - line 2 of \"gram.y\", %initial-action belongs in the declarations section\n"
     "s : 'a' %initial-action { x } ;\n        ^\n"},
    {"unknown_in_rules", "%%\ns : 'a' %frob ;\n",
     "tarn: e - line 2 of \"gram.y\", unknown declaration %frob\ns : 'a' %frob ;\n        ^\n"},
    {"empty_after_symbol", "%%\ns : 'a' %empty ;\n",
     "tarn: e - line 2 of \"gram.y\", %empty in a rule that has symbols\n"
     "s : 'a' %empty ;\n        ^\n"},
    {"symbol_after_empty", "%%\ns : %empty 'a' ;\n",
     "tarn: e - line 2 of \"gram.y\", %empty in a rule that has symbols\n"
     "s : %empty 'a' ;\n           ^\n"},
    {"nterm_token", "%token A\n%nterm A\n" + rules,
     "tarn: e - line 2 of \"gram.y\", A is declared both a token and a nonterminal\n"},
    {"token_nterm", "%nterm <v> A\n%token A\n" + rules,
     "tarn: e - line 2 of \"gram.y\", A is declared both a token and a nonterminal\n"},
    {"unknown_reference", "%%\ns : 'a' { $$ = $[b]; } ;\n",
     "tarn: e - line 2 of \"gram.y\", $[b] names no symbol of the rule\n"
     "s : 'a' { $$ = $[b]; } ;\n               ^\n"},
    {"ambiguous_reference", "%%\ne : e '+' e { $$ = $e; } | 'x' ;\n",
     "tarn: e - line 2 of \"gram.y\", $e is ambiguous: it names more than one symbol of the rule\n"
     "e : e '+' e { $$ = $e; } | 'x' ;\n                   ^\n"},
    {"ambiguous_location", "%%\ne : e[x] '+' e[x] { @$ = @x; } | 'x' ;\n",
     "tarn: e - line 2 of \"gram.y\", @x is ambiguous: it names more than one symbol of the rule\n"
     "e : e[x] '+' e[x] { @$ = @x; } | 'x' ;\n                         ^\n"},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

// Status 1 and the exact message; no file is written, not even the report.
TEST_P(Refused, NamesTheDeclarationAndWritesNothing) {
    TempDir dir;
    // -v asks for y.output as well, so the check for written files covers the report.
    RunResult r = run_tarn(dir, GetParam().grammar, {"-v", "gram.y"});
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(joined(written(dir.path())), "");
    EXPECT_TRUE(r.work_files_left.empty());
}

INSTANTIATE_TEST_SUITE_P(Declarations, Refused, ::testing::ValuesIn(refusals),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- accepted with no effect

const std::string plain_grammar =
    "%token NUM\n"
    "%left '+'\n"
    "%union { int v; }\n"
    "%type <v> e\n"
    "%%\n"
    "e : e '+' e { $$ = $1 + $3; } | NUM { $$ = 1; } ;\n";

// Each of these, added to a grammar, changes nothing tarn writes.
const char *const no_effect[] = {
    "%require \"3.2\"",
    "%token-table",
    "%fixed-output-files",
    "%defines",
    "%header",
    "%language \"C++\"",
    "%define lr.type lalr",
    "%define lr.default-reduction consistent",
    "%define parse.lac none",
    "%define api.push-pull pull",
    "%define api.pure false",
    "%define parse.trace false",
    "%define api.header.include {\"parse.h\"}",
    "%define api.token.raw",
    "%define parse.assert",
    "%define api.symbol.prefix {S_}",
    "%define api.location.file none",
};

TEST(NoEffect, SameFilesAsWithoutTheDeclaration) {
    TempDir base;
    // -l leaves out the #line directives. The added declaration moves the grammar down a line, so
    // with them the two code files would differ in line numbers alone. -v brings the report into
    // the comparison.
    RunResult b = run_tarn(base, plain_grammar, {"-l", "-v", "gram.y"});
    ASSERT_EQ(b.status, 0) << b.err;
    for (const char *decl : no_effect) {
        // Names the declaration in the messages of the failures below, since the whole table
        // shares these checks.
        SCOPED_TRACE(decl);
        TempDir dir;
        RunResult r = run_tarn(dir, std::string(decl) + "\n" + plain_grammar, {"-l", "-v", "gram.y"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const char *f : {"y.tab.c", "y.tab.h", "y.output"}) EXPECT_EQ(r.file(f), b.file(f)) << f;
    }
    // A name after %union is passed over.
    TempDir named;
    std::string g = plain_grammar;
    // The 8 characters of "%union {" are swapped for the form with a name. Only the header is
    // compared, the file that holds the union's type.
    g.replace(g.find("%union {"), 8, "%union value {");
    RunResult r = run_tarn(named, g, {"-l", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("y.tab.h"), b.file("y.tab.h"));
}

// An @-name in an action or in destructor code asks for locations: the
// files are those of the same grammar with %locations.
TEST(NoEffect, AtNamesAreLikeLocations) {
    for (const char *rules : {"%%\ne : e '+' e { @$ = @3; } | NUM ;\n",
                              "%destructor { free(@$); } NUM\n%%\ne : e '+' e | NUM ;\n"}) {
        SCOPED_TRACE(rules);
        TempDir a, b;
        RunResult implied = run_tarn(a, std::string("\n%token NUM\n") + rules);
        RunResult declared = run_tarn(b, std::string("%locations\n%token NUM\n") + rules);
        ASSERT_EQ(implied.status, 0) << implied.err;
        // Nothing ranks '+' against itself here, so the grammar has a shift/reduce conflict and
        // standard error may say so; the two runs have to say the same, whatever it is.
        EXPECT_EQ(implied.err, declared.err);
        for (const char *f : {"y.tab.c", "y.tab.h"}) EXPECT_EQ(implied.file(f), declared.file(f)) << f;
        // Two equal files could both lack locations; this member of the class shows that they are
        // on.
        EXPECT_TRUE(contains(implied.file("y.tab.h"), "YYLTYPE* getLLoc();"));
    }
}

// ---------------------------------------------------------------- options

// A declaration and the command line it stands for: the same files with the
// same contents.  The grammar without the declaration has a blank line in
// its place, so that every line number stays.
struct OptionCase {
    const char *name;
    std::string declaration;
    std::vector<std::string> args;
    // The output files in sorted order: each is compared between the two runs, and the run with
    // the declaration must have written these and no others.
    std::vector<std::string> files;
};

void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }

const OptionCase option_cases[] = {
    {"file_prefix", "%file-prefix \"p\"", {"-b", "p"}, {"p.tab.c", "p.tab.h"}},
    {"file_prefix_equals", "%file-prefix=\"sub/p\"", {"-b", "sub/p"}, {"sub/p.tab.c", "sub/p.tab.h"}},
    {"name_prefix", "%name-prefix \"xx\"", {"-p", "xx"}, {"y.tab.c", "y.tab.h"}},
    {"name_prefix_equals", "%name-prefix = \"xx\"", {"-p", "xx"}, {"y.tab.c", "y.tab.h"}},
    {"api_prefix", "%define api.prefix {xx}", {"-p", "xx"}, {"y.tab.c", "y.tab.h"}},
    {"debug", "%debug", {"-t"}, {"y.tab.c", "y.tab.h"}},
    {"parse_trace", "%define parse.trace", {"-t"}, {"y.tab.c", "y.tab.h"}},
    {"verbose", "%verbose", {"-v"}, {"y.output", "y.tab.c", "y.tab.h"}},
    {"no_lines", "%no-lines", {"-l"}, {"y.tab.c", "y.tab.h"}},
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, LikeTheCommandLine) {
    const OptionCase &c = GetParam();
    // The copied block puts text into the output that is tied to lines of the grammar, so a shift
    // by one line would show in the files.
    const std::string grammar = "%{\nint used;\n%}\n" + plain_grammar;
    TempDir declared, given;
    // The file_prefix_equals case writes under sub/, so the directory is made beforehand, in both
    // places and for every case, which keeps the two runs alike.
    run_shell("mkdir " + shell_quote(declared / "sub") + " " + shell_quote(given / "sub"));
    RunResult d = run_tarn(declared, c.declaration + "\n" + grammar);
    std::vector<std::string> args = c.args;
    args.push_back("gram.y");
    RunResult g = run_tarn(given, "\n" + grammar, args);
    ASSERT_EQ(d.status, 0) << d.err;
    ASSERT_EQ(g.status, 0) << g.err;
    for (const std::string &f : c.files) {
        ASSERT_TRUE(d.has(f)) << f;
        EXPECT_EQ(d.file(f), g.file(f)) << f;
    }
    std::vector<std::string> files;
    // The directory sub is the test's own and is dropped from the list; the files in it are added
    // with their path, so that sub/p.tab.c matches the table.
    for (const auto &n : written(declared.path()))
        if (n != "sub") files.push_back(n);
    for (const auto &n : list_dir(declared / "sub")) files.push_back("sub/" + n);
    // The names come from two listings and have to be in one order before they are compared as
    // text.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(joined(files), joined(c.files));
}

INSTANTIATE_TEST_SUITE_P(Declarations, Options, ::testing::ValuesIn(option_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OptionNames, OutputAndHeaderNames) {
    struct Case {
        std::string declarations;
        std::vector<std::string> args;
        // In the order written() gives, as nothing is sorted before the comparison. The first is
        // also the code file, except in the case with -r.
        std::vector<std::string> files;
        std::string include;  // the header as the code file includes it
    } cases[] = {
        {"%output \"parse.cc\"", {}, {"parse.cc", "parse.h"}, "parse.h"},
        {"%output \"parse.cc\"\n%defines \"tokens.hh\"", {"-v"},
         {"parse.cc", "parse.output", "tokens.hh"}, "tokens.hh"},
        {"%header \"tokens.hh\"", {"-r"}, {"tokens.hh", "y.code.c", "y.tab.c"}, "tokens.hh"},
        {"%output=\"parse.cc\"\n%file-prefix \"p\"", {}, {"parse.cc", "parse.h"}, "parse.h"},
        // -b wins over every declared name.
        {"%output \"parse.cc\"\n%defines \"tokens.hh\"\n%file-prefix \"p\"", {"-b", "q"},
         {"q.tab.c", "q.tab.h"}, "q.tab.h"},
    };
    // Where no header is named, its name follows the code file: parse.cc gives parse.h. The report
    // of -v does the same with parse.output, and %output outranks %file-prefix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declarations);
        TempDir dir;
        std::vector<std::string> args = c.args;
        args.push_back("gram.y");
        RunResult r = run_tarn(dir, c.declarations + "\n" + plain_grammar, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(joined(written(dir.path())), joined(c.files));
        // With -r the include is looked for in y.code.c, as files[0] is then the header; in the
        // other cases files[0] is the code file, which sorts first.
        const std::string code = r.file(r.has("y.code.c") ? "y.code.c" : c.files[0]);
        EXPECT_TRUE(contains(code, "#include \"" + c.include + "\"\n")) << code.substr(0, 400);
    }
}

TEST(OptionNames, CommandLinePrefixWins) {
    TempDir dir;
    RunResult r = run_tarn(dir, "%name-prefix \"xx\"\n" + plain_grammar, {"-p", "zz", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.file("y.tab.h"), "class zzParser{"));
}

// A %no-lines after a %{ %} block takes the block's directive away too.
TEST(OptionNames, NoLinesCoversTheTextBeforeIt) {
    TempDir dir;
    RunResult r = run_tarn(dir, "%{\nint used;\n%}\n%no-lines\n" + plain_grammar);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(contains(r.file("y.tab.c"), "#line"));
    // Rules out an output that has no directive just because the block itself was lost.
    EXPECT_TRUE(contains(r.file("y.tab.c"), "int used;\n"));
}

TEST(OptionNames, OutputOverTheGrammarIsRefused) {
    TempDir dir;
    RunResult r = run_tarn(dir, "%output \"gram.y\"\n" + plain_grammar);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarn: e - the output file \"gram.y\" would replace the grammar\n");
    // The declaration still being there shows that the refusal came before the grammar could be
    // emptied or overwritten.
    EXPECT_TRUE(contains(read_file(dir / "gram.y"), "%output"));
}

// ---------------------------------------------------------------- %code and the new symbols

// requires before the class, provides after it, the plain block after the
// header's include, top before everything; each between directives.
TEST(Code, EachBlockInItsPlace) {
    TempDir dir;
    RunResult r = run_tarn(dir,
                           "%code top { int top_code; }\n"
                           "%code requires { int requires_code; }\n"
                           "%code provides { int provides_code; }\n"
                           "%code { int plain_code; }\n" +
                               plain_grammar);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string code = r.file("y.tab.c"), header = r.file("y.tab.h");
    EXPECT_EQ(code.find("#line 1 \"gram.y\"\n int top_code; \n#line 4 \"y.tab.c\"\n#include <stdlib.h>"),
              0u);
    EXPECT_TRUE(contains(code, "#include \"y.tab.h\"\n#line 4 \"gram.y\"\n int plain_code; \n#line "));
    size_t requires_at = header.find(" int requires_code; ");
    size_t class_at = header.find("class yyParser{");
    size_t provides_at = header.find(" int provides_code; ");
    // A search that finds nothing gives npos, the largest size_t, so a missing requires block or
    // class fails one of these two checks. A missing provides block passes them and is caught by
    // the ASSERT_NE below, as a search from npos finds nothing either.
    EXPECT_LT(requires_at, class_at);
    EXPECT_LT(class_at, provides_at);
    // The return directive names the header line after it.
    size_t back = header.find("#line", provides_at);
    ASSERT_NE(back, std::string::npos);
    const int line_after = static_cast<int>(std::count(header.begin(), header.begin() + back, '\n')) + 2;
    EXPECT_EQ(header.substr(back, header.find('\n', back) - back),
              "#line " + std::to_string(line_after) + " \"y.tab.h\"");

    TempDir bare;
    RunResult l = run_tarn(bare, "%code requires { int requires_code; }\n" + plain_grammar, {"-l", "gram.y"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_FALSE(contains(l.file("y.tab.h"), "#line"));
}

// api.value.type and api.location.type name the types of the values and
// the locations; the code built with them compiles.
TEST(Code, DeclaredValueAndLocationTypes) {
    TempDir dir;
    // The action uses both types, a number for $$ and a member of Span for @$, and the %code block
    // defines the yylex() and yyerror() that the parser calls, so y.tab.c compiles without other
    // sources.
    RunResult r = run_tarn(dir,
                           "%code requires { struct Span { int first_line, first_column, last_line,"
                           " last_column; }; }\n"
                           "%define api.value.type {long}\n%define api.location.type {Span}\n"
                           "%code { static int yylex() { return 0; } static void yyerror(Span, "
                           "const char *) {} }\n"
                           "%%\ns : %empty { $$ = 1; @$.first_line = 2; } ;\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = r.file("y.tab.h"), code = r.file("y.tab.c");
    EXPECT_TRUE(contains(header, "typedef long YYSTYPE;\n"));
    EXPECT_TRUE(contains(header, "typedef Span YYLTYPE;\n"));
    EXPECT_FALSE(contains(header, "struct YYLTYPE"));
    EXPECT_FALSE(contains(code, "typedef int YYSTYPE;"));
    compile(dir, std::string(TARN_CXX) + " -std=c++17 -Wall -Wextra -Werror -c -x c++ y.tab.c");
}

// ---------------------------------------------------------------- pairs

// The same grammar in the newer dialect and in tarn's own: the same report
// (rules, states, conflicts) and the same tables.
struct Pair {
    const char *name;
    std::string newer;
    std::string own;
};

void PrintTo(const Pair &c, std::ostream *os) { *os << c.name; }

const Pair pairs[] = {
    {"calculator",
     "%require \"3.2\"\n%define api.pure full\n%define api.value.type {long}\n"
     "%token NUM\n%left '+' '-'\n%left '*' '/'\n%precedence NEG\n%%\n"
     "input : %empty | input line ;\n"
     "line : '\\n' | exp[e] '\\n' { print($e, @e); } ;\n"
     "exp : NUM | exp[l] '+' exp[r] { $$ = $l + $r; } | exp[l] '-' exp[r] { $$ = $l - $r; }\n"
     "    | exp '*' exp { $$ = $1 * $3; } | exp '/' exp { $$ = $1 / $3; }\n"
     "    | '-' exp %prec NEG { $$ = -$2; } | '(' exp ')' { $$ = $2; } ;\n",
     "%locations\n%token NUM\n%left '+' '-'\n%left '*' '/'\n%right NEG\n%%\n"
     "input : | input line ;\n"
     "line : '\\n' | exp '\\n' { print($1, @1); } ;\n"
     "exp : NUM | exp '+' exp { $$ = $1 + $3; } | exp '-' exp { $$ = $1 - $3; }\n"
     "    | exp '*' exp { $$ = $1 * $3; } | exp '/' exp { $$ = $1 / $3; }\n"
     "    | '-' exp %prec NEG { $$ = -$2; } | '(' exp ')' { $$ = $2; } ;\n"},
    {"statements",
     "%define lr.type lalr\n%token-table\n%token ID NUM IF ELSE END 0\n%nterm <n> stmt stmts\n"
     "%union tree { int n; }\n%precedence THEN\n%precedence ELSE\n"
     "%param {int *depth} {int *count}\n%%\n"
     "prog : stmts END ;\n"
     "stmts : %empty { $$ = 0; } | stmts stmt { $$ = $1 + $2; } ;\n"
     "stmt : ID '=' NUM ';' { $$ = 1; } | IF '(' ID ')' stmt %prec THEN { $$ = $5; }\n"
     "     | IF '(' ID ')' stmt ELSE stmt { $$ = $5 + $7; } | '{' stmts '}' { $$ = $2; } ;\n",
     "%token ID NUM IF ELSE END 0\n%type <n> stmt stmts\n"
     "%union { int n; }\n%nonassoc THEN\n%nonassoc ELSE\n"
     "%param {int *depth}\n%param {int *count}\n%%\n"
     "prog : stmts END ;\n"
     "stmts : { $$ = 0; } | stmts stmt { $$ = $1 + $2; } ;\n"
     "stmt : ID '=' NUM ';' { $$ = 1; } | IF '(' ID ')' stmt %prec THEN { $$ = $5; }\n"
     "     | IF '(' ID ')' stmt ELSE stmt { $$ = $5 + $7; } | '{' stmts '}' { $$ = $2; } ;\n"},
    {"unresolved_tie",
     "%token ID\n%precedence '?'\n%%\ne : e '?' e | ID ;\n",
     "%token ID\n\n%%\ne : e '?' e | ID ;\n"},
};

std::string tables_of(const std::string &code) {
    // The slice runs from the first parse table up to the end of the last and leaves out the
    // actions, whose text may differ between the dialects while the tables agree.
    size_t from = code.find("const short yylhs[]");
    size_t to = code.find("#define YYFINAL");
    // A missing start marker would make substr() throw, and a missing end marker would take in the
    // rest of the file.
    if (from == std::string::npos || to == std::string::npos) return "no tables";
    return code.substr(from, to - from);
}

class Pairs : public ::testing::TestWithParam<Pair> {};

TEST_P(Pairs, SameAutomatonAndTables) {
    TempDir a, b;
    RunResult n = run_tarn(a, GetParam().newer, {"-v", "gram.y"});
    RunResult o = run_tarn(b, GetParam().own, {"-v", "gram.y"});
    ASSERT_EQ(n.status, 0) << n.err;
    ASSERT_EQ(o.status, 0) << o.err;
    // The unresolved_tie pair has a conflict, so standard error is not expected to be empty, just
    // the same on both sides.
    EXPECT_EQ(n.err, o.err);
    EXPECT_EQ(n.file("y.output"), o.file("y.output"));
    EXPECT_EQ(tables_of(n.file("y.tab.c")), tables_of(o.file("y.tab.c")));
    // tarn-explain reads the newer file as it reads the other.
    if (!have_explain()) return;
    // Reached only with the tool present; the checks above have run by then. It reads the gram.y
    // that run_tarn() left in each directory.
    RunResult en = run_explain_in(a.path(), {"gram.y"});
    RunResult eo = run_explain_in(b.path(), {"gram.y"});
    EXPECT_EQ(en.status, eo.status);
    EXPECT_EQ(en.out, eo.out);
    EXPECT_EQ(en.err, eo.err);
}

INSTANTIATE_TEST_SUITE_P(Grammars, Pairs, ::testing::ValuesIn(pairs),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- compiled and run

const char dialect_expected[] =
    "[] 0 empty@7\n"
    "[1 + 2*3] 0 7 0-7\n"
    "[-2+3] 0 1 0-4\n"
    "[(1-2)-3] 0 -4 0-7\n"
    "[2 * -3] 0 -6 0-6\n"
    "[1 +] 1 syntax error 3\n"
    "[a] 0 a\n"
    "[a?a?a] 0 (a?(a?a))\n"
    "[a??] 1 syntax error\n";

class DialectParsers : public ::testing::TestWithParam<std::string> {};

// dialect_calc.y: the pure calling convention with locations and parameters,
// %initial-action's location in the empty rule, named references, %empty,
// and NEG's %precedence above '*' ("-2+3" is 1).  dialect_tie.y: the tie
// that %precedence leaves to the shift ("a?a?a" groups to the right), and
// the end of the input returned as END.
TEST_P(DialectParsers, RunTheirInputs) {
    const std::string &cxx = GetParam();
    TempDir dir;
    for (const char *f : {"dialect_calc.y", "dialect_tie.y", "dialect_main.cpp"})
        copy_in(dir, f);
    // generate() and compile() fail with ASSERT, which returns from the helper alone; the wrapper
    // ends this test too, which would otherwise go on to run a program that was not built.
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "calc", "dialect_calc.y"}));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "tie", "dialect_tie.y"}));
    // -DYYDEBUG=1 builds the trace in, but it stays silent until the environment sets YYDEBUG, so
    // one program serves both runs below. sanitizers() adds nothing for a compiler that cannot use
    // them.
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++11 -Wall -Wextra -pedantic-errors -Werror"
                                               " -Wshadow -Wconversion " +
                                               sanitizers(cxx) +
                                               " -DYYDEBUG=1 -o parsers -x c++ calc.tab.c tie.tab.c dialect_main.cpp"));
    std::string out;
    EXPECT_EQ(run_shell("cd " + shell_quote(dir.path()) + " && ASAN_OPTIONS=detect_leaks=1 ./parsers", &out), 0);
    // Each line is the input in brackets, the status of the parse and its results. "1 + 2*3" gives
    // 0, the value 7 and the span 0-7 of its seven characters; "1 +" gives 1 and an error at 3,
    // where its text ends.
    EXPECT_EQ(out, dialect_expected);
    // The trace shows a number's value by its %printer, after its name.
    std::string trace;
    EXPECT_EQ(run_shell("cd " + shell_quote(dir.path()) + " && YYDEBUG=1 ./parsers", &trace), 0);
    // Both grammars give their first token the code 257, so the name in brackets tells the two
    // parsers apart. NUM has its value printed after it, while ID and '+' have none; 43 is the
    // character code of '+'.
    EXPECT_TRUE(contains(trace, "yydebug: state 0, reading 257 (NUM 1)\n")) << trace;
    EXPECT_TRUE(contains(trace, ", reading 43 ('+')\n")) << trace;
    EXPECT_TRUE(contains(trace, "yydebug: state 0, reading 257 (ID)\n")) << trace;
    // Each header compiles on its own: %code requires brings what it needs.
    write_file(dir / "alone.cpp", "#include \"calc.tab.h\"\n");
    // The header is the first thing the compiler sees, so a type it fails to bring along is an
    // error; -c skips the link, for which there is no main().
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++11 -Wall -Wextra -Werror -c alone.cpp"));
}

INSTANTIATE_TEST_SUITE_P(Compilers, DialectParsers, ::testing::ValuesIn(distinct_compilers()),
                         [](const auto &info) { return compiler_label(info.param); });

}  // namespace
