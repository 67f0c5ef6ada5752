// Hostile input through the real tool: very large files and lines, long
// literals, deep nesting, many tags, NUL and high bytes anywhere, every
// truncation of full grammars, and work files under crowded or odd TMPDIRs.
// Every run must end with status 0, 1 or 2 and messages of the catalogue's
// form, write nothing to the standard output, and leave no work file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

// ---------------------------------------------------------------- helpers

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// How the diagnostics echo a line: printable bytes and tabs stay, every
// other byte becomes "?".
std::string echoed(const std::string &line) {
    std::string s;
    for (unsigned char c : line) s += (c == '\t' || (c >= 32 && c <= 126)) ? static_cast<char>(c) : '?';
    return s;
}

std::string shown(const std::string &s, size_t max = 400) {
    std::string t = echoed(s.size() > max ? s.substr(0, max) + "..." : s);
    return t;
}

// Empty when the run ended cleanly for `input`; otherwise what is wrong.
// A clean end: status 0, 1 or 2; nothing on the standard output; no work
// file left; the error stream holds warnings and summary lines, and for
// status 1 or 2 ends with one "e" or "f" message, which may be followed by
// the echo of the line it names and a caret within that line.  tarn-explain
// writes its explanation to the standard output instead; a completed run
// ends it with the summary line.
std::string end_problem(const RunResult &r, const std::string &input,
                        const std::string &program = "tarn") {
    std::ostringstream why;
    if (r.status != 0 && r.status != 1 && r.status != 2) why << "status " << r.status << "; ";
    if (program == "tarn" && !r.out.empty()) why << "standard output written; ";
    if (program != "tarn" && r.status == 0) {
        std::vector<std::string> out = lines_of(r.out);
        if (out.empty() || out.back().rfind("summary: ", 0) != 0 || r.out.back() != '\n')
            why << "no summary line at the end of the output; ";
    }
    if (!r.work_files_left.empty()) why << "work file left: " << r.work_files_left.front() << "; ";
    if (!r.err.empty() && r.err.back() != '\n') why << "error stream does not end with a newline; ";
    std::vector<std::string> err = lines_of(r.err);
    size_t n = err.size();
    const std::regex chatter(program + ": (w - .*|[0-9]+ .*)");
    const std::regex ending(program + ": ([ef]) - (line ([0-9]+) of  ?\"gram\\.y\", )?.+");
    size_t last = n;  // index of the ending message
    if (r.status == 1 || r.status == 2) {
        for (size_t i = n >= 3 ? n - 3 : 0; i < n; ++i)
            if (std::regex_match(err[i], ending)) last = i;
        if (last == n) {
            why << "no e or f message at the end; ";
        } else {
            std::smatch m;
            std::regex_match(err[last], m, ending);
            if (m.str(1) != (r.status == 1 ? "e" : "f")) why << "severity does not match status; ";
            std::vector<std::string> in = lines_of(input);
            if (m[3].matched) {
                long number = std::stol(m.str(3));
                if (number < (in.empty() ? 0 : 1) || number > static_cast<long>(in.size()))
                    why << "line " << number << " is not a line of the input; ";
                if (last + 3 == n) {
                    if (number < 1 || number > static_cast<long>(in.size())) {
                        why << "echo of a line that does not exist; ";
                    } else {
                        const std::string &line = in[static_cast<size_t>(number - 1)];
                        if (err[last + 1] != echoed(line)) why << "echo is not line " << number << "; ";
                        const std::string &caret = err[last + 2];
                        size_t at = caret.size() - 1;
                        bool ok = !caret.empty() && caret.back() == '^' && at <= line.size();
                        for (size_t i = 0; ok && i < at; ++i)
                            ok = caret[i] == (line[i] == '\t' ? '\t' : ' ');
                        if (!ok) why << "caret line does not point into the echoed line; ";
                    }
                } else if (last + 1 != n) {
                    why << "unexpected lines after the message; ";
                }
            } else if (last + 1 != n) {
                why << "lines after a message without position; ";
            }
        }
    }
    for (size_t i = 0; i < std::min(last, n); ++i)
        if (!std::regex_match(err[i], chatter)) why << "unexpected line \"" << shown(err[i]) << "\"; ";
    std::string s = why.str();
    if (!s.empty()) s += "stderr: " + shown(r.err);
    return s;
}

// Runs `count` jobs on all processors and returns their results, one a
// job.  The jobs run in forked worker processes rather than threads: each
// job forks the tool, and a fork taken while another thread holds the
// allocator's lock (as a sanitizer's allocator may) deadlocks the child.
std::vector<std::string> in_parallel(size_t count, const std::function<std::string(size_t)> &job) {
    const size_t workers = std::max(2u, std::thread::hardware_concurrency());
    TempDir out;
    std::vector<pid_t> pids;
    fflush(stdout);
    fflush(stderr);
    for (size_t w = 0; w < workers; ++w) {
        pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            std::string text;
            for (size_t i = w; i < count; i += workers) {
                std::string r = job(i);
                std::replace(r.begin(), r.end(), '\n', ' ');
                text += std::to_string(i) + " " + r + "\n";
            }
            write_file(out / std::to_string(w), text);
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::vector<std::string> results(count, "no result: the worker did not finish");
    for (size_t w = 0; w < pids.size(); ++w) {
        std::istringstream in(read_file(out / std::to_string(w)));
        size_t i;
        std::string r;
        while (in >> i && std::getline(in, r))
            if (i < count) results[i] = r.empty() ? r : r.substr(1);
    }
    return results;
}

// The results that are neither empty nor one of `fine`; at most ten.
std::vector<std::string> failures_of(const std::vector<std::string> &results,
                                     const std::vector<std::string> &fine = {}) {
    std::vector<std::string> failures;
    for (const auto &r : results)
        if (!r.empty() && std::find(fine.begin(), fine.end(), r) == fine.end() && failures.size() < 10)
            failures.push_back(r);
    return failures;
}

std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const auto &x : v) s += x + "\n";
    return s;
}

std::string repeat(const std::string &s, size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) r += s;
    return r;
}

bool contains(const std::string &haystack, const std::string &needle) {
    return haystack.find(needle) != std::string::npos;
}

std::string num(size_t i) { return std::to_string(i); }

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two compact grammars that between them use every construct: text blocks
// in both sections, %union, tags, every declaration keyword and spelling,
// literals with every kind of escape and a continued literal, embedded and
// "=" actions, value references of every form, both kinds of comment in
// every copied part, %prec and its synonym, error rules, %start after the
// first "%%", %ident and a trailing section.
const std::string full_grammar_1 = R"(%{
#include <stdio.h>
/* text with "quotes" and 'c' */
%}
%union { int ival; char *sval; }
%token <ival> NUM 300
%token <sval> NAME
%token PLUS '+' MINUS "-" ARROW "->" ESC '\n' OCT '\101' HEX "\x41\t"
%left PLUS MINUS
%right '^'
%nonassoc UMINUS
%type <ival> expr input
%start input
%ident "v1"
%%
input : /* empty */ { $$ = 0; }
      | input line
      ;
line : '\n'
     | expr '\n' { printf("%d\n", $1); }
     | error '\n' { yyerrok; }
     ;
expr : NUM
     | expr PLUS expr { $$ = $1 + $3; }
     | expr MINUS expr { $$ = $1 - $3; }
     | expr '^' expr { $<ival>$ = $<ival>1; }
     | MINUS expr %prec UMINUS { $$ = -$2; }
     | NAME { $$ = 0; } expr { $$ = $3; /* } */ char c = '}'; const char *s = "}{"; }
     | '(' expr ')' { $$ = $2; } // comment
     ;
%%
int main(void) { return 0; }
)";

const std::string full_grammar_2 = R"(/* leading comment */ %{
// line comment in text, with */ inside
static int depth = 0; const char *s = "%}"; char q = '\'';
%}
\token <num> NUMBER 257
%term <num> ID
%0 UNUSED
%< '+' '-'
%left '*' "/"
%> POW
%binary <num> CMP
%2 EQ
%type <num> e top list
%union {
  int num; // line comment in union */
  struct { int a; } pair; /* block } */
}
%ident "ident text"
%%
%{
int in_rules;
%}
%start top
top : list { $$ = 0; }
    | /* empty */ = $$ = 1;
    ;
list : e = { $$ = $1; }
     | list ',' e
     | list error
     ;
e : e '+' e { $$ = $1 + $3; }
  | e '-' e %= '+' { $$ = $1 - $3; }
  | e '*' e %prec '*'
  | e "/" e { $$ = $3 ? $1 / $3 : 0; }
  | '-' e %prec POW { $$ = -$2; }
  | NUMBER
  | ID { $<num>$ = 0; } '=' e { $$ = $<num>2 + $4 + $<num>0; }
  | e CMP e { $$ = $1 < $3; }
  | e EQ e
  | '(' e ')' { $$ = $2; /* ) */ }
  | "long\
literal" { $$ = '\\' + "\"}"[0]; }
  | '\x41' '\101' '\n' '\t' { $$ = 'A'; }
  ;
\\
/* trailing */ int trailing(void) { return depth + in_rules; }
)";

// The declarations of the parser runtime (locations, destructors for a
// symbol, a tag, <*> and <>, parse and lex parameters, a multi-line one
// among them), @-names in actions, and a shift/reduce and a reduce/reduce
// conflict that %expect and %expect-rr accept.  Most prefixes count other
// conflicts than the grammar accepts and must then leave no parser.
const std::string full_grammar_3 = R"(/* the parser runtime, and accepted conflicts */
%{
#include <string>
struct Ctx;
%}
%locations
%union { int num; std::string *str; }
%token <num> NUM
%token <str> NAME
%token IF THEN ELSE
%type <str> stmt list
%destructor { delete $$; } <str>
%destructor { (void)@$; /* } */ } <*>
%destructor { } <>
%destructor { (void)$<num>$; } NUM
%parse-param { Ctx *ctx }
%param {
  int (*report)(int)
}
%lex-param { ctx }
%expect 1 %expect-rr 1
%%
list : /* empty */ { $$ = new std::string; @$ = @0; }
     | list stmt { $$ = $1; *$$ += *$2; delete $2; (void)@2.first_line; }
     ;
stmt : IF NUM THEN stmt { $$ = $4; }
     | IF NUM THEN stmt ELSE stmt { $$ = $4; delete $6; }
     | NAME { $$ = $1; }
     | a NUM { $$ = new std::string("a"); }
     | b NUM { $$ = new std::string("b"); }
     | NAME { @$ = @1; } '=' NUM { $$ = $1; (void)@4; (void)$<num>2; }
     ;
a : '(' ;
b : '(' ;
%%
int trailing;
)";

// The newer dialect of the format: the declarations of other generators'
// grammar files, named references and %empty.
const std::string full_grammar_4 = R"(%require "3.2"
%define api.pure full
%define lr.type lalr
%define api.value.type {long}
%name-prefix "calc"
%code requires { #include <string> }
%code { static int yylex(long *, YYLTYPE *, int *n, int *m); }
%param {int *n} {int *m}
%initial-action { @$.first_line = 1; $$ = 0; }
%printer { (void)$$; } NUM <*>
%destructor { (void)@$; } NUM
%token NUM END 0
%left '+'
%precedence NEG
%nterm e
%expect 4
%%
s : e[top] END { *m = $top; } | %empty ;
e : e[l] '+' e[r] { $$ = $l + $r; @$ = @l; }
  | '-' e %prec NEG { $$ = -$2; }
  | e '?' e { $$ = $1; }
  | NUM { $e = $NUM; }
  ;
%%
int trailing;
)";

const std::vector<const std::string *> full_grammars = {&full_grammar_1, &full_grammar_2,
                                                        &full_grammar_3, &full_grammar_4};

// A run that counted other conflicts than the grammar accepts.
bool conflicts_unexpected(const RunResult &r) {
    static const std::regex mismatch("e - line [0-9]+ of \"gram\\.y\", expected [0-9]+ "
                                     "(shift|reduce)/reduce conflicts?, found [0-9]+\n");
    return std::regex_search(r.err, mismatch);
}

TEST(FullGrammars, GenerateWithoutErrors) {
    // The sweeps below start from these; they must be valid as written.
    for (const std::string *g : full_grammars) {
        TempDir dir;
        RunResult r = run_tarn(dir, *g, {"-v", "gram.y"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(end_problem(r, *g), "");
        EXPECT_TRUE(contains(r.file("y.tab.c"), "yyparse"));
    }
}

// ---------------------------------------------------------------- truncation

struct SweepCase {
    const char *name;
    const std::string *grammar;
    std::vector<std::string> args;
};

void PrintTo(const SweepCase &c, std::ostream *os) { *os << c.name; }

class Truncated : public ::testing::TestWithParam<SweepCase> {};

// Every prefix of a full grammar, cut at each byte offset.
TEST_P(Truncated, EveryPrefixEndsCleanly) {
    const std::string &g = *GetParam().grammar;
    const auto &args = GetParam().args;
    const bool split = std::find(args.begin(), args.end(), "-r") != args.end();
    auto results = in_parallel(g.size() + 1, [&](size_t cut) -> std::string {
        const std::string prefix = g.substr(0, cut);
        TempDir dir;
        RunResult r = run_tarn(dir, prefix, args);
        std::string why = end_problem(r, prefix);
        if (r.status == 0 && !contains(r.file(split ? "y.code.c" : "y.tab.c"), "yyparse"))
            why += " incomplete code file";
        if (conflicts_unexpected(r) && (r.status != 1 || r.has("y.tab.c") || r.has("y.tab.h")))
            why += " a parser left beside the conflict mismatch";
        if (!why.empty()) return "cut at " + num(cut) + ": " + why;
        if (conflicts_unexpected(r)) return "mismatch";
        return r.status == 0 ? "completed" : "";
    });
    auto failures = failures_of(results, {"completed", "mismatch"});
    EXPECT_TRUE(failures.empty()) << joined(failures);
    // The prefixes that stop inside the trailing section or after it
    // complete; most others do not.
    auto completed = std::count(results.begin(), results.end(), "completed");
    EXPECT_GT(completed, 0);
    EXPECT_LT(completed, static_cast<long>(g.size()));
    // The whole grammar is one of them.
    EXPECT_EQ(results.back(), "completed");
    // Where the grammar accepts conflicts, the prefixes that end among its
    // rules count fewer.
    if (GetParam().grammar->find("%expect") != std::string::npos)
        EXPECT_GT(std::count(results.begin(), results.end(), "mismatch"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, Truncated,
    ::testing::Values(SweepCase{"first", &full_grammar_1, {"-v", "gram.y"}},
                      SweepCase{"second", &full_grammar_2, {"-v", "-r", "gram.y"}},
                      SweepCase{"third", &full_grammar_3, {"-v", "gram.y"}},
                      SweepCase{"fourth", &full_grammar_4, {"-v", "gram.y"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- NUL and high bytes

struct InsertCase {
    const char *name;
    const std::string *grammar;
    char byte;
};

void PrintTo(const InsertCase &c, std::ostream *os) { *os << c.name; }

class ByteInserted : public ::testing::TestWithParam<InsertCase> {};

// One foreign byte inserted at every offset of a full grammar.
TEST_P(ByteInserted, AtEveryOffsetEndsCleanly) {
    const std::string &g = *GetParam().grammar;
    auto results = in_parallel(g.size() + 1, [&](size_t at) -> std::string {
        std::string input = g;
        input.insert(at, 1, GetParam().byte);
        TempDir dir;
        RunResult r = run_tarn(dir, input, {"-v", "gram.y"});
        std::string why = end_problem(r, input);
        return why.empty() ? why : "inserted at " + num(at) + ": " + why;
    });
    auto failures = failures_of(results);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ByteInserted,
    ::testing::Values(InsertCase{"nul_first", &full_grammar_1, '\0'},
                      InsertCase{"byte_255_first", &full_grammar_1, '\xff'},
                      InsertCase{"nul_second", &full_grammar_2, '\0'},
                      InsertCase{"byte_128_second", &full_grammar_2, '\x80'},
                      InsertCase{"nul_third", &full_grammar_3, '\0'},
                      InsertCase{"nul_fourth", &full_grammar_4, '\0'}),
    [](const auto &info) { return std::string(info.param.name); });

struct ByteCase {
    const char *name;
    std::string grammar;
    int status;
    std::string err;
};

void PrintTo(const ByteCase &c, std::ostream *os) { *os << c.name; }

class ForeignByte : public ::testing::TestWithParam<ByteCase> {};

// Where the grammar format expects a token, a NUL or high byte is no letter,
// digit or punctuation: the diagnostic names it, echoing it as "?".
TEST_P(ForeignByte, ExactDiagnostic) {
    TempDir dir;
    RunResult r = run_tarn(dir, GetParam().grammar);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.work_files_left.empty());
}

const std::string at1 = "tarn: e - line 1 of \"gram.y\", ";
const std::string at3 = "tarn: e - line 3 of \"gram.y\", ";
const std::string tail_rules = "%%\ns : A ;\n";
using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Places, ForeignByte,
    ::testing::Values(
        ByteCase{"nul_between_tokens", "%token A \0 B\n"s + tail_rules, 1,
                 at1 + "syntax error\n%token A ? B\n         ^\n"},
        ByteCase{"byte_255_inside_a_name", "%token A\xff" "B\n"s + tail_rules, 1,
                 at1 + "syntax error\n%token A?B\n        ^\n"},
        ByteCase{"nul_first_byte", "\0%token A\n"s + tail_rules, 1,
                 at1 + "syntax error\n?%token A\n^\n"},
        ByteCase{"nul_inside_a_keyword", "%to\0ken A\n"s + tail_rules, 1,
                 at1 + "unknown declaration %to\n%to?ken A\n^\n"},
        ByteCase{"nul_inside_a_tag", "%token <a\0b> A\n"s + tail_rules, 1,
                 at1 + "illegal tag\n%token <a?b> A\n       ^\n"},
        ByteCase{"byte_200_after_start", "%start \xc8\n%token A\n"s + tail_rules, 1,
                 at1 + "syntax error\n%start ?\n       ^\n"},
        ByteCase{"byte_233_before_first_rule", "%token A\n%%\n\xe9s : A ;\n", 1,
                 at3 + "syntax error\n?s : A ;\n^\n"},
        ByteCase{"byte_128_in_a_rule", "%token A\n%%\ns : A \x80 ;\n", 1,
                 at3 + "syntax error\ns : A ? ;\n      ^\n"},
        ByteCase{"byte_128_ends_a_name_in_a_rule", "%token A B\n%%\ns : A\x80" "B ;\n", 1,
                 at3 + "syntax error\ns : A?B ;\n     ^\n"},
        ByteCase{"nul_after_hex_escape", "%token A\n%%\ns : A '\\x\0' ;\n"s, 1,
                 at3 + "illegal character\ns : A '\\x?' ;\n       ^\n"},
        ByteCase{"nul_in_unterminated_literal", "%token A\n%%\ns : A '\0\n"s, 1,
                 at3 + "unterminated string\ns : A '?\n      ^\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Inside copied text, comments, actions, literals and the trailing section
// foreign bytes are data: copied unchanged, or encoded in a literal's name.
TEST(ForeignBytes, CopiedUnchangedWhereTextIsCopied) {
    const std::string grammar =
        "%{\nchar t[] = \"\0\x80\xff\"; /* \0\xff */\n%}\n"
        "%union { int i; /* \0\xfe */ }\n"
        "%ident \"v\x80\xff\"\n"
        "%token <i> A /* \0\xff */\n"
        "%type <i> s\n"
        "%%\n"
        "s : A '\xe9' { $$ = 1; /* \0\xff */ c = '\0'; } // \xff\0\n"
        "  | A '\0' ;\n"
        "%%\nint z; /* \0\x80\xff */\nint end;\n"s;
    TempDir dir;
    RunResult r = run_tarn(dir, grammar, {"-v", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty());
    const std::string code = r.file("y.tab.c");
    EXPECT_TRUE(contains(code, "#line 2 \"gram.y\"\nchar t[] = \"\0\x80\xff\"; /* \0\xff */\n"s));
    EXPECT_TRUE(contains(code, "#ident \"v\x80\xff\"\n"s));
    EXPECT_TRUE(contains(code, "{ yyval.i = 1; /* \0\xff */ c = '\0'; }\nbreak;\n"s));
    EXPECT_TRUE(contains(code, "\nint z; /* \0\x80\xff */\nint end;\n"s));
    EXPECT_TRUE(contains(r.file("y.tab.h"), "typedef union { int i; /* \0\xfe */ } YYSTYPE;\n"s));
    // A one-byte literal of a high byte or NUL is named by its octal code
    // and has that byte's value.
    const std::string report = r.file("y.output");
    EXPECT_TRUE(contains(report, "   1  s : A '\\351'\n")) << shown(report);
    EXPECT_TRUE(contains(report, "   2    | A '\\000'\n")) << shown(report);
    EXPECT_TRUE(contains(code, "\"'\\\\351'\",")) << "no name entry for the value 233";
}

// Comments full of foreign bytes change nothing when they share lines with
// the grammar they annotate.
TEST(ForeignBytes, InCommentsChangeNoOutput) {
    const std::string noisy =
        "%token A /* \0\x80\xff */ B\n%left A // \xff\0\xfe\n%%\ns : A /* \xff\n\0 */ s B | ;\n%%\n"s;
    // The block comment above spans a line break; the plain grammar breaks
    // its rule at the same place.
    const std::string plain = "%token A B\n%left A\n%%\ns : A\n s B | ;\n%%\n";
    TempDir a, b;
    RunResult ra = run_tarn(a, plain, {"-v", "gram.y"});
    RunResult rb = run_tarn(b, noisy, {"-v", "gram.y"});
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    EXPECT_EQ(rb.err, ra.err);
    for (const char *f : {"y.tab.c", "y.tab.h", "y.output"}) EXPECT_EQ(rb.file(f), ra.file(f)) << f;
    EXPECT_TRUE(rb.work_files_left.empty());
}

// ---------------------------------------------------------------- tarn-explain

// Small bounds keep a sweep quick; -g makes the picture part of every run.
const std::vector<std::string> explain_sweep_args = {"-x", "-a",  "-n", "300", "-t",   "0.2",
                                                     "-T", "1",   "-g", "x.dot", "gram.y"};

// end_problem for tarn-explain, and no file written but the picture.  The
// time allowed is the total budget of the run plus a margin for a loaded
// machine and a sanitizer build.
std::string explain_problem(const RunResult &r, const std::string &input, double budget) {
    std::string why = end_problem(r, input, "tarn-explain");
    for (const auto &n : list_dir(r.dir))
        if (n != "gram.y" && n != ".tmp" && n != "x.dot") why += " file written: " + n + ";";
    if (r.seconds > budget + 20) why += " took " + std::to_string(r.seconds) + " s;";
    return why;
}

TEST(ExplainHostile, EveryPrefixEndsCleanly) {
    if (!have_explain()) GTEST_SKIP() << "tarn-explain is not built";
    for (const std::string *g : full_grammars) {
        auto results = in_parallel(g->size() + 1, [&](size_t cut) -> std::string {
            const std::string prefix = g->substr(0, cut);
            TempDir dir;
            write_file(dir / "gram.y", prefix);
            RunResult r = run_explain_in(dir.path(), explain_sweep_args);
            std::string why = explain_problem(r, prefix, 1);
            if (!why.empty()) return "cut at " + num(cut) + ": " + why;
            return r.status == 0 ? "completed" : "";
        });
        auto failures = failures_of(results, {"completed"});
        EXPECT_TRUE(failures.empty()) << joined(failures);
        EXPECT_EQ(results.back(), "completed");
    }
}

TEST(ExplainHostile, ForeignByteAtEveryOffsetEndsCleanly) {
    if (!have_explain()) GTEST_SKIP() << "tarn-explain is not built";
    const struct {
        const std::string *grammar;
        char byte;
    } cases[] = {{&full_grammar_1, '\0'}, {&full_grammar_2, '\xff'}};
    for (const auto &c : cases) {
        auto results = in_parallel(c.grammar->size() + 1, [&](size_t at) -> std::string {
            std::string input = *c.grammar;
            input.insert(at, 1, c.byte);
            TempDir dir;
            write_file(dir / "gram.y", input);
            RunResult r = run_explain_in(dir.path(), explain_sweep_args);
            std::string why = explain_problem(r, input, 1);
            return why.empty() ? why : "inserted at " + num(at) + ": " + why;
        });
        auto failures = failures_of(results);
        EXPECT_TRUE(failures.empty()) << joined(failures);
    }
}

// Grammars built to make the search for an ambiguous example explode.
std::string nullable_row(size_t n) {
    std::string g = "%token T\n%%\ns :";
    for (size_t i = 0; i < n; ++i) g += " e" + num(i);
    g += " ;\n";
    for (size_t i = 0; i < n; ++i) g += "e" + num(i) + " : | T | e" + num(i) + " T ;\n";
    return g;
}

std::string nullable_tree(size_t depth) {
    std::string g = "%token X\n%%\n";
    for (size_t i = 0; i < depth; ++i)
        g += "a" + num(i) + " : a" + num(i + 1) + " a" + num(i + 1) + " | X | ;\n";
    return g + "a" + num(depth) + " : X | ;\n";
}

// Two rows of nullable nonterminals that compete for the empty input.
std::string competing_rows(size_t n) {
    std::string g = "%token A B\n%%\ns : A";
    for (size_t i = 0; i < n; ++i) g += " p" + num(i);
    g += " B | A";
    for (size_t i = 0; i < n; ++i) g += " q" + num(i);
    g += " B ;\n";
    for (size_t i = 0; i < n; ++i) g += "p" + num(i) + " : | A ;\nq" + num(i) + " : | A ;\n";
    return g;
}

// A ladder of binary operators, with or without their precedence levels,
// over an expression that may also be empty or two expressions side by side.
std::string ladder(size_t levels, bool declared) {
    std::string g = "%token X\n";
    for (size_t i = 0; i < levels; ++i) g += (declared ? "%left O" : "%token O") + num(i) + "\n";
    g += "%%\ne : X | e e |";
    for (size_t i = 0; i < levels; ++i) g += " e O" + num(i) + " e |";
    return g + " ;\n";
}

int counted_conflicts(const std::string &err) {
    std::smatch m;
    int total = 0;
    std::string rest = err;
    static const std::regex count("([0-9]+) (shift/reduce|reduce/reduce) conflicts?");
    while (std::regex_search(rest, m, count)) {
        total += std::stoi(m[1]);
        rest = m.suffix();
    }
    return total;
}

// The peak memory a run must stay below.  The searches are bounded by their
// steps (-n, default 100000); the largest peak measured on these grammars was
// about 100 MB, and about 450 MB with the sanitizers, whose shadow memory and
// quarantine count too.
#ifdef TARN_SANITIZED
constexpr long explain_memory_kb = 1L << 20;
#else
constexpr long explain_memory_kb = 256L << 10;
#endif

TEST(ExplainHostile, ExplodingSearchesStayWithinTheirBounds) {
    if (!have_explain()) GTEST_SKIP() << "tarn-explain is not built";
    const struct {
        const char *name;
        std::string grammar;
    } cases[] = {
        {"150 nullable nonterminals in a row", nullable_row(150)},
        {"a nullable binary tree 25 deep", nullable_tree(25)},
        {"two rows of 40 nullables", competing_rows(40)},
        {"40 undeclared operators", ladder(40, false)},
        {"40 precedence levels with juxtaposition", ladder(40, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "gram.y", c.grammar);
        RunResult t = run_tarn_in(dir.path(), {"gram.y"});
        ASSERT_EQ(t.status, 0) << t.err;
        const int conflicts = counted_conflicts(t.err);
        ASSERT_GT(conflicts, 0) << t.err;
        for (const char *f : {"y.tab.c", "y.tab.h"}) remove((dir / f).c_str());

        // With no time at all, every conflict gets the quick part of the
        // explanation only: how long that takes on this machine, now.
        RunResult quick = run_explain_in(dir.path(), {"-x", "-a", "-T", "0", "gram.y"});
        EXPECT_EQ(quick.status, 0) << quick.err;
        EXPECT_EQ(explain_problem(quick, c.grammar, 0), "");
        // No search ran: what the examples do not prove is left to the time.
        for (const char *searched : {"step limit", "time limit per conflict", "memory bound", "length bound",
                                     "search ended"})
            EXPECT_EQ(quick.out.find(searched), std::string::npos) << searched;

        const double budget = 2;
        RunResult r = run_explain_in(dir.path(), {"-x", "-a", "-t", "0.5", "-T", "2", "gram.y"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(explain_problem(r, c.grammar, budget), "");
        // The conflicts left when the budget has run out get the quick part
        // only, so the run ends within the budget and the time of that part
        // (twice over, and a margin, for a loaded machine).
        EXPECT_LT(r.seconds, budget + 2 * quick.seconds + 3) << "the quick part alone took "
                                                            << quick.seconds << " s";
        EXPECT_LT(r.max_rss_kb, explain_memory_kb);
        EXPECT_LT(quick.max_rss_kb, explain_memory_kb);
        // Every counted conflict is explained, also those the budget cut short.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\nsummary: ([0-9]+) conflicts?:")))
            << r.out.substr(r.out.size() > 500 ? r.out.size() - 500 : 0);
        EXPECT_EQ(std::stoi(m[1]), conflicts);
        std::cout << "[ measured ] " << c.name << ": " << conflicts << " conflicts, "
                  << r.seconds << " s (quick part alone " << quick.seconds << " s), "
                  << r.max_rss_kb / 1024 << " MB\n";
    }
}

// ---------------------------------------------------------------- size

const std::string padding = repeat("/* action padding action padding action padding */ ", 40);

// About 10 MB: a large text block, a union of 1000 fields, 3000 tagged
// tokens, 6000 rules with 3000 long actions and a large trailing section.
std::string ten_megabytes() {
    std::string g = "%{\n";
    for (size_t i = 0; i < 15000; ++i)
        g += "/* text line " + num(i) + " padding padding padding padding padding padding */\n";
    g += "%}\n%union {\n";
    for (size_t i = 0; i < 1000; ++i) g += "  int f" + num(i) + "; /* field */\n";
    g += "}\n";
    for (size_t i = 0; i < 3000; ++i) g += "%token <f" + num(i % 1000) + "> T" + num(i) + "\n";
    g += "%type <f0> s";
    for (size_t i = 0; i < 3000; ++i) g += " x" + num(i);
    g += "\n%%\ns : x0";
    for (size_t i = 1; i < 3000; ++i) g += "\n  | x" + num(i);
    g += " ;\n";
    for (size_t i = 0; i < 3000; ++i)
        g += "x" + num(i) + " : T" + num(i) + " { $$ = $<f0>1; " + padding + "} ;\n";
    g += "%%\n";
    for (size_t i = 0; i < 40000; ++i)
        g += "int trailing_" + num(i) + " = " + num(i) + "; /* trailing padding padding padding */\n";
    return g;
}

TEST(Size, TenMegabyteGrammar) {
    const std::string g = ten_megabytes();
    ASSERT_GT(g.size(), 10u * 1000 * 1000);
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    RunResult r = run_tarn(dir, g, {"-v", "gram.y"});
    EXPECT_LT(seconds_since(start), 30.0);
    ASSERT_EQ(r.status, 0) << shown(r.err);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty());
    const std::string code = r.file("y.tab.c");
    EXPECT_TRUE(contains(code, "/* text line 14999 padding padding padding padding padding padding */\n"));
    // Rules 1 to 3000 are the alternatives of s; the actions belong to the
    // rules of x0 to x2999, cases 3001 to 6000.  The last rule's line: the
    // text block with its two marks, the union, the tokens, %type, "%%",
    // the 3000 lines of s, then x0 to x2999.
    const size_t last_line = (15000 + 2) + 1002 + 3000 + 1 + 1 + 3000 + 3000;
    // x2999 is the 3001st nonterminal; the goal s is the first.
    EXPECT_TRUE(contains(code, "case 6000: yyl = 3000; yyj = 1; yyval = yyvp[1-yyj];\n#line " + num(last_line) +
                                   " \"gram.y\"\n{ yyval.f0 = yyvsp[0].f0; " + padding + "}\nbreak;\n"));
    EXPECT_FALSE(contains(code, "case 6001:"));
    EXPECT_TRUE(contains(code, "int trailing_39999 = 39999; /* trailing padding padding padding */\n"));
    EXPECT_TRUE(contains(r.file("y.tab.h"), "  int f999; /* field */\n} YYSTYPE;\n"));
    EXPECT_TRUE(contains(r.file("y.output"), "6000  x2999 : T2999\n"));
}

struct LineCase {
    const char *name;
    std::string grammar;    // with one line of about 1 MB
    std::string reference;  // the same grammar with that line's noise removed
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class MegabyteLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(MegabyteLine, SameOutputsAsWithoutTheNoise) {
    TempDir a, b;
    RunResult big = run_tarn(a, GetParam().grammar, {"-v", "gram.y"});
    RunResult ref = run_tarn(b, GetParam().reference, {"-v", "gram.y"});
    ASSERT_EQ(ref.status, 0) << ref.err;
    EXPECT_EQ(big.status, 0) << shown(big.err);
    EXPECT_EQ(big.err, ref.err);
    EXPECT_TRUE(big.work_files_left.empty());
    for (const char *f : {"y.tab.c", "y.tab.h", "y.output"})
        EXPECT_TRUE(big.file(f) == ref.file(f)) << f << " differs";
}

const size_t MB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Lines, MegabyteLine,
    ::testing::Values(
        LineCase{"block_comment_in_declarations",
                 "%token A /*" + std::string(MB, 'c') + "*/ B\n%%\ns : A B ;\n",
                 "%token A B\n%%\ns : A B ;\n"},
        LineCase{"separators_in_a_rule", "%token A B\n%%\ns : A" + repeat(" ,;\t", MB / 4) + " B ;\n",
                 "%token A B\n%%\ns : A B ;\n"},
        LineCase{"line_comment_after_a_rule",
                 "%token A B\n%%\ns : A B ; //" + std::string(MB, '/') + "\n",
                 "%token A B\n%%\ns : A B ;\n"},
        LineCase{"whole_grammar_on_one_line",
                 "%token A B %left A" + std::string(MB, ' ') + "%% s : A s B | ; %%" +
                     std::string(MB / 2, ' ') + "\n",
                 "%token A B %left A %% s : A s B | ; %%" + std::string(MB / 2, ' ') + "\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Size, MegabyteActionLineIsCopiedWhole) {
    const std::string body = repeat("x = $1 + $$; /*}*/ y = \"{\"; ", MB / 28);
    const std::string g = "%token A\n%%\ns : A {" + body + "} ;\n";
    TempDir dir;
    RunResult r = run_tarn(dir, g);
    ASSERT_EQ(r.status, 0) << shown(r.err);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty());
    const std::string translated = repeat("x = yyvsp[0] + yyval; /*}*/ y = \"{\"; ", MB / 28);
    EXPECT_TRUE(contains(r.file("y.tab.c"), "case 1: yyl = 0; yyj = 1; yyval = yyvp[1-yyj];\n#line 3 \"gram.y\"\n{" + translated + "}\nbreak;\n"));
}

TEST(Size, LiteralOfHundredThousandEscapes) {
    // Eight escapes of every kind per unit: letter, octal, hexadecimal,
    // backslash, NUL, an ordinary character and an octal high byte.
    const std::string unit = "\\n\\t\\101\\x42\\\\\\0\\q\\377";
    const std::string named = "\\n\\tAB\\\\\\000q\\377";
    const size_t units = 100000 / 8;
    const std::string g = "%token A\n%%\ns : A \"" + repeat(unit, units) + "\" ;\n";
    TempDir dir;
    RunResult r = run_tarn(dir, g, {"-v", "gram.y"});
    ASSERT_EQ(r.status, 0) << shown(r.err);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty());
    EXPECT_TRUE(contains(r.file("y.output"), "   1  s : A \"" + repeat(named, units) + "\"\n"));
    // In the debug tables every backslash of the name is doubled.
    const std::string in_c = "\\\\n\\\\tAB\\\\\\\\\\\\000q\\\\377";
    EXPECT_TRUE(contains(r.file("y.tab.c"), "\"s : A \\\"" + repeat(in_c, units) + "\\\"\",\n"));
}

TEST(Size, HundredThousandNestedBraces) {
    const size_t depth = 100000;
    const std::string open(depth, '{'), close(depth, '}');
    {
        // In an action, with a value reference at the bottom, and in the
        // union body.
        const std::string g = "%union {" + open + " int i; " + close + "}\n%token <i> A\n%type <i> s\n%%\ns : A {" +
                              open + " $$ = $1; " + close + "} ;\n";
        TempDir dir;
        RunResult r = run_tarn(dir, g);
        ASSERT_EQ(r.status, 0) << shown(r.err);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.work_files_left.empty());
        EXPECT_TRUE(contains(r.file("y.tab.c"), "{" + open + " yyval.i = yyvsp[0].i; " + close + "}\nbreak;\n"));
        EXPECT_TRUE(contains(r.file("y.tab.h"), "typedef union {" + open + " int i; " + close + "} YYSTYPE;\n"));
    }
    {
        // Never closed: the action runs to the end of the input.
        const std::string line = "s : A {" + open;
        TempDir dir;
        RunResult r = run_tarn(dir, "%token A\n%%\n" + line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, at3 + "unterminated action\n" + line + "\n      ^\n");
        EXPECT_TRUE(r.work_files_left.empty());
    }
    {
        // Never closed in the union body.
        const std::string line = "%union " + open;
        TempDir dir;
        RunResult r = run_tarn(dir, line + "\n%%\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, at1 + "unterminated %union declaration\n" + line + "\n^\n");
        EXPECT_TRUE(r.work_files_left.empty());
    }
}

TEST(Size, TenThousandDistinctTags) {
    const size_t n = 10000;
    std::string g;
    for (size_t i = 0; i < n; ++i) g += "%token <t" + num(i) + "> T" + num(i) + "\n";
    g += "%type <t0> s\n%%\ns :";
    for (size_t i = 0; i < n; ++i) g += (i % 100 == 0 ? "\n  T" : " T") + num(i);
    g += "\n  { $$ = $1; x = $" + num(n) + "; y = $<t5000>" + num(n) + "; z = $<t9999>$; }\n  ;\n";
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    RunResult r = run_tarn(dir, g);
    EXPECT_LT(seconds_since(start), 20.0);
    ASSERT_EQ(r.status, 0) << shown(r.err);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty());
    EXPECT_TRUE(contains(r.file("y.tab.c"), "{ yyval.t0 = yyvsp[-9999].t0; x = yyvsp[0].t9999; y = yyvsp[0].t5000; "
                                            "z = yyval.t9999; }\nbreak;\n"));
}

struct LimitCase {
    const char *name;
    std::function<std::string()> grammar;
    int status;
    std::string err;
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

class AtTheLimits : public ::testing::TestWithParam<LimitCase> {};

// The 16-bit limits through the whole pipeline, report included: just at a
// limit the run completes; one more ends with the limit's message.
TEST_P(AtTheLimits, CompleteOrEndWithTheLimitMessage) {
    TempDir dir;
    auto start = std::chrono::steady_clock::now();
    RunResult r = run_tarn(dir, GetParam().grammar(), {"-v", "gram.y"});
    EXPECT_LT(seconds_since(start), 30.0);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_TRUE(r.work_files_left.empty());
    if (r.status == 0) EXPECT_TRUE(contains(r.file("y.tab.c"), "yyparse"));
}

// goal : (x N)^n ; N : (empty), m times.
std::string reductions(size_t n, size_t m, bool extra) {
    std::string g = "%token x y\n%%\ngoal :";
    for (size_t i = 0; i < n; ++i) g += i % 50 == 49 ? " x N\n" : " x N";
    if (extra) g += " | y";
    return g + " ;\nN :" + repeat(" |", m - 1) + " ;\n";
}

// s : t0 followed by `n` empty alternatives.
std::string empty_alternatives(size_t n) {
    std::string g = "%token t0\n%%\ns : t0";
    for (size_t i = 0; i < n; ++i) g += i % 100 == 99 ? " |\n" : " |";
    return g + " ;\n";
}

// `ntok` tokens, and s with `nnt` nonterminals that have an empty rule each.
std::string many_symbols(size_t ntok, size_t nnt) {
    std::string g;
    for (size_t i = 0; i < ntok; ++i) g += (i % 100 == 0 ? "\n%token t" : " t") + num(i);
    g += "\n%%\ns : t0";
    for (size_t i = 0; i < nnt; ++i) g += " n" + num(i);
    g += " ;\n";
    for (size_t i = 0; i < nnt; ++i) g += "n" + num(i) + " : ;\n";
    return g;
}

// goal : B_n | y B_n | w B_n ; B_k : B_(k-1) ; B_1 : x — 3n + 1 gotos,
// and with `extra` one more.
std::string chain(size_t n, bool extra) {
    std::string g = "%token x y w z\n%%\ngoal : B" + num(n) + " | y B" + num(n) + " | w B" + num(n);
    if (extra) g += " | z C";
    g += " ;\n";
    for (size_t k = 2; k <= n; ++k) g += "B" + num(k) + " : B" + num(k - 1) + " ;\n";
    g += "B1 : x ;\n";
    if (extra) g += "C : x ;\n";
    return g;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AtTheLimits,
    ::testing::Values(
        // 258 states before an N, each reducing all 127 empty rules on x
        // (the last on $end): 126 conflicts each, and all but the first
        // rule of N lose every one.
        LimitCase{"reductions_at", [] { return reductions(258, 127, false); }, 0,
                  "tarn: 126 rules never reduced\ntarn: 32508 reduce/reduce conflicts.\n"},
        LimitCase{"reductions_over", [] { return reductions(258, 127, true); }, 2,
                  "tarn: f - too many reductions\n"},
        // 32761 empty rules of s all reduce in state 0 on $end.
        LimitCase{"items_at", [] { return empty_alternatives(32761); }, 0,
                  "tarn: 32760 rules never reduced\ntarn: 32760 reduce/reduce conflicts.\n"},
        LimitCase{"items_over", [] { return empty_alternatives(32762); }, 2, "tarn: f - too many items\n"},
        LimitCase{"symbols_at", [] { return many_symbols(32000, 763); }, 0, ""},
        LimitCase{"symbols_over", [] { return many_symbols(32000, 764); }, 2, "tarn: f - too many symbols\n"},
        LimitCase{"gotos_over", [] { return chain(10922, true); }, 2, "tarn: f - too many gotos\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- work files

const std::string small_grammar = "%token NUM PLUS\n%left PLUS\n%%\nexpr : expr PLUS expr | NUM ;\n";

std::string real_path(const std::string &p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

char process_state(int pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// Runs the tool with its code file a FIFO, so that it blocks with every
// work file open; records those files, then reads the code file to let the
// run finish.
RunResult run_observed(const TempDir &dir, const std::string &tmpdir, std::vector<OpenFile> *work,
                       std::string *code) {
    write_file(dir / "gram.y", small_grammar);
    mkfifo((dir / "y.tab.c").c_str(), 0644);
    RunOptions options;
    options.private_tmpdir = false;
    options.env = {{"TMPDIR", tmpdir}};
    options.signal = SIGCONT;  // harmless: only the hook matters
    options.delay_ms = 1;
    const std::string where = real_path(tmpdir) + "/tarn.";
    const std::string fifo = dir / "y.tab.c";
    options.before_signal = [=](int pid) {
        // All three open is not enough: the last one may still be getting
        // its mode.  Wait until the process also sleeps (in the open of the
        // FIFO), twice in a row.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int asleep = 0;
        while (std::chrono::steady_clock::now() < until) {
            work->clear();
            for (const auto &f : files_open_by(pid))
                if (f.path.rfind(where, 0) == 0) work->push_back(f);
            asleep = work->size() == 3 && process_state(pid) == 'S' ? asleep + 1 : 0;
            if (asleep == 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(asleep ? 50 : 5));
        }
        // Blocked opening the code file: read it so that the run can end.
        // Otherwise nothing would ever open the FIFO for writing.
        if (asleep == 2)
            *code = read_file(fifo);
        else
            kill(pid, SIGKILL);
    };
    return run_tarn_in(dir.path(), {"gram.y"}, options);
}

class UnderUmask : public ::testing::TestWithParam<mode_t> {};

// Whatever the creator's umask, the work files have mode 0600: readable
// again for code generation, and private.
TEST_P(UnderUmask, WorkFilesHaveMode0600) {
    TempDir dir, tmp;
    std::vector<OpenFile> work;
    std::string code;
    mode_t old = umask(GetParam());
    RunResult r = run_observed(dir, tmp.path(), &work, &code);
    umask(old);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(contains(code, "yyparse"));
    ASSERT_EQ(work.size(), 3u);
    for (const auto &f : work) EXPECT_EQ(f.mode, 0600u) << f.path;
    EXPECT_TRUE(list_dir(tmp.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Masks, UnderUmask, ::testing::Values(0, 022, 077, 0277, 0477, 0777),
                         [](const auto &info) {
                             char buf[8];
                             snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(info.param));
                             return std::string("umask_") + buf;
                         });

// A TMPDIR crowded with entries named like work files: symbolic links to a
// file, dangling links and plain files.  The run neither writes through nor
// removes any of them, and the files it used were its own.
TEST(PlantedNames, NeverWrittenThroughOrRemoved) {
    TempDir dir, tmp, elsewhere;
    const std::string victim = elsewhere / "victim";
    write_file(victim, "precious\n");
    mkdir((elsewhere / "ghosts").c_str(), 0700);
    std::mt19937 rng(8);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    std::vector<std::string> plain;
    for (int i = 0; i < 3000; ++i) {
        std::string name = "tarn.";
        name += "atu"[i % 3];
        for (int k = 0; k < 6; ++k) name += alphabet[rng() % 62];
        if (file_exists(tmp / name)) continue;
        switch (i % 5) {
        case 0: case 1:
            links.emplace_back(name, victim);
            break;
        case 2: case 3:
            links.emplace_back(name, elsewhere / ("ghosts/" + name));
            break;
        default:
            plain.push_back(name);
            write_file(tmp / name, "planted\n");
            continue;
        }
        ASSERT_EQ(symlink(links.back().second.c_str(), (tmp / name).c_str()), 0);
    }
    std::vector<std::string> planted = list_dir(tmp.path());

    std::vector<OpenFile> work;
    std::string code;
    RunResult r = run_observed(dir, tmp.path(), &work, &code);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(contains(code, "yyparse"));
    ASSERT_EQ(work.size(), 3u);
    for (const auto &f : work) {
        const std::string name = f.path.substr(f.path.rfind('/') + 1);
        EXPECT_FALSE(std::binary_search(planted.begin(), planted.end(), name)) << name;
        EXPECT_EQ(f.mode, 0600u) << f.path;
    }
    EXPECT_EQ(read_file(victim), "precious\n");
    EXPECT_TRUE(list_dir(elsewhere / "ghosts").empty());
    EXPECT_EQ(list_dir(tmp.path()), planted);
    for (const auto &l : links) {
        char target[PATH_MAX];
        ssize_t n = readlink((tmp / l.first).c_str(), target, sizeof target);
        ASSERT_GT(n, 0) << l.first << " is no longer a link";
        EXPECT_EQ(std::string(target, static_cast<size_t>(n)), l.second) << l.first;
    }
    for (const auto &p : plain) EXPECT_EQ(read_file(tmp / p), "planted\n") << p;
}

TEST(OddTmpdir, SymbolicLinkToAWritableDirectory) {
    TempDir dir, real;
    symlink(real.path().c_str(), (dir / "tmp-link").c_str());
    RunOptions options;
    options.private_tmpdir = false;
    options.env = {{"TMPDIR", dir / "tmp-link"}};
    RunResult r = run_tarn(dir, small_grammar, {"gram.y"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(list_dir(real.path()).empty());
    EXPECT_TRUE(contains(r.file("y.tab.c"), "yyparse"));
}

struct OddCase {
    const char *name;
    // Prepares the entry `path` and returns the TMPDIR value to use.
    std::function<std::string(const std::string &path)> make;
};

void PrintTo(const OddCase &c, std::ostream *os) { *os << c.name; }

class UnusableTmpdir : public ::testing::TestWithParam<OddCase> {};

// A TMPDIR where no file can be made: the first work file cannot be created,
// which is reported before any output file exists.
TEST_P(UnusableTmpdir, CannotOpenTheActionFile) {
    TempDir dir, side;
    const std::string tmpdir = GetParam().make(side / "t");
    RunOptions options;
    options.private_tmpdir = false;
    options.env = {{"TMPDIR", tmpdir}};
    RunResult r = run_tarn(dir, small_grammar, {"-v", "gram.y"}, options);
    std::string quoted;
    for (char c : tmpdir) quoted += std::string(std::strchr("\\^$.|?*+()[]{}", c) ? "\\" : "") + c;
    const std::regex form("tarn: f - cannot open \"" + quoted + "/tarn\\.a[^/\"]{6}\"\n");
    EXPECT_TRUE(std::regex_match(r.err, form)) << r.err;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"gram.y"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableTmpdir,
    ::testing::Values(
        // Not writable even for the superuser.
        OddCase{"link_to_proc",
                [](const std::string &p) {
                    symlink("/proc/self", p.c_str());
                    return p;
                }},
        OddCase{"dangling_link",
                [](const std::string &p) {
                    symlink((p + "-missing").c_str(), p.c_str());
                    return p;
                }},
        OddCase{"link_loop",
                [](const std::string &p) {
                    symlink((p + "-other").c_str(), p.c_str());
                    symlink(p.c_str(), (p + "-other").c_str());
                    return p;
                }},
        OddCase{"plain_file",
                [](const std::string &p) {
                    write_file(p, "not a directory\n");
                    return p;
                }},
        OddCase{"below_a_plain_file",
                [](const std::string &p) {
                    write_file(p, "not a directory\n");
                    return p + "/sub";
                }},
        OddCase{"name_too_long",
                [](const std::string &p) { return p + "/" + std::string(5000, 'd'); }}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
