// The manual page: it renders without warnings, its synopsis is the tool's
// usage line, and it lists exactly the options that the tool accepts.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

const std::string page = std::string(TARN_SOURCE_DIR) + "/doc/tarn.1";

bool have(const char *program) {
    return run_shell(std::string("command -v ") + program + " >/dev/null") == 0;
}

TEST(ManPage, RendersWithoutWarnings) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    std::string out;
    EXPECT_EQ(run_shell("groff -ww -z -man '" + page + "'", &out), 0);
    EXPECT_EQ(out, "");
    if (!have("man")) GTEST_SKIP() << "man is not installed";
    // man reports warnings on the error stream; the page itself goes nowhere.
    EXPECT_EQ(run_shell("MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 >/dev/null", &out), 0);
    EXPECT_EQ(out, "");
}

TEST(ManPage, SynopsisIsTheUsageLine) {
    if (!have("groff")) GTEST_SKIP() << "groff is not installed";
    TempDir dir;
    RunResult r = run_tarn_in(dir.path(), {});
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.err.rfind("usage: tarn ", 0), 0u) << r.err;
    std::string usage = r.err.substr(std::string("usage: ").size());
    usage.pop_back();  // the newline

    std::string text;
    ASSERT_EQ(run_shell("groff -man -Tascii -P-cbou '" + page + "'", &text), 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("\nSYNOPSIS\n +([^\n]*)\n"))) << text;
    EXPECT_EQ(m[1].str(), usage);
}

// Every option entry of the page (a .TP tag in OPTIONS), letter -> whether it takes a value.
std::map<char, bool> documented_options() {
    std::istringstream in(read_file(page));
    std::map<char, bool> options;
    std::string line, previous;
    bool in_options = false;
    const std::regex entry(R"(^\.(B|BI) \\-([A-Za-z0-9])( .*)?$)");
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
        std::smatch m;
        // An entry is the tag line of a .TP paragraph.
        if (in_options && previous == ".TP" && std::regex_match(line, m, entry))
            options[m[2].str()[0]] = m[1] == "BI" && m[3].matched;
        previous = line;
    }
    return options;
}

// Tries every letter and digit as an option on a valid grammar, alone and
// with a value, and compares what the tool accepts with the page.
TEST(ManPage, ListsExactlyTheAcceptedOptions) {
    const std::map<char, bool> documented = documented_options();
    ASSERT_FALSE(documented.empty());
    const std::string grammar = "%token A\n%%\ns : A ;\n";
    std::map<char, bool> accepted;
    const std::string chars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : chars) {
        const std::string option = std::string("-") + c;
        auto usage = [](const RunResult &r) { return r.status == 1 && r.err.rfind("usage:", 0) == 0; };
        TempDir alone, valued;
        RunResult a = run_tarn(alone, grammar, {option, "gram.y"});
        RunResult v = run_tarn(valued, grammar, {option, "out", "gram.y"});
        if (!usage(a)) {
            EXPECT_EQ(a.status, 0) << option << ": " << a.err;
            accepted[c] = false;
        } else if (!usage(v)) {
            EXPECT_EQ(v.status, 0) << option << ": " << v.err;
            accepted[c] = true;
        }
    }
    EXPECT_EQ(accepted, documented);
}

// The source lines of the OPTIONS entry whose tag line is `tag`, up to the
// next entry.
std::string option_entry(const std::string &tag) {
    std::istringstream in(read_file(page));
    std::string line, previous, text;
    bool in_options = false, in_entry = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
        if (line == ".TP" || line.rfind(".SH", 0) == 0) in_entry = false;
        if (in_entry) text += line + "\n";
        if (in_options && previous == ".TP" && line == tag) in_entry = true;
        previous = line;
    }
    return text;
}

// --help and --version have entries of their own and work alone; the page's
// title line carries the version the tool prints.
TEST(ManPage, HelpVersionAndTheToolsVersion) {
    for (const char *option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        std::string tag = std::string(".B ") + option;
        tag = std::regex_replace(tag, std::regex("-"), "\\-");
        EXPECT_NE(option_entry(tag), "") << "no entry " << tag;
        TempDir dir;
        RunResult r = run_tarn_in(dir.path(), {option});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    TempDir dir;
    RunResult r = run_tarn_in(dir.path(), {"--version"});
    std::smatch m;
    const std::string text = read_file(page);
    ASSERT_TRUE(std::regex_search(text, m, std::regex("^\\.TH TARN 1 \"[^\"]*\" \"([^\"]*)\"")))
        << text.substr(0, 80);
    EXPECT_EQ(m[1].str() + "\n", r.out);
}

// The -l entry says where compiler messages about the %union text point,
// and that is where they do point: into the header, which holds the text
// without a line directive.
TEST(ManPage, UnionTextPointsWhereTheEntryForLSays) {
    const std::string entry = option_entry(".B \\-l");
    ASSERT_NE(entry, "");
    EXPECT_NE(entry.find("%union"), std::string::npos) << entry;
    EXPECT_NE(entry.find(".IB file_prefix .tab.h"), std::string::npos)
        << "the -l entry does not name the header as the place of the union:\n" << entry;

    TempDir dir;
    write_file(dir / "gram.y",
               "%{\nint yylex();\nvoid yyerror(const char *);\n%}\n"
               "%union {\n  int number;\n  no_such_type broken;\n}\n"
               "%token <number> A\n%%\ns : A ;\n");
    RunResult r = run_tarn_in(dir.path(), {"-b", "gram", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = read_file(dir / "gram.tab.h");
    int line = 1;
    for (size_t i = 0; i < header.find("no_such_type"); ++i)
        if (header[i] == '\n') ++line;
    ASSERT_NE(header.find("no_such_type"), std::string::npos) << header;
    std::string out;
    EXPECT_NE(run_shell("cd '" + dir.path() + "' && '" + TARN_CXX +
                            "' -fsyntax-only -x c++ gram.tab.c",
                        &out),
              0);
    EXPECT_NE(out.find("gram.tab.h:" + std::to_string(line) + ":"), std::string::npos) << out;
    EXPECT_EQ(out.find("gram.y:"), std::string::npos) << out;
}

// The text of the n-th .nf/.fi block of the EXAMPLE section, with the
// roff escapes that the page uses turned back into characters.
std::string example_block(int n) {
    std::istringstream in(read_file(page));
    std::string line, text;
    bool in_example = false, in_block = false;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) in_example = line == ".SH EXAMPLE";
        if (!in_example) continue;
        if (line == ".nf") {
            in_block = seen++ == n;
            continue;
        }
        if (line == ".fi") in_block = false;
        if (!in_block) continue;
        for (const auto &esc : std::vector<std::pair<std::string, std::string>>{
                 {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}, {"\\e", "\\"}, {"\\&", ""}})
            for (size_t at; (at = line.find(esc.first)) != std::string::npos;)
                line.replace(at, esc.first.size(), esc.second);
        text += line + "\n";
    }
    return text;
}

// The example grammar of the page, generated, compiled and run as the page
// shows it.
TEST(ManPage, ExampleWorksAsShown) {
    const std::string grammar = example_block(0);
    const std::string session = example_block(1);
    ASSERT_NE(grammar.find("%%"), std::string::npos) << grammar;
    ASSERT_NE(session.find("$ tarn -b sum sum.y\n"), std::string::npos) << session;
    const std::string shown = "$ echo 1+2+3 | ./sum\n";
    const size_t at = session.find(shown);
    ASSERT_NE(at, std::string::npos) << session;
    const std::string expected = session.substr(at + shown.size());

    TempDir dir;
    write_file(dir / "sum.y", grammar);
    RunResult r = run_tarn_in(dir.path(), {"-b", "sum", "sum.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string out;
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && '" + TARN_CXX + "' -o sum -x c++ sum.tab.c", &out), 0)
        << out;
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && echo 1+2+3 | ./sum", &out), 0);
    EXPECT_EQ(out, expected);
}

}  // namespace
