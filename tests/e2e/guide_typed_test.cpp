// The examples of the guide's section on typed values, as a user puts them
// together: its declarations, its rules under a start rule that prints the
// list, and its lexer, built warning-free under the sanitizers and run.
#include <gtest/gtest.h>

#include <string>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

// Joins three examples from the guide into one grammar, generates and compiles a parser from it,
// and runs the program on four inputs, once per distinct compiler. Each stage works on the files
// of the one before, so a failure up to the compilation ends the test.
std::string guide_block(const std::string &name) {
    return block_after("doc/guide.md", "<!-- example: " + name + " -->");
}

class GuideTypedValues : public ::testing::TestWithParam<std::string> {};

TEST_P(GuideTypedValues, ExamplesBuildAndRun) {
    const std::string &cxx = GetParam();
    const std::string declarations = guide_block("typed-declarations");
    const std::string rules = guide_block("typed-rules");
    const std::string lexer = guide_block("typed-lexer");
    ASSERT_NE(declarations, "");
    ASSERT_NE(rules, "");
    ASSERT_NE(lexer, "");
    TempDir dir;
    // main assigns input without declaring it, so the guide's examples must supply that variable.
    write_file(dir / "names.y",
               declarations + "%%\n"
               "top : list { for (const auto &n : $1) std::printf(\"%s;\", n->name.c_str()); } ;\n" +
               rules + "%%\n#include <cstdio>\n" + lexer +
               "void yyerror(const char *message) { std::printf(\"%s\\n\", message); }\n"
               "int main(int argc, char **argv) {\n"
               "    input = argc > 1 ? argv[1] : \"\";\n"
               "    yyParser parser;\n"
               "    return parser.yyparse();\n"
               "}\n");
    // A fatal assertion inside a helper returns only from the helper; the macro makes it stop this
    // test too.
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"names.y"}));
    ASSERT_NO_FATAL_FAILURE(compile(dir, cxx + " -std=c++17 -Wall -Wextra -pedantic-errors -Werror " +
                                             sanitizers(cxx) + " -I. -o names -x c++ y.tab.c"));
    // The names are printed by the action of top, which runs only after a whole list. That is why
    // "a b" yields the message alone, without "a;" before it.
    struct Run {
        const char *input, *out;
        int status;
    } runs[] = {
        {"alpha", "alpha;", 0},
        {"a, (b), ((c2)), d", "a;b;c2;d;", 0},
        {"a, (b", "syntax error\n", 1},
        {"a b", "syntax error\n", 1},
    };
    for (const Run &r : runs) {
        std::string out;
        // The inputs contain spaces and parentheses, which the shell would interpret unquoted.
        // Leak detection also covers the runs that end in a syntax error.
        int status = run_shell("cd " + shell_quote(dir.path()) +
                                   " && ASAN_OPTIONS=detect_leaks=1 ./names " + shell_quote(r.input),
                               &out);
        EXPECT_EQ(status, r.status) << r.input << "\n" << out;
        EXPECT_EQ(out, r.out) << r.input;
    }
}

INSTANTIATE_TEST_SUITE_P(Compilers, GuideTypedValues, ::testing::ValuesIn(distinct_compilers()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             // Test names may hold only letters, digits and underscores, so a raw
                             // compiler command would not do.
                             return compiler_label(info.param);
                         });

}  // namespace
