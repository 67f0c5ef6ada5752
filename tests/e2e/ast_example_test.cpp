// examples/ast: a language parsed with typed values into a tree of
// std::unique_ptr nodes, then run.  Its script runs the sample as the README
// says; built with the sanitizers and the leak checker, every script of the
// table gives its output and its messages by line and column, and what error
// recovery and an abandoned parse throw away is freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

const std::string ast_dir = std::string(TARN_SOURCE_DIR) + "/examples/ast";
const std::string sample_out = "42 2.5\n-10 3\n1.5 14\n";
const std::string sample_err =
    "sample.txt:7:1: syntax error\n"
    "sample.txt:9:18: syntax error\n"
    "sample.txt:10:12: undefined variable area\n";

TEST(AstExample, ScriptRunsTheSample) {
    TempDir dir;
    std::string out;
    int status = run_shell("(cd " + shell_quote(dir.path()) + " && " +
                               shell_quote(ast_dir + "/run.sh") + " " + shell_quote(TARN_BINARY) +
                               " work 2>stderr.txt)",
                           &out);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out, sample_out);
    EXPECT_EQ(read_file(dir / "stderr.txt"), sample_err);
}

struct Script {
    std::string text;
    const char *out;
    const char *err;
    int status;
};

std::string nested(int depth, const std::string &inner) {
    return std::string(depth, '(') + inner + std::string(depth, ')');
}

const std::vector<Script> scripts = {
    {"", "", "", 0},
    {"# only a comment", "", "", 0},
    {"print 1 + 2 * 3, -(4 - 6) / 4, 2 - 3 - 4;", "7 0.5 -5\n", "", 0},
    {"let a = 2; let a = a * a; print max(1, min(5, a), 2), min(a);", "4 4\n", "", 0},
    // Far deeper than a fixed stack of 500 entries, and a million deep
    // within the default limit.
    {"print " + nested(20000, "1 + 1") + ";", "2\n", "", 0},
    {"print " + nested(1000000, "2 * 3") + ";", "6\n", "", 0},
    // Errors inside an argument list and at an unknown character: each
    // statement is skipped to its ';', the rest runs.
    {"print max(1,,2);\nprint 5;", "5\n", "s.txt:1:13: syntax error\n", 1},
    {"let a = 2 $ 3;\nprint a;", "", "s.txt:1:11: syntax error\ns.txt:2:7: undefined variable a\n", 1},
    {"print 1;\nprint 8 / 0, 1;\nprint f(1);\nprint 2;", "1\n2\n",
     "s.txt:2:9: division by zero\ns.txt:3:7: unknown function f\n", 1},
    // Two errors in a row: yyerrok in the error rule reports the second.
    {"print ;\nlet = 1;\nprint 3;", "3\n", "s.txt:1:7: syntax error\ns.txt:2:5: syntax error\n", 1},
    // The end of the input inside a statement: recovery gives up, the parse
    // returns 1, and the statements read so far are freed, not run.
    {"print 1;\nlet x = max(1, 2", "", "s.txt:2:17: syntax error\n", 1},
};

class AstExampleBuild : public ::testing::TestWithParam<std::string> {};

TEST_P(AstExampleBuild, RunsScriptsWithoutLeaks) {
    const std::string &cxx = GetParam();
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "ast", ast_dir + "/ast.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(
        dir, cxx + " -std=c++17 -Wall -Wextra -pedantic-errors -Werror " + sanitizers(cxx) +
                 " -I. -I" + shell_quote(ast_dir) + " -o ast -x c++ ast.tab.c -x none " +
                 shell_quote(ast_dir + "/main.cpp")));
    auto run = [&](const std::string &file, std::string &out) {
        return run_shell("(cd " + shell_quote(dir.path()) + " && ASAN_OPTIONS=detect_leaks=1 ./ast " +
                             file + " 2>stderr.txt)",
                         &out);
    };
    write_file(dir / "sample.txt", read_file(ast_dir + "/sample.txt"));
    std::string out;
    EXPECT_EQ(run("sample.txt", out), 1) << out;
    EXPECT_EQ(out, sample_out);
    EXPECT_EQ(read_file(dir / "stderr.txt"), sample_err);
    for (const auto &s : scripts) {
        const std::string shown = s.text.substr(0, 80);
        write_file(dir / "s.txt", s.text);
        EXPECT_EQ(run("s.txt", out), s.status) << shown << "\n" << out;
        EXPECT_EQ(out, s.out) << shown;
        EXPECT_EQ(read_file(dir / "stderr.txt"), s.err) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Compilers, AstExampleBuild, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return compiler_label(info.param);
                         });

}  // namespace
