// The tool as a process: command-line forms, the names of the files a run
// writes, the work files (place, name, mode, removal), failures to open a
// file, and interrupts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tarn_test.h"
#include "wide_grammar.h"

using namespace tarn_test;

namespace {

const std::string usage_line =
    "usage: tarn [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n";

// A clean grammar: the shift on PLUS loses to left associativity without a
// conflict, so a run prints nothing.
const std::string grammar =
    "%token NUM PLUS\n"
    "%left PLUS\n"
    "%%\n"
    "expr : expr PLUS expr { $$ = $1 + $3; }\n"
    "     | NUM\n"
    "     ;\n";

// The files a run left in its directory, besides the grammar and TMPDIR.
std::vector<std::string> written(const RunResult &r) {
    std::vector<std::string> names;
    for (const auto &n : list_dir(r.dir))
        if (n != "gram.y" && n != ".tmp") names.push_back(n);
    return names;
}

std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const auto &x : v) s += x + " ";
    return s;
}

std::string real_dir(const std::string &path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string regex_quote(const std::string &s) {
    return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// ---------------------------------------------------------------- usage

struct UsageCase {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.name; }

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, MessageAndStatusOne) {
    TempDir dir;
    RunResult r = run_tarn(dir, grammar, GetParam().args);
    EXPECT_EQ(r.err, usage_line);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Nothing was created: no output file, no work file.
    EXPECT_TRUE(written(r).empty()) << joined(written(r));
    EXPECT_TRUE(r.work_files_left.empty());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Usage,
    ::testing::Values(UsageCase{"no_arguments", {}},
                      UsageCase{"prefix_after_flag_in_cluster", {"-vb", "out", "gram.y"}},
                      UsageCase{"symbol_prefix_after_flag_in_cluster", {"-vp", "xx", "gram.y"}},
                      UsageCase{"prefix_after_d_in_cluster", {"-db", "out", "gram.y"}},
                      UsageCase{"prefix_without_value", {"-b"}},
                      UsageCase{"symbol_prefix_without_value", {"-p"}},
                      UsageCase{"prefix_value_but_no_operand", {"-b", "out"}},
                      UsageCase{"joined_prefix_but_no_operand", {"-bout"}},
                      UsageCase{"flag_without_operand", {"-v"}},
                      UsageCase{"two_operands", {"gram.y", "extra"}},
                      UsageCase{"flag_after_operand", {"-v", "gram.y", "-l"}},
                      UsageCase{"two_operands_after_double_dash", {"--", "a", "b"}},
                      UsageCase{"nothing_after_double_dash", {"--"}},
                      UsageCase{"operand_after_lone_dash", {"-", "gram.y"}},
                      UsageCase{"two_lone_dashes", {"-", "-"}},
                      UsageCase{"unknown_letter", {"-x", "gram.y"}},
                      UsageCase{"unknown_letter_in_cluster", {"-vlx", "gram.y"}},
                      UsageCase{"dash_operand_without_double_dash", {"-odd.y"}},
                      // Only the whole command lines "--help" and "--version" are new.
                      UsageCase{"help_then_two_operands", {"--help", "a", "b"}},
                      UsageCase{"misspelled_help", {"--hlep"}},
                      UsageCase{"longer_version", {"--versions"}},
                      UsageCase{"short_h", {"-h"}},
                      UsageCase{"short_capital_v", {"-V"}}),
    [](const auto &info) { return std::string(info.param.name); });

// --help and --version alone: the text on the standard output, status 0,
// and nothing written or left behind.
TEST(HelpAndVersion, PrintAndExitZero) {
    const std::string help =
        usage_line +
        "  -b file_prefix    stem of the output file names (default y)\n"
        "  -d                accepted; the header file_prefix.tab.h is written on every run\n"
        "  -l                write no #line directives into the generated code\n"
        "  -p symbol_prefix  prefix of the generated names instead of yy (class "
        "symbol_prefixParser)\n"
        "  -r                write the tables to file_prefix.tab.c, the rest to "
        "file_prefix.code.c\n"
        "  -t                compile tracing in by default (YYDEBUG 1)\n"
        "  -v                describe the grammar and the automaton in file_prefix.output\n"
        "  -                 read the grammar from the standard input\n"
        "  --                end of the options; the next argument is the grammar file\n"
        "  --help            print this help and exit\n"
        "  --version         print the version and exit\n";
    struct Case {
        const char *option;
        std::string out;
    } cases[] = {{"--help", help}, {"--version", std::string("tarn ") + TARN_VERSION + "\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        TempDir dir;
        RunResult r = run_tarn(dir, grammar, {c.option});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(written(r).empty()) << joined(written(r));
        EXPECT_TRUE(r.work_files_left.empty());
    }
}

// Run through a link named otherwise, the tool calls itself by the name it
// was started with.
TEST(ProgramName, FirstWordOfUsageAndDiagnostics) {
    TempDir dir;
    mkdir((dir / "bin").c_str(), 0755);
    ASSERT_EQ(symlink(TARN_BINARY, (dir / "bin/gen").c_str()), 0);
    const std::string in_dir = "cd '" + dir.path() + "' && TMPDIR='" + dir.path() + "' ";
    std::string out;
    EXPECT_EQ(run_shell(in_dir + "./bin/gen -q gram.y", &out), 1);
    EXPECT_EQ(out, "usage: ./bin/gen [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n");
    EXPECT_EQ(run_shell(in_dir + "./bin/gen none.y", &out), 2);
    EXPECT_EQ(out, "./bin/gen: f - cannot open \"none.y\"\n");
}

// ---------------------------------------------------------------- operands

// Which argument is taken as the grammar file shows in the message about a
// file that does not exist; nothing is left behind and nothing is written.
struct OperandCase {
    const char *name;
    std::vector<std::string> args;
    std::string file;
};

void PrintTo(const OperandCase &c, std::ostream *os) { *os << c.name; }

class MissingGrammar : public ::testing::TestWithParam<OperandCase> {};

TEST_P(MissingGrammar, CannotOpenNamesTheOperand) {
    TempDir dir;
    RunResult r = run_tarn_in(dir.path(), GetParam().args);
    EXPECT_EQ(r.err, "tarn: f - cannot open \"" + GetParam().file + "\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(written(r).empty()) << joined(written(r));
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, MissingGrammar,
    ::testing::Values(
        OperandCase{"plain", {"missing.y"}, "missing.y"},
        OperandCase{"with_every_output", {"-r", "-v", "-b", "gram", "missing.y"}, "missing.y"},
        OperandCase{"in_a_directory", {"no/such/dir/g.y"}, "no/such/dir/g.y"},
        OperandCase{"after_double_dash", {"--", "-odd.y"}, "-odd.y"},
        OperandCase{"after_double_dash_with_text", {"--anything", "-odd.y"}, "-odd.y"},
        OperandCase{"after_help", {"--help", "g.y"}, "g.y"},
        OperandCase{"after_version", {"--version", "g.y"}, "g.y"},
        OperandCase{"help_after_double_dash", {"--", "--help"}, "--help"},
        OperandCase{"version_after_double_dash", {"--", "--version"}, "--version"},
        OperandCase{"after_joined_prefix", {"-bout", "g.y"}, "g.y"},
        OperandCase{"after_separate_prefix", {"-b", "out", "g.y"}, "g.y"},
        OperandCase{"prefix_value_that_looks_like_a_flag", {"-b", "-v", "g.y"}, "g.y"},
        OperandCase{"after_separate_symbol_prefix", {"-p", "xx", "g.y"}, "g.y"},
        OperandCase{"after_flag_cluster", {"-dlrtv", "g.y"}, "g.y"},
        OperandCase{"empty_name", {""}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- output names

struct NamesCase {
    const char *name;
    std::vector<std::string> args;
    std::vector<std::string> files;  // sorted
};

void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.name; }

class OutputNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(OutputNames, ExactlyTheseFiles) {
    TempDir dir;
    RunOptions options;
    options.stdin_text = grammar;
    RunResult r = run_tarn(dir, grammar, GetParam().args, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(joined(written(r)), joined(GetParam().files));
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OutputNames,
    ::testing::Values(
        NamesCase{"defaults", {"gram.y"}, {"y.tab.c", "y.tab.h"}},
        NamesCase{"d_flag", {"-d", "gram.y"}, {"y.tab.c", "y.tab.h"}},
        NamesCase{"verbose", {"-v", "gram.y"}, {"y.output", "y.tab.c", "y.tab.h"}},
        NamesCase{"separate_code", {"-r", "gram.y"}, {"y.code.c", "y.tab.c", "y.tab.h"}},
        NamesCase{"no_lines_and_trace", {"-lt", "gram.y"}, {"y.tab.c", "y.tab.h"}},
        NamesCase{"everything_with_prefix",
                  {"-r", "-v", "-b", "gram", "gram.y"},
                  {"gram.code.c", "gram.output", "gram.tab.c", "gram.tab.h"}},
        NamesCase{"cluster_then_prefix",
                  {"-lv", "-b", "out", "gram.y"},
                  {"out.output", "out.tab.c", "out.tab.h"}},
        NamesCase{"joined_prefix", {"-bout", "gram.y"}, {"out.tab.c", "out.tab.h"}},
        NamesCase{"later_prefix_wins", {"-b", "a", "-b", "out", "gram.y"}, {"out.tab.c", "out.tab.h"}},
        NamesCase{"symbol_prefix_keeps_file_names", {"-p", "xx", "gram.y"}, {"y.tab.c", "y.tab.h"}},
        NamesCase{"standard_input", {"-"}, {"y.tab.c", "y.tab.h"}},
        NamesCase{"standard_input_with_flags", {"-rv", "-bs", "-"},
                  {"s.code.c", "s.output", "s.tab.c", "s.tab.h"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OutputNamesTest, PrefixPlacesFilesInItsDirectory) {
    TempDir dir;
    mkdir((dir / "build").c_str(), 0755);
    RunResult r = run_tarn(dir, grammar, {"-v", "-b", "build/gram", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(joined(list_dir(dir / "build")), "gram.output gram.tab.c gram.tab.h ");
}

// ---------------------------------------------------------------- equivalent forms

// Two command lines that must give the same settings write the same files
// with the same contents.
struct SameCase {
    const char *name;
    std::vector<std::string> a, b;
};

void PrintTo(const SameCase &c, std::ostream *os) { *os << c.name; }

class SameOutputs : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameOutputs, ByteForByte) {
    TempDir da, db;
    RunResult ra = run_tarn(da, grammar, GetParam().a);
    RunResult rb = run_tarn(db, grammar, GetParam().b);
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    ASSERT_EQ(joined(written(ra)), joined(written(rb)));
    ASSERT_FALSE(written(ra).empty());
    for (const auto &f : written(ra)) {
        EXPECT_FALSE(ra.file(f).empty()) << f;
        EXPECT_EQ(ra.file(f), rb.file(f)) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SameOutputs,
    ::testing::Values(
        SameCase{"d_changes_nothing", {"-d", "gram.y"}, {"gram.y"}},
        SameCase{"cluster_as_separate_flags", {"-v", "-l", "gram.y"}, {"-vl", "gram.y"}},
        SameCase{"cluster_order", {"-lv", "gram.y"}, {"-vl", "gram.y"}},
        SameCase{"repeated_flags", {"-vv", "-l", "-l", "gram.y"}, {"-vl", "gram.y"}},
        SameCase{"prefix_joined_or_separate", {"-bout", "gram.y"}, {"-b", "out", "gram.y"}},
        SameCase{"symbol_prefix_joined_or_separate", {"-pxx", "gram.y"}, {"-p", "xx", "gram.y"}},
        SameCase{"double_dash", {"--", "gram.y"}, {"gram.y"}},
        SameCase{"flags_then_double_dash", {"-r", "--x", "gram.y"}, {"-r", "gram.y"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The settings reach the generated code: a form that is misparsed as another
// flag or as nothing at all shows here.
TEST(FlagEffects, EachFlagChangesWhatItNames) {
    TempDir d0, dl, dt, dp;
    RunResult plain = run_tarn(d0, grammar, {"gram.y"});
    RunResult nolines = run_tarn(dl, grammar, {"-vl", "gram.y"});
    RunResult traced = run_tarn(dt, grammar, {"-dt", "gram.y"});
    RunResult prefixed = run_tarn(dp, grammar, {"-pxx", "gram.y"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(nolines.status, 0) << nolines.err;
    ASSERT_EQ(traced.status, 0) << traced.err;
    ASSERT_EQ(prefixed.status, 0) << prefixed.err;

    EXPECT_NE(plain.file("y.tab.c").find("#line "), std::string::npos);
    EXPECT_EQ(nolines.file("y.tab.c").find("#line "), std::string::npos);
    EXPECT_TRUE(nolines.has("y.output"));

    EXPECT_NE(plain.file("y.tab.c").find("#define YYDEBUG 0\n"), std::string::npos);
    EXPECT_NE(traced.file("y.tab.c").find("#define YYDEBUG 1\n"), std::string::npos);

    EXPECT_EQ(plain.file("y.tab.h").find("xxParser"), std::string::npos);
    EXPECT_NE(prefixed.file("y.tab.h").find("xxParser"), std::string::npos);
}

// ---------------------------------------------------------------- standard input

TEST(StandardInput, ReadsTheGrammarAndOpensNoFile) {
    TempDir from_stdin, from_file;
    RunOptions options;
    options.stdin_text = grammar;
    // No gram.y exists here: only the standard input can supply the grammar.
    RunResult r = run_tarn_in(from_stdin.path(), {"-l", "-"}, options);
    RunResult f = run_tarn(from_file, grammar, {"-l", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(r.err, "");
    // Without line directives the file name appears nowhere, so the two
    // runs write the same files.
    EXPECT_EQ(r.file("y.tab.c"), f.file("y.tab.c"));
    EXPECT_EQ(r.file("y.tab.h"), f.file("y.tab.h"));
    EXPECT_FALSE(r.file("y.tab.c").empty());
    EXPECT_TRUE(r.work_files_left.empty());
}

TEST(StandardInput, LineDirectivesAndDiagnosticsNameTheFileEmpty) {
    TempDir dir, bad;
    RunOptions options;
    options.stdin_text = grammar;
    RunResult r = run_tarn_in(dir.path(), {"-"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.file("y.tab.c").find("\"\"\n"), std::string::npos);
    EXPECT_EQ(r.file("y.tab.c").find("gram.y"), std::string::npos);

    options.stdin_text = "%token A\n\n%bogus\n%%\ns : A ;\n";
    RunResult e = run_tarn_in(bad.path(), {"-"}, options);
    EXPECT_EQ(e.err, "tarn: e - line 3 of \"\", unknown declaration %bogus\n%bogus\n^\n");
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.work_files_left.empty()) << joined(e.work_files_left);
}

// ---------------------------------------------------------------- exit status

struct StatusCase {
    const char *name;
    std::string grammar;
    std::string err;
    int status;
};

void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.name; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, ByKindOfMessage) {
    TempDir dir;
    RunResult r = run_tarn(dir, GetParam().grammar);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
    // Output files are opened once the grammar has been read, since its
    // declarations may name them: a grammar error leaves none behind.
    EXPECT_EQ(r.has("y.tab.c"), GetParam().status == 0);
    EXPECT_EQ(r.has("y.tab.h"), GetParam().status == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitStatus,
    ::testing::Values(
        StatusCase{"clean", grammar, "", 0},
        StatusCase{"warnings_only",
                   "%token <a> A\n%token <b> A\n%token <c> A\n%%\ns : A ;\n",
                   "tarn: w - line 2 of \"gram.y\", the type of A has been redeclared\n"
                   "tarn: w - line 3 of \"gram.y\", the type of A has been redeclared\n",
                   0},
        StatusCase{"conflicts_only", "%%\ne : e '+' e | 'x' ;\n",
                   "tarn: 1 shift/reduce conflict.\n", 0},
        StatusCase{"first_error_ends_the_run", "%token A\n%bogus\n%other\n%%\ns : A ;\n",
                   "tarn: e - line 2 of \"gram.y\", unknown declaration %bogus\n%bogus\n^\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- failing opens

// An output file that cannot be created: the message names the first one in
// the opening order (report, header, union work file, tables, code), the
// work files made so far are removed, and the outputs made before it stay.
struct OpenCase {
    const char *name;
    std::vector<std::string> args;
    std::string blocker;  // made a directory, so that no file can take the name
    std::string failing;
    std::vector<std::string> remaining;  // output files left, sorted
};

void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }

class UnwritableOutput : public ::testing::TestWithParam<OpenCase> {};

TEST_P(UnwritableOutput, FirstFailingFileIsNamed) {
    const OpenCase &c = GetParam();
    TempDir dir;
    if (!c.blocker.empty()) mkdir((dir / c.blocker).c_str(), 0755);
    write_file(dir / "plainfile", "");
    RunResult r = run_tarn(dir, grammar, c.args);
    EXPECT_EQ(r.err, "tarn: f - cannot open \"" + c.failing + "\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
    std::vector<std::string> left;
    for (const auto &n : written(r))
        if (n != c.blocker && n != "plainfile") left.push_back(n);
    EXPECT_EQ(joined(left), joined(c.remaining));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableOutput,
    ::testing::Values(
        OpenCase{"missing_directory_report_first", {"-v", "-b", "nodir/gram", "gram.y"}, "",
                 "nodir/gram.output", {}},
        OpenCase{"missing_directory_header_first", {"-b", "nodir/gram", "gram.y"}, "",
                 "nodir/gram.tab.h", {}},
        OpenCase{"missing_directory_with_separate_code", {"-r", "-b", "nodir/gram", "gram.y"}, "",
                 "nodir/gram.tab.h", {}},
        OpenCase{"prefix_under_a_plain_file", {"-v", "-b", "plainfile/g", "gram.y"}, "",
                 "plainfile/g.output", {}},
        OpenCase{"report_taken", {"-v", "gram.y"}, "y.output", "y.output", {}},
        OpenCase{"header_taken", {"-v", "gram.y"}, "y.tab.h", "y.tab.h", {"y.output"}},
        OpenCase{"tables_taken", {"gram.y"}, "y.tab.c", "y.tab.c", {"y.tab.h"}},
        OpenCase{"code_taken", {"-r", "-v", "gram.y"}, "y.code.c", "y.code.c",
                 {"y.output", "y.tab.c", "y.tab.h"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnwritableOutputTest, ReadOnlyDirectory) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    mkdir((dir / "ro").c_str(), 0555);
    RunResult r = run_tarn(dir, grammar, {"-b", "ro/gram", "gram.y"});
    chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(r.err, "tarn: f - cannot open \"ro/gram.tab.h\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.work_files_left.empty());
}

// A report the file refuses (a name that leads to a full device): the run
// ends with the write error, whether the refusal meets the report's only
// block or the first of many, with more to follow.
struct RefusedReport {
    const char *name;
    int keywords, contexts;
};

void PrintTo(const RefusedReport &c, std::ostream *os) { *os << c.name; }

class RefusedReportTest : public ::testing::TestWithParam<RefusedReport> {};

TEST_P(RefusedReportTest, EndsWithTheWriteError) {
    TempDir dir;
    ASSERT_EQ(symlink("/dev/full", (dir / "y.output").c_str()), 0);
    const wide_grammar::Grammar g = wide_grammar::make(GetParam().keywords, GetParam().contexts);
    RunResult r = run_tarn(dir, wide_grammar::text(g, "#define R(n)\n", ""), {"-v", "gram.y"});
    EXPECT_EQ(r.err, "tarn: f - cannot write \"y.output\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.work_files_left.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RefusedReportTest,
                         ::testing::Values(RefusedReport{"one_block", 2, 1},
                                           RefusedReport{"many_blocks", 300, 40}),
                         [](const auto &info) { return std::string(info.param.name); });

// A work directory that does not exist: the action file is the first work
// file, created before any output file; its name shows how the directory and
// the template are joined.
struct TmpdirCase {
    const char *name;
    std::string suffix;  // appended to the missing directory's path
    std::string joint;   // what must stand between the directory and "tarn."
};

void PrintTo(const TmpdirCase &c, std::ostream *os) { *os << c.name; }

class MissingTmpdir : public ::testing::TestWithParam<TmpdirCase> {};

TEST_P(MissingTmpdir, NamesTheActionFile) {
    TempDir dir;
    const std::string missing = dir / "nowhere";
    RunOptions options;
    options.private_tmpdir = false;
    options.env = {{"TMPDIR", missing + GetParam().suffix}};
    RunResult r = run_tarn(dir, grammar, {"-v", "gram.y"}, options);
    const std::regex form("tarn: f - cannot open \"" + regex_quote(missing + GetParam().joint) +
                          "tarn\\.a[^/\"]{6}\"\n");
    EXPECT_TRUE(std::regex_match(r.err, form)) << r.err;
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(written(r).empty()) << joined(written(r));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MissingTmpdir,
    ::testing::Values(TmpdirCase{"separator_added", "", "/"},
                      TmpdirCase{"trailing_separator_kept", "/", "/"},
                      TmpdirCase{"double_separator_kept", "//", "//"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- work files and interrupts

bool is_work_file(const std::string &path, char *letter) {
    static const std::regex form(".*/tarn\\.([atu])[^/]{6}");
    std::smatch m;
    if (!std::regex_match(path, m, form)) return false;
    *letter = m.str(1)[0];
    return true;
}

char process_state(int pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// Waits until the process holds all three work files open and sleeps
// (blocked in an open or a read); returns those files.
std::vector<OpenFile> wait_for_work_files(int pid) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<OpenFile> work;
    while (std::chrono::steady_clock::now() < until) {
        work.clear();
        for (const auto &f : files_open_by(pid)) {
            char letter;
            if (is_work_file(f.path, &letter)) work.push_back(f);
        }
        if (work.size() == 3 && process_state(pid) == 'S') {
            // Still asleep a moment later: it is waiting, not passing through.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (process_state(pid) == 'S') return work;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return work;
}

// Opening the code file blocks on a FIFO until someone reads it; by then
// every work file exists.  Returns the work files seen at that moment.
RunResult run_blocked_on_output(const TempDir &dir, RunOptions options, int signo,
                                std::vector<OpenFile> *seen, bool release_after = false) {
    write_file(dir / "gram.y", grammar);
    mkfifo((dir / "y.tab.c").c_str(), 0644);
    options.signal = signo;
    options.delay_ms = 1;
    options.before_signal = [seen](int pid) { *seen = wait_for_work_files(pid); };
    if (release_after) {
        const std::string fifo = dir / "y.tab.c";
        options.after_signal = [fifo](int) {
            int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd < 0) return;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            char buf[4096];
            while (read(fd, buf, sizeof buf) > 0) {
            }
            close(fd);
        };
    }
    return run_tarn_in(dir.path(), {"gram.y"}, options);
}

enum class Tmp { unset, plain, trailing_slash, empty };

struct PlaceCase {
    const char *name;
    Tmp tmp;
};

void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

class WorkFiles : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WorkFiles, PlaceNameModeAndRemoval) {
    TempDir dir, tmp;
    RunOptions options;
    options.private_tmpdir = false;
    std::string where;
    switch (GetParam().tmp) {
    case Tmp::unset:
        options.unset_env = {"TMPDIR"};
        where = "/tmp";
        break;
    case Tmp::plain:
        options.env = {{"TMPDIR", tmp.path()}};
        where = tmp.path();
        break;
    case Tmp::trailing_slash:
        options.env = {{"TMPDIR", tmp.path() + "/"}};
        where = tmp.path();
        break;
    case Tmp::empty:
        options.env = {{"TMPDIR", ""}};
        where = dir.path();
        break;
    }
    std::vector<OpenFile> seen;
    RunResult r = run_blocked_on_output(dir, options, SIGTERM, &seen);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(seen.size(), 3u) << "the work files were never all open";
    std::string letters;
    for (const auto &f : seen) {
        char letter = 0;
        ASSERT_TRUE(is_work_file(f.path, &letter)) << f.path;
        letters += letter;
        const size_t slash = f.path.rfind('/');
        EXPECT_EQ(f.path.substr(0, slash), real_dir(where)) << f.path;
        EXPECT_EQ(f.mode, 0600u) << f.path;
        EXPECT_FALSE(file_exists(f.path)) << f.path << " left behind";
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "atu");
    for (const auto &n : list_dir(dir.path())) EXPECT_NE(n.rfind("tarn.", 0), 0u) << n;
}

INSTANTIATE_TEST_SUITE_P(Tmpdir, WorkFiles,
                         ::testing::Values(PlaceCase{"unset_is_tmp", Tmp::unset},
                                           PlaceCase{"plain", Tmp::plain},
                                           PlaceCase{"trailing_slash", Tmp::trailing_slash},
                                           PlaceCase{"empty_is_current_directory", Tmp::empty}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SignalCase {
    const char *name;
    int signo;
    std::vector<int> ignored;
    int status;  // 1: interrupted; 0: the signal was ignored and the run completed
};

void PrintTo(const SignalCase &c, std::ostream *os) { *os << c.name; }

const std::vector<SignalCase> signal_cases = {
    {"sigint", SIGINT, {}, 1},
    {"sigterm", SIGTERM, {}, 1},
    {"sighup", SIGHUP, {}, 1},
    {"sigint_ignored", SIGINT, {SIGINT}, 0},
    {"sigterm_ignored", SIGTERM, {SIGTERM}, 0},
    {"sighup_ignored", SIGHUP, {SIGHUP}, 0},
    {"sigint_while_sighup_ignored", SIGINT, {SIGHUP}, 1},
    {"sighup_while_others_ignored", SIGHUP, {SIGINT, SIGTERM}, 1},
};

// Interrupted while opening the code file, after the work files exist.
class InterruptWhileOpening : public ::testing::TestWithParam<SignalCase> {};

TEST_P(InterruptWhileOpening, RemovesWorkFiles) {
    const SignalCase &c = GetParam();
    TempDir dir;
    RunOptions options;
    options.ignored_signals = c.ignored;
    std::vector<OpenFile> seen;
    RunResult r = run_blocked_on_output(dir, options, c.signo, &seen, c.status == 0);
    EXPECT_EQ(seen.size(), 3u) << "the work files were never all open";
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
    // The header was opened before the blocking open and stays.
    EXPECT_TRUE(r.has("y.tab.h"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptWhileOpening, ::testing::ValuesIn(signal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Interrupted while `tarn -` waits for more of its grammar.
class InterruptWhileReading : public ::testing::TestWithParam<SignalCase> {};

TEST_P(InterruptWhileReading, RemovesWorkFiles) {
    const SignalCase &c = GetParam();
    TempDir dir;
    RunOptions options;
    options.stdin_text = grammar;  // the rules go on until end of input
    options.ignored_signals = c.ignored;
    options.signal = c.signo;
    options.delay_ms = 1;
    options.close_stdin_after_signal = true;
    std::vector<OpenFile> seen;
    options.before_signal = [&seen](int pid) { seen = wait_for_work_files(pid); };
    RunResult r = run_tarn_in(dir.path(), {"-"}, options);
    EXPECT_EQ(seen.size(), 3u) << "the tool never waited with its work files open";
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.work_files_left.empty()) << joined(r.work_files_left);
    for (const auto &f : seen) EXPECT_FALSE(file_exists(f.path)) << f.path;
    if (c.status == 0) EXPECT_NE(r.file("y.tab.c").find("yyparse"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptWhileReading, ::testing::ValuesIn(signal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

// ---------------------------------------------------------------- heap exhaustion

// Under a growing address-space limit every run either ends with "out of
// space" and status 2 or completes; it never crashes, and no work file
// outlives it.  One grammar needs many small blocks, another a few large
// strings, which the code writer builds in standard-library strings, and the
// third has the report (-v) written on a thread of its own.
std::string many_rules() {
    std::string g = "%token";
    const int n = 1500;
    for (int i = 0; i < n; ++i) g += " T" + std::to_string(i);
    g += "\n%%\ns :";
    for (int i = 0; i < n; ++i) g += std::string(i ? " |" : "") + " a" + std::to_string(i);
    g += " ;\n";
    for (int i = 0; i < n; ++i)
        g += "a" + std::to_string(i) + " : T" + std::to_string(i) + " a" +
             std::to_string((i + 1) % n) + " { $$ = $2; } | T" + std::to_string(i) + " ;\n";
    return g;
}

std::string long_literal() {
    const std::string name = "\"" + std::string(2000000, 'x') + "\"";
    return "%token " + name + "\n%%\ns : " + name + " ;\n";
}

// 400 states that each shift 400 tokens: enough actions for the report to be
// written on a thread of its own, and enough memory needed after the thread
// starts for the run to run out beside it.
std::string wide_rows() {
    std::string g = "%token";
    for (int i = 0; i < 400; ++i) g += " A" + std::to_string(i) + " T" + std::to_string(i);
    g += "\n%%\nl :";
    for (int i = 0; i < 400; ++i) g += (i ? " | A" : " A") + std::to_string(i) + " w";
    g += " ;\nw :";
    for (int i = 0; i < 400; ++i) g += (i ? " | T" : " T") + std::to_string(i);
    return g + " ;\n";
}

struct HeapGrammar {
    const char *name;
    std::string (*text)();
    bool report_thread;  // with -v, the report is written on a thread of its own
};

void PrintTo(const HeapGrammar &g, std::ostream *os) { *os << g.name; }

class HeapExhaustion : public ::testing::TestWithParam<HeapGrammar> {};

TEST_P(HeapExhaustion, EndsAsOutOfSpace) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs far more address space than these limits";
#endif
    TempDir dir;
    write_file(dir / "gram.y", GetParam().text());
    mkdir((dir / "tmp").c_str(), 0700);
    ASSERT_EQ(symlink(TARN_BINARY, (dir / "tarn").c_str()), 0);
    auto run = [&](long kb, const std::string &args, std::string *out) {
        return run_shell("cd '" + dir.path() + "' && ulimit -v " + std::to_string(kb) +
                             " && TMPDIR='" + dir.path() + "/tmp' exec ./tarn " + args,
                         out);
    };
    std::string out;
    long start = 0;
    for (long kb = 1000; kb < 400000 && start == 0; kb += 500)
        if (run(kb, "-x", &out) == 1) start = kb;
    ASSERT_NE(start, 0) << "the tool never started";

    // With -v a large report is written on a thread of its own, where one
    // can be had.  Below the room for the thread's stack the run goes on
    // without it; above, either thread may run out, or both, and the run says
    // so once.  So for such a report the scan goes on for 32 MiB past the
    // first run that completes, beyond any usual stack.
    for (const char *args : {"gram.y", "-v gram.y"}) {
        const bool report = args[0] == '-' && GetParam().report_thread;
        bool exhausted = false;
        long completed_at = 0;
        for (long kb = start; kb < start + 100000; kb += 250) {
            if (completed_at != 0 && (!report || kb > completed_at + 32768)) break;
            int status = run(kb, args, &out);
            if (status == 2) {
                EXPECT_EQ(out, "./tarn: f - out of space\n") << args << ", " << kb << " KiB";
                exhausted = true;
            } else {
                EXPECT_EQ(status, 0) << args << ", " << kb << " KiB: " << out;
                if (completed_at == 0) completed_at = kb;
            }
            EXPECT_TRUE(list_dir(dir / "tmp").empty()) << args << ", " << kb << " KiB";
        }
        EXPECT_TRUE(exhausted) << args;
        EXPECT_NE(completed_at, 0) << args;
    }
}

INSTANTIATE_TEST_SUITE_P(Grammars, HeapExhaustion,
                         ::testing::Values(HeapGrammar{"many_rules", many_rules, false},
                                           HeapGrammar{"long_literal", long_literal, false},
                                           HeapGrammar{"wide_rows", wide_rows, true}),
                         [](const auto &info) { return std::string(info.param.name); });
