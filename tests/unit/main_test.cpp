// The driver's command-line parsing, file naming and the frame of a run,
// called directly.  getargs and open_files run in a forked child (getargs may
// end the process, and the names open_files makes live until it ends) that
// reports the resulting settings on its standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "driver.h"
#include "error.h"
#include "files.h"
#include "settings.h"
#include "side_job.h"
#include "stderr_capture.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

// Checks the driver through its global settings and streams: a test puts the globals into a known
// state, calls one driver function and compares what it left behind as text. The child bodies
// start from reset_settings, since getargs writes into the globals, and send their result back as
// one settings line or as key=value lines that the parent splits up again. For file naming the
// order is fixed: the environment, then getargs, then open_files, then the report, and done last,
// because it removes the work files and ends the child. The tests of report_file_apart and
// run_phases stay in the test process, so they set the globals they depend on themselves.
void reset_settings() {
    myname = "tarn";
    file_prefix = "y";
    symbol_prefix = nullptr;
    input_file_name = "";
    input_file = nullptr;
    dflag = lflag = rflag = tflag = vflag = 0;
}

// Calls getargs on argv[0] followed by `args`; the argument strings stay
// alive in the child for as long as the settings point into them.
void parse(const std::string &argv0, const std::vector<std::string> &args) {
    // The pointers in argv lead into the strings of storage, so storage is filled completely
    // before the first pointer is taken; a later insertion could move the strings and leave argv
    // dangling.
    static std::vector<std::string> storage;
    static std::vector<char *> argv;
    storage.assign(1, argv0);
    storage.insert(storage.end(), args.begin(), args.end());
    argv.clear();
    // For an empty argument &a[0] is the address of its terminating null, so the empty_operand
    // case passes a proper empty C string.
    for (auto &a : storage) argv.push_back(&a[0]);
    // The closing null is part of the vector but not of the count: getargs is given
    // storage.size(), which is 2 for "tarn gram.y", while argv holds 3 pointers.
    argv.push_back(nullptr);
    getargs(static_cast<int>(storage.size()), argv.data());
}

// The letters come out in the fixed order d, l, r, t, v and once each, whatever the order or
// repetition on the command line: "-v -l gram.y" gives "y|(none)|gram.y|-|dlv". A null symbol
// prefix is written as (none), so it can be told from an empty one.
std::string settings() {
    std::string flags;
    if (dflag) flags += 'd';
    if (lflag) flags += 'l';
    if (rflag) flags += 'r';
    if (tflag) flags += 't';
    if (vflag) flags += 'v';
    return std::string(file_prefix) + "|" + (symbol_prefix ? symbol_prefix : "(none)") + "|" +
           input_file_name + "|" + (input_file == stdin ? "stdin" : "-") + "|" + flags;
}

// The name becomes the last part of the test's name, so it must be unique within the suite and
// hold only letters, digits and underscores.
struct Args {
    const char *name;
    std::vector<std::string> args;
    std::string expected;  // prefix|symbol prefix|file|stdin|flags set
};

// googletest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const Args &a, std::ostream *os) { *os << a.name; }

class Getargs : public ::testing::TestWithParam<Args> {};

TEST_P(Getargs, Settings) {
    const Args &a = GetParam();
    ChildResult r = run_in_child([&] {
        reset_settings();
        parse("tarn", a.args);
        fputs(settings().c_str(), stderr);
    });
    // A false value means that getargs ended the child before the lambda was through; what it
    // printed is then shown as the reason.
    EXPECT_TRUE(r.returned) << r.err;
    EXPECT_EQ(r.err, a.expected);
}

// Every expected text has a d, although reset_settings clears dflag and most rows give no -d:
// getargs has to set it by itself. An option with a value takes the rest of its word or else the
// whole next word, whatever that looks like, so "-bvl" gives the prefix "vl" and sets neither v
// nor l. A lone dash and an empty operand both leave the file name empty, and only the stdin field
// tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Forms, Getargs,
    ::testing::Values(
        Args{"operand_only", {"gram.y"}, "y|(none)|gram.y|-|d"},
        Args{"d_changes_nothing", {"-d", "gram.y"}, "y|(none)|gram.y|-|d"},
        Args{"separate_flags", {"-v", "-l", "gram.y"}, "y|(none)|gram.y|-|dlv"},
        Args{"clustered_flags", {"-vl", "gram.y"}, "y|(none)|gram.y|-|dlv"},
        Args{"all_flags", {"-dlrtv", "gram.y"}, "y|(none)|gram.y|-|dlrtv"},
        Args{"repeated_flags", {"-tt", "-r", "-r", "gram.y"}, "y|(none)|gram.y|-|drt"},
        Args{"cluster_then_prefix", {"-lv", "-b", "out", "gram.y"}, "out|(none)|gram.y|-|dlv"},
        Args{"prefix_joined", {"-bout", "gram.y"}, "out|(none)|gram.y|-|d"},
        Args{"prefix_separate", {"-b", "out", "gram.y"}, "out|(none)|gram.y|-|d"},
        Args{"prefix_in_a_directory", {"-b", "build/gram", "gram.y"},
             "build/gram|(none)|gram.y|-|d"},
        Args{"later_prefix_wins", {"-b", "a", "-bc", "gram.y"}, "c|(none)|gram.y|-|d"},
        Args{"prefix_value_like_a_flag", {"-b", "-v", "gram.y"}, "-v|(none)|gram.y|-|d"},
        Args{"prefix_value_of_flag_letters", {"-bvl", "gram.y"}, "vl|(none)|gram.y|-|d"},
        Args{"prefix_value_dashes", {"-b", "--", "gram.y"}, "--|(none)|gram.y|-|d"},
        Args{"symbol_prefix_joined", {"-pxx", "gram.y"}, "y|xx|gram.y|-|d"},
        Args{"symbol_prefix_separate", {"-p", "xx", "gram.y"}, "y|xx|gram.y|-|d"},
        Args{"later_symbol_prefix_wins", {"-pa", "-p", "b", "gram.y"}, "y|b|gram.y|-|d"},
        Args{"both_prefixes", {"-p", "q", "-v", "-bout", "gram.y"}, "out|q|gram.y|-|dv"},
        Args{"double_dash", {"--", "-odd.y"}, "y|(none)|-odd.y|-|d"},
        Args{"double_dash_with_text", {"--anything", "-odd.y"}, "y|(none)|-odd.y|-|d"},
        Args{"flags_then_double_dash", {"-v", "--", "gram.y"}, "y|(none)|gram.y|-|dv"},
        Args{"lone_dash", {"-"}, "y|(none)||stdin|d"},
        Args{"flags_then_lone_dash", {"-r", "-b", "x", "-"}, "x|(none)||stdin|dr"},
        Args{"empty_operand", {""}, "y|(none)||-|d"}),
    [](const auto &info) { return std::string(info.param.name); });

const char *const usage_text =
    "usage: %s [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n";

// The text is built from the same format for any program name, so a test compares the whole
// message, final newline included.
std::string usage_for(const std::string &name) {
    char buf[256];
    snprintf(buf, sizeof buf, usage_text, name.c_str());
    return buf;
}

// The name is kept as typed, directory part included. The second child uses an unknown flag to
// show the same name in the usage message, with exit status 1.
TEST(GetargsTest, ProgramNameIsTheFirstWord) {
    ChildResult ok = run_in_child([] {
        reset_settings();
        parse("/opt/bin/gen", {"gram.y"});
        fputs(myname, stderr);
    });
    EXPECT_EQ(ok.err, "/opt/bin/gen");

    ChildResult bad = run_in_child([] {
        reset_settings();
        parse("./gen", {"-x", "gram.y"});
    });
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, usage_for("./gen"));
}

// This calls getargs directly because parse puts a program name first in every vector. With a
// count of 0 there is no name to take, so the "tarn" set by reset_settings must survive into the
// usage message.
TEST(GetargsTest, EmptyArgumentVectorKeepsTheDefaultName) {
    ChildResult r = run_in_child([] {
        reset_settings();
        char *argv[] = {nullptr};
        getargs(0, argv);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usage_for("tarn"));
}

// File names as open_files builds them, for each form of TMPDIR.
enum class Tmp { unset, plain, trailing_slash, double_slash, empty };

// The args follow the program name. In the output names, "(none)" stands for a null pointer.
struct Naming {
    const char *name;
    Tmp tmp;
    std::vector<std::string> args;
    // Output names; "=" means "the very same string as output_file_name".
    std::string output, code, defines, verbose;
};

void PrintTo(const Naming &n, std::ostream *os) { *os << n.name; }

// A line is cut at its first equals sign, so the value may contain more of them: "code==" gives
// the key code with the value "=", and "streams=o=h" gives "o=h". A line without the sign is
// skipped.
std::map<std::string, std::string> parse_report(const std::string &text) {
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        size_t eq = l.find('=');
        if (eq != std::string::npos) m[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return m;
}

// A std::string must not be built from a null pointer, so null gets a text of its own.
std::string name_or_none(const char *s) { return s ? s : "(none)"; }

class FileNames : public ::testing::TestWithParam<Naming> {};

// Two directories keep the kinds of file apart: run is the child's working directory and receives
// the output files, while tmp is what TMPDIR names, where the case sets it to a directory.
TEST_P(FileNames, WorkAndOutputFiles) {
    const Naming &n = GetParam();
    TempDir run;
    TempDir tmp;
    write_file(run / "gram.y", "%%\ns : ;\n");
    std::string dir;  // the directory text the work names must begin with
    // One slash is added only where the value does not already end in one. With a directory /x,
    // both "/x" and "/x/" lead to "/x/", while "/x//" keeps its two slashes. An empty value gives
    // names relative to the working directory, unlike an unset one, which means /tmp.
    switch (n.tmp) {
    case Tmp::unset: dir = "/tmp/"; break;
    case Tmp::plain: dir = tmp.path() + "/"; break;
    case Tmp::trailing_slash: dir = tmp.path() + "/"; break;
    case Tmp::double_slash: dir = tmp.path() + "//"; break;
    case Tmp::empty: dir = ""; break;
    }

    ChildResult r = run_in_child([&] {
        // The output names are relative, so the child must be in run before open_files. On failure
        // _exit leaves at once, without the exit handlers inherited from the test process, and the
        // parent's check of the status stops the test.
        if (chdir(run.path().c_str()) != 0) _exit(126);
        // The variable is changed in the child alone, so cases do not affect one another. The last
        // argument 1 replaces a TMPDIR inherited from the caller's environment.
        switch (n.tmp) {
        case Tmp::unset: unsetenv("TMPDIR"); break;
        case Tmp::plain: setenv("TMPDIR", tmp.path().c_str(), 1); break;
        case Tmp::trailing_slash: setenv("TMPDIR", (tmp.path() + "/").c_str(), 1); break;
        case Tmp::double_slash: setenv("TMPDIR", (tmp.path() + "//").c_str(), 1); break;
        case Tmp::empty: setenv("TMPDIR", "", 1); break;
        }
        reset_settings();
        parse("tarn", n.args);
        action_file = text_file = union_file = nullptr;
        open_files();
        std::string report;
        const std::vector<std::pair<const char *, const char *>> work = {
            {"action", action_file_name}, {"text", text_file_name}, {"union", union_file_name}};
        // The files are examined here, while they still exist. One that is missing or not regular
        // is reported with mode 0, which fails the later comparison with 600; the mask 07777 drops
        // the file type and keeps the permission bits.
        for (auto [key, name] : work) {
            struct stat st;
            bool made = stat(name, &st) == 0 && S_ISREG(st.st_mode);
            char mode[16];
            snprintf(mode, sizeof mode, "%o", made ? unsigned(st.st_mode & 07777) : 0u);
            report += std::string(key) + "=" + name + "\n" + key + "_mode=" + mode + "\n";
        }
        report += "output=" + name_or_none(output_file_name) + "\n";
        // The pointers are compared, not the texts: an equal name held in another string would be
        // reported by its text and fail where "=" is expected.
        report += "code=" + (code_file_name == output_file_name ? std::string("=")
                                                                  : name_or_none(code_file_name)) +
                  "\n";
        report += "defines=" + name_or_none(defines_file_name) + "\n";
        report += "verbose=" + name_or_none(verbose_file_name) + "\n";
        // One letter stands for each open stream, with "=" where code and output share one. A
        // plain run gives "o=h", and one with -r and -v gives "ochv".
        report += std::string("streams=") + (output_file ? "o" : "") +
                  (code_file == output_file ? "=" : code_file ? "c" : "") +
                  (defines_file ? "h" : "") + (verbose_file ? "v" : "") + "\n";
        fputs(report.c_str(), stderr);
        done(0);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    auto m = parse_report(r.err);

    // The directory becomes part of a regular expression, so its special characters get a
    // backslash first: "a.b" turns into "a\.b" and its dot matches nothing but a dot.
    const std::string quoted = std::regex_replace(dir, std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                  R"(\$&)");
    const std::vector<std::pair<const char *, char>> letters = {
        {"action", 'a'}, {"text", 't'}, {"union", 'u'}};
    for (auto [key, letter] : letters) {
        // The match covers the whole name: the directory text, "tarn.", the file's letter and six
        // characters without a slash. A slash too many or too few after the directory therefore
        // fails.
        const std::regex form(quoted + "tarn\\." + letter + "[^/]{6}");
        EXPECT_TRUE(std::regex_match(m[key], form)) << key << " file named " << m[key];
        EXPECT_EQ(m[std::string(key) + "_mode"], "600") << key;
        // done removed it again.
        std::string path = m[key][0] == '/' ? m[key] : run / m[key];
        // With an empty TMPDIR the name is relative to the child's directory. The parent never
        // moved there, so such a name is looked up under run.
        EXPECT_FALSE(file_exists(path)) << path;
    }
    EXPECT_NE(m["action"], m["text"]);
    EXPECT_EQ(m["output"], n.output);
    EXPECT_EQ(m["code"], n.code);
    EXPECT_EQ(m["defines"], n.defines);
    EXPECT_EQ(m["verbose"], n.verbose);
    // The expected streams follow from the expected names, so a name that was set without its file
    // being opened, or the reverse, is caught.
    std::string streams = "o";
    streams += n.code == "=" ? "=" : "c";
    streams += "h";
    if (n.verbose != "(none)") streams += "v";
    EXPECT_EQ(m["streams"], streams);
}

// The first five rows differ in TMPDIR alone and expect the same output names, because that
// variable moves only the work files. The prefix from -b takes the place of the y in all the
// output names.
INSTANTIATE_TEST_SUITE_P(
    Forms, FileNames,
    ::testing::Values(
        Naming{"tmpdir_unset", Tmp::unset, {"gram.y"}, "y.tab.c", "=", "y.tab.h", "(none)"},
        Naming{"tmpdir_plain", Tmp::plain, {"gram.y"}, "y.tab.c", "=", "y.tab.h", "(none)"},
        Naming{"tmpdir_trailing_slash", Tmp::trailing_slash, {"gram.y"}, "y.tab.c", "=",
               "y.tab.h", "(none)"},
        Naming{"tmpdir_double_slash_kept", Tmp::double_slash, {"gram.y"}, "y.tab.c", "=",
               "y.tab.h", "(none)"},
        Naming{"tmpdir_empty", Tmp::empty, {"gram.y"}, "y.tab.c", "=", "y.tab.h", "(none)"},
        Naming{"verbose", Tmp::plain, {"-v", "gram.y"}, "y.tab.c", "=", "y.tab.h", "y.output"},
        Naming{"separate_code", Tmp::plain, {"-r", "gram.y"}, "y.tab.c", "y.code.c", "y.tab.h",
               "(none)"},
        Naming{"everything_with_prefix", Tmp::plain, {"-r", "-v", "-b", "gram", "gram.y"},
               "gram.tab.c", "gram.code.c", "gram.tab.h", "gram.output"}),
    [](const auto &info) { return std::string(info.param.name); });

// The report is written on a thread of its own only where no other output
// of the run shares its file, under the same name, another or a link.
TEST(ReportFileApart, NoOtherOutputSharesTheReportsFile) {
    TempDir dir;
    const std::string report = dir / "y.output", code = dir / "y.tab.c";
    FILE *r = fopen(report.c_str(), "w");
    ASSERT_NE(r, nullptr);
    // Both links must exist before they are opened for writing below. Otherwise fopen could create
    // a separate file under the name "hard", and that row would no longer test a shared file.
    ASSERT_EQ(link(report.c_str(), (dir / "hard").c_str()), 0);
    ASSERT_EQ(symlink(report.c_str(), (dir / "soft").c_str()), 0);
    FILE *c = fopen(code.c_str(), "w");
    FILE *same = fopen(report.c_str(), "w");
    FILE *hard = fopen((dir / "hard").c_str(), "w");
    FILE *soft = fopen((dir / "soft").c_str(), "w");
    ASSERT_TRUE(c && same && hard && soft);
    // The streams on hard and soft were opened under names other than the report's but reach the
    // same file, so comparing names could not find them. With no report the answer is false,
    // though nothing is shared.
    const struct {
        const char *name;
        FILE *report, *output, *code, *defines;
        bool apart;
    } cases[] = {
        {"no report", nullptr, c, c, nullptr, false},
        {"files of their own", r, c, c, nullptr, true},
        {"the code under the report's name", r, same, same, nullptr, false},
        {"a separate code file on a link", r, c, hard, nullptr, false},
        {"the header on a symbolic link", r, c, c, soft, false},
    };
    for (const auto &t : cases) {
        verbose_file = t.report;
        output_file = t.output;
        code_file = t.code;
        defines_file = t.defines;
        EXPECT_EQ(report_file_apart(), t.apart) << t.name;
    }
    // The globals are cleared before the streams are closed, so later tests in this process do not
    // find pointers to closed files. Closing goes by the five streams opened here, since the rows
    // name some of them twice.
    verbose_file = output_file = code_file = defines_file = nullptr;
    for (FILE *f : {r, c, same, hard, soft}) fclose(f);
}

// run_phases hands back the status of the diagnostic that ended the phases
// and leaves the process running; a bad_alloc is out of space.
struct Phases {
    const char *name;
    void (*phases)();
    int status;
    const char *err;
};

void PrintTo(const Phases &p, std::ostream *os) { *os << p.name; }

class RunPhases : public ::testing::TestWithParam<Phases> {};

// The phases are plain function pointers, so their lambdas cannot capture anything and record
// their progress here: 1 before the call that may end them, 2 once they are through.
int phases_reached;

TEST_P(RunPhases, StatusOfTheEnding) {
    const Phases &p = GetParam();
    myname = "tarn";
    phases_reached = 0;
    // The start value is none of the expected statuses, so a run_phases that never returned cannot
    // pass for a success.
    int status = -1;
    Captured r = capture([&] { status = run_phases(p.phases); });
    // The ending has to be caught inside run_phases; had it got out to capture, the assignment to
    // status would have been skipped.
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(status, p.status);
    EXPECT_EQ(r.err, p.err);
    // Nothing after the diagnostic ran.
    EXPECT_EQ(phases_reached, p.status == 0 ? 2 : 1);
}

// An error gives status 1, and a fatal diagnostic or lack of space gives 2. A warning prints its
// line but lets the phases go on, so it ends with 0 like a run without messages.
INSTANTIATE_TEST_SUITE_P(
    Endings, RunPhases,
    ::testing::Values(
        Phases{"finished", [] { phases_reached = 2; }, 0, ""},
        Phases{"warning_goes_on",
               [] {
                   phases_reached = 1;
                   undefined_symbol_warning("s");
                   phases_reached = 2;
               },
               0, "tarn: w - the symbol s is undefined\n"},
        Phases{"fatal",
               [] {
                   phases_reached = 1;
                   fatal("too many states");
               },
               2, "tarn: f - too many states\n"},
        Phases{"error",
               [] {
                   phases_reached = 1;
                   undefined_goal("g");
               },
               1, "tarn: e - the start symbol g is undefined\n"},
        Phases{"bad_alloc",
               [] {
                   phases_reached = 1;
                   throw std::bad_alloc();
               },
               2, "tarn: f - out of space\n"},
        // The report's thread ran out, and then the main one: the job is
        // waited for before the main one's bad_alloc is taken for out of
        // space, and the run says so once.
        Phases{"out_of_space_on_both_threads",
               [] {
                   phases_reached = 1;
                   // As a local declared before the throw, job is destroyed while the stack
                   // unwinds, which comes before the body of the handler that catches the
                   // bad_alloc.
                   SideJob job;
                   job.start([] { no_space(); });
                   throw std::bad_alloc();
               },
               2, "tarn: f - out of space\n"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
