// Parsers with more states than a 16-bit vector slot number can count (two
// slots per state): the tables must still be packed whole and parse.
#include <gtest/gtest.h>

#include <string>

#include "tarn_test.h"

using namespace tarn_test;

TEST(ManyStates, ChainOf17000TokensPacksAndParses) {
    const int n = 17000;
    std::string grammar =
        "%{\n#define YYSTYPE int\nint yylex();\nvoid yyerror(const char *);\n%}\n"
        "%token A\n%%\ns :";
    for (int i = 0; i < n; ++i) grammar += " A";
    grammar += " ;\n%%\n"
               "#include <cstdio>\n"
               "static int left = " + std::to_string(n) + ";\n"
               "int yylex() { return left-- > 0 ? A : 0; }\n"
               "void yyerror(const char *m) { std::puts(m); }\n"
               "#include <cstdlib>\n"
               "int main(int argc, char **argv) {\n"
               "    if (argc > 1) left = std::atoi(argv[1]);\n"
               "    yyParser p;\n"
               "    return p.yyparse();\n"
               "}\n";
    TempDir dir;
    RunResult r = run_tarn(dir, grammar);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One shift per state on the same token: every vector needs its own base.
    EXPECT_NE(r.file("y.tab.c").find("#define YYTABLESIZE 17000\n"), std::string::npos);

    std::string out;
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && " + cxx_compilers().front() +
                            " -std=c++17 -DYYSTACKSIZE=20000 -x c++ y.tab.c -o p && ./p",
                        &out),
              0)
        << out;
    EXPECT_EQ(out, "");
    // One token short: the end of input is an error in the last state.
    EXPECT_EQ(run_shell("cd '" + dir.path() + "' && ./p " + std::to_string(n - 1), &out), 1);
    EXPECT_EQ(out, "syntax error\n");
}
