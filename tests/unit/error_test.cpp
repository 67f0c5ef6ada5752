// The diagnostic catalogue: exact text of every routine, the status of the
// run_ended each one throws (or that it returns), the work files left to the
// driver's end of the run, the echo of a line with its caret, and the
// zero-filled allocator.  The routines run here with standard error captured;
// what opens files or ends the process runs in a forked child.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "error.h"
#include "files.h"
#include "settings.h"
#include "stderr_capture.h"
#include "tarn_test.h"

using namespace tarn_test;

// Huge requests must come back as a null pointer under the address
// sanitizer too, so that the out-of-space path can be exercised.
extern "C" __attribute__((used)) const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

// The saved line every echoing case points into; the caret goes under "y".
char saved_line[] = "%left x y\n";
const char *const at_y = saved_line + 8;
// A second line, for the routines a scanner calls on its current line.
char current_line[] = "  %union { int i; }\n";
const char *const at_union = current_line + 2;

const std::string saved_echo = "%left x y\n        ^\n";
const std::string current_echo = "  %union { int i; }\n  ^\n";

// The settings a diagnostic prints, put back when the case is over: the
// other tests of this process read them too.
class Settings {
public:
    explicit Settings(const char *file) : myname_(myname), input_(input_file_name) {
        myname = "mytool";
        input_file_name = file;
        // Each call stands for a run of its own, which says out of space once.
        space_exhausted = false;
    }
    ~Settings() {
        myname = myname_;
        input_file_name = input_;
    }
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

private:
    const char *myname_;
    const char *input_;
};

const int kWarning = -1;  // the routine returned

struct Diagnostic {
    const char *name;
    std::function<void()> call;
    std::string text;  // for a file named "in.y"
    int status;        // 1, 2, or kWarning for a routine that returns
};

// Two line numbers, so that a routine that prints the wrong one of its
// arguments shows.
const std::string at3 = "line 3 of \"in.y\", ";
const std::string at7 = "line 7 of \"in.y\", ";

std::vector<Diagnostic> catalogue() {
    return {
        {"fatal", [] { fatal("too many states"); }, "mytool: f - too many states\n", 2},
        {"no_space", [] { no_space(); }, "mytool: f - out of space\n", 2},
        {"open_error", [] { open_error("dir/a b.y"); }, "mytool: f - cannot open \"dir/a b.y\"\n", 2},
        {"write_error", [] { write_error("y.tab.c"); }, "mytool: f - cannot write \"y.tab.c\"\n", 2},
        {"unexpected_EOF", [] { unexpected_EOF(7); },
         "mytool: e - " + at7 + "unexpected end-of-file\n", 1},
        {"syntax_error", [] { syntax_error(3, saved_line, at_y); },
         "mytool: e - " + at3 + "syntax error\n" + saved_echo, 1},
        {"unterminated_comment", [] { unterminated_comment(3, saved_line, at_y); },
         "mytool: e - " + at3 + "unmatched /*\n" + saved_echo, 1},
        {"unterminated_string", [] { unterminated_string(3, saved_line, at_y); },
         "mytool: e - " + at3 + "unterminated string\n" + saved_echo, 1},
        {"unterminated_text", [] { unterminated_text(3, saved_line, at_y); },
         "mytool: e - " + at3 + "unmatched %{\n" + saved_echo, 1},
        {"unterminated_union", [] { unterminated_union(3, saved_line, at_y); },
         "mytool: e - " + at3 + "unterminated %union declaration\n" + saved_echo, 1},
        {"over_unionized", [] { over_unionized(7, current_line, at_union); },
         "mytool: e - " + at7 + "too many %union declarations\n" + current_echo, 1},
        {"illegal_tag", [] { illegal_tag(3, saved_line, at_y); },
         "mytool: e - " + at3 + "illegal tag\n" + saved_echo, 1},
        {"illegal_character", [] { illegal_character(7, current_line, at_union); },
         "mytool: e - " + at7 + "illegal character\n" + current_echo, 1},
        {"used_reserved", [] { used_reserved(7, "$accept"); },
         "mytool: e - " + at7 + "illegal use of reserved symbol $accept\n", 1},
        {"tokenized_start", [] { tokenized_start(7, "expr"); },
         "mytool: e - " + at7 + "the start symbol expr cannot be declared to be a token\n", 1},
        {"retyped_warning", [] { retyped_warning(7, "NUM"); },
         "mytool: w - " + at7 + "the type of NUM has been redeclared\n", kWarning},
        {"reprec_warning", [] { reprec_warning(7, "PLUS"); },
         "mytool: w - " + at7 + "the precedence of PLUS has been redeclared\n", kWarning},
        {"revalued_warning", [] { revalued_warning(7, "NUM"); },
         "mytool: w - " + at7 + "the value of NUM has been redeclared\n", kWarning},
        {"value_out_of_range", [] { value_out_of_range(7, "NUM"); },
         "mytool: e - " + at7 + "the value of NUM is out of range\n", 1},
        {"terminal_start", [] { terminal_start(7, "NUM"); },
         "mytool: e - " + at7 + "the start symbol NUM is a token\n", 1},
        {"restarted_warning", [] { restarted_warning(7); },
         "mytool: w - " + at7 + "the start symbol has been redeclared\n", kWarning},
        {"no_grammar", [] { no_grammar(7); },
         "mytool: e - " + at7 + "no grammar has been specified\n", 1},
        {"terminal_lhs", [] { terminal_lhs(3); },
         "mytool: e - " + at3 + "a token appears on the lhs of a production\n", 1},
        // Two blanks between "of" and the file name.
        {"prec_redeclared", [] { prec_redeclared(7); },
         "mytool: w - line 7 of  \"in.y\", conflicting %prec specifiers\n", kWarning},
        {"unterminated_action", [] { unterminated_action(3, saved_line, at_y); },
         "mytool: e - " + at3 + "unterminated action\n" + saved_echo, 1},
        {"dollar_warning", [] { dollar_warning(3, 5); },
         "mytool: w - " + at3 + "$5 references beyond the end of the current rule\n", kWarning},
        {"dollar_error", [] { dollar_error(3, saved_line, at_y); },
         "mytool: e - " + at3 + "illegal $-name\n" + saved_echo, 1},
        {"untyped_lhs", [] { untyped_lhs(7); }, "mytool: e - " + at7 + "$$ is untyped\n", 1},
        {"untyped_rhs", [] { untyped_rhs(7, 2, "expr"); },
         "mytool: e - " + at7 + "$2 (expr) is untyped\n", 1},
        {"unknown_rhs", [] { unknown_rhs(7, 4); }, "mytool: e - " + at7 + "$4 is untyped\n", 1},
        {"default_action_warning", [] { default_action_warning(7); },
         "mytool: w - " + at7 + "the default action assigns an undefined value to $$\n", kWarning},
        {"undefined_goal", [] { undefined_goal("goal"); },
         "mytool: e - the start symbol goal is undefined\n", 1},
        {"undefined_symbol_warning", [] { undefined_symbol_warning("sym"); },
         "mytool: w - the symbol sym is undefined\n", kWarning},
        // "conflict" stays singular for exactly one.
        {"unexpected_conflicts", [] { unexpected_conflicts(3, "shift/reduce", 1, 2); },
         "mytool: e - " + at3 + "expected 1 shift/reduce conflict, found 2\n", 1},
        {"unexpected_conflicts_plural", [] { unexpected_conflicts(7, "reduce/reduce", 0, 1); },
         "mytool: e - " + at7 + "expected 0 reduce/reduce conflicts, found 1\n", 1},
        {"no_such_state", [] { no_such_state(40, 12); },
         "mytool: e - there is no state 40, the automaton has 12 states\n", 1},
        {"picture_is_grammar", [] { picture_is_grammar("g.dot"); },
         "mytool: e - the picture \"g.dot\" would replace the grammar\n", 1},
        {"at_warning", [] { at_warning(3, 4); },
         "mytool: w - " + at3 + "@4 references beyond the end of the current rule\n", kWarning},
        {"at_error", [] { at_error(7, current_line, at_union); },
         "mytool: e - " + at7 + "illegal @-name\n" + current_echo, 1},
        {"undefined_destructor_symbol",
         [] { undefined_destructor_symbol("%destructor", 3, saved_line, at_y, "expr"); },
         "mytool: e - " + at3 + "%destructor names the undefined symbol expr\n" + saved_echo, 1},
        {"unused_destructor_tag", [] { unused_destructor_tag("%destructor", 3, saved_line, at_y, "str"); },
         "mytool: e - " + at3 + "%destructor names the tag <str>, which no symbol has\n" +
             saved_echo,
         1},
        {"destructor_redeclared", [] { destructor_redeclared("%destructor", 7, current_line, at_union, "NUM"); },
         "mytool: e - " + at7 + "NUM already has a %destructor\n" + current_echo, 1},
        {"error_destructor", [] { error_destructor("%destructor", 3, saved_line, at_y); },
         "mytool: e - " + at3 + "the error token cannot have a %destructor\n" + saved_echo, 1},
        {"unknown_lex_param", [] { unknown_lex_param(3, saved_line, at_y, "ctx"); },
         "mytool: e - " + at3 + "%lex-param ctx is not a parse parameter\n" + saved_echo, 1},
    };
}

void PrintTo(const Diagnostic &d, std::ostream *os) { *os << d.name; }

class Catalogue : public ::testing::TestWithParam<Diagnostic> {};

// Each routine also runs with the grammar on the standard input, whose file
// name is empty.
TEST_P(Catalogue, ExactTextAndEnding) {
    const Diagnostic &d = GetParam();
    for (const char *file : {"in.y", ""}) {
        std::string expected = d.text;
        size_t at = expected.find("\"in.y\"");
        if (at != std::string::npos) expected.replace(at, 6, "\"" + std::string(file) + "\"");
        Settings settings(file);
        Captured r = capture(d.call);
        EXPECT_EQ(r.err, expected) << "file \"" << file << "\"";
        EXPECT_EQ(r.ended ? r.status : kWarning, d.status) << "file \"" << file << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, Catalogue, ::testing::ValuesIn(catalogue()),
                         [](const auto &info) { return std::string(info.param.name); });

// A routine that ends the run leaves the work files to the driver: they are
// all there when run_phases hands back the status, and done removes them.  A
// broken invariant aborts at once after unlinking them.  Only a conflict count
// the grammar did not expect takes the parser files with it.
struct Ending {
    const char *name;
    void (*call)();
    int status;          // the exit status
    const char *counts;  // the work files counted after the call and by the driver
    bool parser_kept;    // y.tab.c and y.tab.h are still there at the end
};

void PrintTo(const Ending &e, std::ostream *os) { *os << e.name; }

class EndingRemovesWorkFiles : public ::testing::TestWithParam<Ending> {};

// run_phases takes a plain function; the case's routine waits here.
void (*ending_call)();
std::string ending_tmp;

size_t entries(const std::string &dir) { return list_dir(dir).size(); }

void done_0() { done(0); }

void assertion() {
    volatile int nstates = 0;
    TARN_ASSERT(nstates < 0);
}

// The lines of `text` that hold `word`.
std::string lines_with(const std::string &text, const std::string &word) {
    std::string out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(word) != std::string::npos) out += l + "\n";
    return out;
}

TEST_P(EndingRemovesWorkFiles, OnlyWhenTheRunEnds) {
    TempDir tmp;
    TempDir out;
    write_file(out / "gram.y", "%%\ns : ;\n");
    const Ending &e = GetParam();
    ChildResult r = run_in_child([&] {
        myname = "mytool";
        setenv("TMPDIR", tmp.path().c_str(), 1);
        file_prefix = strdup((out / "y").c_str());
        input_file_name = strdup((out / "gram.y").c_str());
        input_file = nullptr;
        dflag = 1;
        lflag = rflag = tflag = vflag = 0;
        ending_call = e.call;
        ending_tmp = tmp.path();
        int status = run_phases([] {
            open_files();
            ending_call();
            fprintf(stderr, "returned: %zu work files\n", entries(ending_tmp));
        });
        fprintf(stderr, "status %d: %zu work files\n", status, entries(ending_tmp));
        done(status);
    });
    EXPECT_EQ(r.status, e.status) << r.err;
    EXPECT_EQ(lines_with(r.err, "work files"), e.counts) << r.err;
    std::vector<std::string> left = list_dir(tmp.path());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(file_exists(out / "y.tab.c"), e.parser_kept);
    EXPECT_EQ(file_exists(out / "y.tab.h"), e.parser_kept);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, EndingRemovesWorkFiles,
    ::testing::Values(
        Ending{"fatal", [] { fatal("too many gotos"); }, 2, "status 2: 3 work files\n", true},
        Ending{"no_space", [] { no_space(); }, 2, "status 2: 3 work files\n", true},
        // run_phases takes a bad_alloc for out of space.
        Ending{"bad_alloc", [] { throw std::bad_alloc(); }, 2, "status 2: 3 work files\n", true},
        Ending{"syntax_error", [] { syntax_error(3, saved_line, at_y); }, 1,
               "status 1: 3 work files\n", true},
        Ending{"undefined_goal", [] { undefined_goal("g"); }, 1, "status 1: 3 work files\n",
               true},
        Ending{"unexpected_conflicts", [] { unexpected_conflicts(1, "shift/reduce", 0, 1); }, 1,
               "status 1: 3 work files\n", false},
        Ending{"done_0", done_0, 0, "", true},
        Ending{"assertion", assertion, 128 + SIGABRT, "", true},
        Ending{"warning", [] { reprec_warning(3, "A"); }, 0,
               "returned: 3 work files\nstatus 0: 3 work files\n", true}),
    [](const auto &info) { return std::string(info.param.name); });

// print_pos: the echo keeps printable characters and tabs, shows any other
// byte as "?", and the caret line repeats tabs and puts a blank for every
// other character before the position.
struct Echo {
    const char *name;
    std::string line;  // may hold NUL bytes and text after the newline
    size_t pos;
    std::string expected;
};

void PrintTo(const Echo &e, std::ostream *os) { *os << e.name; }

class PrintPos : public ::testing::TestWithParam<Echo> {};

TEST_P(PrintPos, EchoAndCaret) {
    const Echo &e = GetParam();
    std::vector<char> buffer(e.line.begin(), e.line.end());
    Captured r = capture([&] { print_pos(buffer.data(), buffer.data() + e.pos); });
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.err, e.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PrintPos,
    ::testing::Values(
        Echo{"caret_under_ninth_character", "%left x y\n", 8, "%left x y\n        ^\n"},
        Echo{"leading_tab", "\tfoo\n", 1, "\tfoo\n\t^\n"},
        Echo{"tabs_between_characters", "a\tb\tc\n", 4, "a\tb\tc\n \t \t^\n"},
        Echo{"control_character", "x\001y\n", 2, "x?y\n  ^\n"},
        Echo{"byte_200", "x\310y\n", 2, "x?y\n  ^\n"},
        Echo{"carriage_return_delete_and_nul", std::string("\r\177\0z\n", 5), 3,
             "???z\n   ^\n"},
        Echo{"printable_bounds_kept", " ~\037\n", 2, " ~?\n  ^\n"},
        Echo{"first_column", "abc\n", 0, "abc\n^\n"},
        Echo{"at_the_newline", "ab\n", 2, "ab\n  ^\n"},
        Echo{"empty_line", "\n", 0, "\n^\n"},
        Echo{"stops_at_the_newline", "ab\nZZZ", 1, "ab\n ^\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrintPosTest, NullLinePrintsNothing) {
    Captured r = capture([] { print_pos(nullptr, nullptr); });
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.err, "");
}

TEST(AllocateTest, ZeroBytesIsNull) { EXPECT_EQ(allocate(0), nullptr); }

TEST(AllocateTest, BlocksAreZeroFilled) {
    for (size_t n : {size_t{1}, size_t{7}, size_t{64}, size_t{4096}, size_t{1} << 20}) {
        // Dirty a block of the same size first so that reused memory shows.
        char *dirty = static_cast<char *>(malloc(n));
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xAB, n);
        free(dirty);
        unsigned char *p = static_cast<unsigned char *>(allocate(n));
        ASSERT_NE(p, nullptr) << n;
        size_t nonzero = 0;
        for (size_t i = 0; i < n; ++i)
            if (p[i] != 0) ++nonzero;
        EXPECT_EQ(nonzero, 0u) << "size " << n;
        p[n - 1] = 1;  // the whole block is writable
        free(p);
    }
}

TEST(AllocateTest, ExhaustionIsOutOfSpace) {
    Settings settings("in.y");
    Captured r = capture([] { allocate(static_cast<size_t>(-1) / 2); });
    EXPECT_TRUE(r.ended);
    // A sanitizer build may note the failed request on a line of its own.
    std::string err;
    std::istringstream lines(r.err);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("==", 0) != 0) err += l + "\n";
    EXPECT_EQ(err, "mytool: f - out of space\n");
    EXPECT_EQ(r.status, 2);
}

}  // namespace
