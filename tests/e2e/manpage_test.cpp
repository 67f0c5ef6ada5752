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

}  // namespace
