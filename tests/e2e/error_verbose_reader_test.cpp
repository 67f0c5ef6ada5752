// The declarations of the verbose messages and of aliases as the reader
// takes them: %define parse.error and its values, %error-verbose, and the
// errors of %token NAME "alias".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

struct Rejected {
    const char *grammar;
    const char *err;  // after "tarn: e - "
};

const std::vector<Rejected> rejected = {
    {"%define parse.error loud\n%%\ns : ;\n",
     "line 1 of \"gram.y\", %define parse.error loud is not supported\n"
     "%define parse.error loud\n^\n"},
    {"%define parse.errors verbose\n%%\ns : ;\n",
     "line 1 of \"gram.y\", %define parse.errors is not supported\n"
     "%define parse.errors verbose\n^\n"},
    {"%token A \"ab\"\n%token B \"ab\"\n%%\ns : A B ;\n",
     "line 2 of \"gram.y\", \"ab\" is already the alias of A\n%token B \"ab\"\n         ^\n"},
    {"%token A \"ab\"\n%token A \"cd\"\n%%\ns : A ;\n",
     "line 2 of \"gram.y\", A already has the alias \"ab\"\n%token A \"cd\"\n         ^\n"},
    {"%left \"ab\"\n%token A \"ab\"\n%%\ns : A ;\n",
     "line 2 of \"gram.y\", \"ab\" is a token of its own and cannot become an alias\n"
     "%token A \"ab\"\n         ^\n"},
};

TEST(ErrorVerboseDeclarations, RejectedWithTheirNames) {
    for (const Rejected &c : rejected) {
        SCOPED_TRACE(c.grammar);
        TempDir dir;
        RunResult r = run_tarn(dir, c.grammar);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("tarn: e - ") + c.err);
    }
}

std::string generated(const std::string &grammar, std::vector<std::string> *files = nullptr) {
    TempDir dir;
    RunResult r = run_tarn(dir, grammar);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (files != nullptr) *files = {r.file("y.tab.c"), r.file("y.tab.h")};
    return r.file("y.tab.c") + r.file("y.tab.h");
}

// simple is what a grammar gets without the declaration; detailed, verbose
// and %error-verbose are one thing; a value may stand in braces or quotes.
TEST(ErrorVerboseDeclarations, ValuesAndSynonyms) {
    const std::string rules = "%token NUM\n%%\ns : NUM | s '+' NUM ;\n";
    const std::string plain = generated(rules);
    EXPECT_EQ(generated("%define parse.error simple\n" + rules), plain);
    const std::string verbose = generated("%define parse.error verbose\n" + rules);
    EXPECT_NE(verbose, plain);
    EXPECT_NE(verbose.find("int yyexpected(int *yytokens, int yymax);"), std::string::npos);
    EXPECT_EQ(generated("%define parse.error detailed\n" + rules), verbose);
    EXPECT_EQ(generated("%error-verbose\n" + rules), verbose);
    EXPECT_EQ(generated("%define parse.error {verbose}\n" + rules), verbose);
    EXPECT_EQ(generated("%define parse.error \"verbose\"\n" + rules), verbose);
    // The last declaration wins.
    EXPECT_EQ(generated("%define parse.error verbose\n%define parse.error simple\n" + rules), plain);
}

// An alias is the token wherever a name may stand: in %token <tag>, %type,
// the precedence declarations and the rules; the header defines the name
// only, and the name table shows the alias.
TEST(Aliases, StandForTheirToken) {
    std::vector<std::string> files;
    generated("%union { int n; }\n%token NUM 300 \"number\"\n%token <n> \"number\"\n"
              "%left \"number\"\n%type <n> s\n%%\ns : \"number\" { $$ = $1; } | s NUM { $$ = $2; } ;\n",
              &files);
    EXPECT_NE(files[1].find("#define NUM 300\n"), std::string::npos) << files[1];
    EXPECT_EQ(files[1].find("number"), std::string::npos) << files[1];
    EXPECT_NE(files[0].find("\"\\\"number\\\"\","), std::string::npos);
    // A literal without an alias stays a token of its own.
    generated("%token NUM\n%%\ns : NUM | \"number\" ;\n", &files);
    EXPECT_NE(files[1].find("#define NUM 257\n#define number 258\n"), std::string::npos) << files[1];
}

}  // namespace
