// The headers of several parsers in one translation unit: prefixed headers
// with different prefixes and the default one compile together without a
// diagnostic, each class with its own value type, and each parser's code
// file still sees YYSTYPE as its own type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_steps.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

TEST(Headers, OfSeveralPrefixesMeetInOneFile) {
    TempDir dir;
    write_file(dir / "a.y", "%union { int n; }\n%token A\n%%\ns : A ;\n");
    write_file(dir / "b.y", "%{\ntypedef double bbTYPE;\n%}\n%token B\n%%\ns : B ;\n");
    write_file(dir / "c.y", "%{\ntypedef long YYSTYPE;\n#define YYSTYPE YYSTYPE\n%}\n%token C\n%%\ns : C ;\n");
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "a", "-p", "aa", "a.y"}));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "b", "-p", "bb", "b.y"}));
    ASSERT_NO_FATAL_FAILURE(generate(dir, {"-b", "c", "c.y"}));
    write_file(dir / "together.cpp",
               "typedef long YYSTYPE;\n#define YYSTYPE YYSTYPE\ntypedef double bbTYPE;\n"
               "#include \"a.tab.h\"\n#include \"b.tab.h\"\n#include \"c.tab.h\"\n"
               "static_assert(sizeof(*aaParser().getLVal()) == sizeof(aaTYPE), \"aa\");\n"
               "static_assert(sizeof(*bbParser().getLVal()) == sizeof(double), \"bb\");\n"
               "static_assert(sizeof(*yyParser().getLVal()) == sizeof(long), \"yy\");\n");
    write_file(dir / "reversed.cpp",
               "typedef long YYSTYPE;\n#define YYSTYPE YYSTYPE\ntypedef double bbTYPE;\n"
               "#include \"c.tab.h\"\n#include \"b.tab.h\"\n#include \"a.tab.h\"\n"
               "static_assert(sizeof(*yyParser().getLVal()) == sizeof(long), \"yy\");\n");
    // Each code file, with its yylex and yyerror declared, as its own unit.
    const std::string decls = "int yylex();\nvoid yyerror(const char *);\n";
    for (const char *stem : {"a", "b", "c"})
        write_file(dir / (std::string(stem) + "_unit.cpp"),
                   decls + "#include \"" + stem + ".tab.c\"\n");
    std::vector<std::string> commands;
    for (const std::string &cxx : distinct_compilers())
        for (const char *file : {"together.cpp", "reversed.cpp", "a_unit.cpp", "b_unit.cpp", "c_unit.cpp"})
            commands.push_back(cxx + " -std=c++17 -Wall -Wextra -pedantic-errors -Werror -Wshadow "
                                     "-fsyntax-only -I. " + file);
    expect_silent_builds(dir, commands);
}

}  // namespace
