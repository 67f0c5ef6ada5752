// %expect and %expect-rr: the conflicts a grammar accepts.  A matching count
// drops that kind from the summary line and changes no output; another count
// is an error that leaves no parser files behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

// One shift/reduce conflict (the dangling ELSE) and one reduce/reduce
// conflict (a and b both reduce X before Z, so b : X is never reduced).
const std::string tokens = "%token IF ELSE W X Z\n";
const std::string rules =
    "%%\n"
    "top : s | a Z | b Z ;\n"
    "s : IF s | IF s ELSE s | W ;\n"
    "a : X ;\n"
    "b : X ;\n";
const std::string unused = "tarn: 1 rule never reduced\n";
const std::string both = "tarn: 1 shift/reduce conflict, 1 reduce/reduce conflict.\n";

struct Case {
    const char *name;
    std::string decls;  // lines after %token, before %%
    std::vector<std::string> args;
    int status;
    std::string err;  // the standard error after the never-reduced line
    std::vector<std::string> written, absent;
};

std::vector<std::string> without_grammar(const std::vector<std::string> &args) {
    return std::vector<std::string>(args.begin(), args.end() - 1);
}

TEST(Expect, CountsAgainstTheGrammar) {
    const std::vector<Case> cases = {
        {"absent", "", {"gram.y"}, 0, both, {"y.tab.c", "y.tab.h"}, {}},
        {"both match", "%expect 1\n%expect-rr 1\n", {"-v", "gram.y"}, 0, "",
         {"y.tab.c", "y.tab.h", "y.output"}, {}},
        {"sr matches", "%expect 1\n", {"gram.y"}, 0, "tarn: 1 reduce/reduce conflict.\n",
         {"y.tab.c"}, {}},
        {"rr matches, any case", "%EXPECT-RR 1\n", {"gram.y"}, 0,
         "tarn: 1 shift/reduce conflict.\n", {"y.tab.c"}, {}},
        {"later declaration wins", "%expect 5\n%expect 1 %expect-rr 3 %expect-rr 1\n",
         {"gram.y"}, 0, "", {"y.tab.c"}, {}},
        // The report is kept: it shows the conflicts.
        {"sr mismatch", "%expect 2\n%expect-rr 1\n", {"-v", "gram.y"}, 1,
         "tarn: 1 shift/reduce conflict.\n"
         "tarn: e - line 2 of \"gram.y\", expected 2 shift/reduce conflicts, found 1\n",
         {"y.output"}, {"y.tab.c", "y.tab.h"}},
        {"sr expected none", "%expect 0\n", {"gram.y"}, 1,
         both + "tarn: e - line 2 of \"gram.y\", expected 0 shift/reduce conflicts, found 1\n",
         {}, {"y.tab.c", "y.tab.h"}},
        {"rr mismatch, separate code file", "%expect 1\n\n%expect-rr 2\n",
         {"-r", "-b", "p", "gram.y"}, 1,
         "tarn: 1 reduce/reduce conflict.\n"
         "tarn: e - line 4 of \"gram.y\", expected 2 reduce/reduce conflicts, found 1\n",
         {}, {"p.tab.c", "p.code.c", "p.tab.h"}},
        {"both mismatch: the shift/reduce count is named", "%expect-rr 0\n%expect 3\n",
         {"gram.y"}, 1,
         both + "tarn: e - line 3 of \"gram.y\", expected 3 shift/reduce conflicts, found 1\n",
         {}, {"y.tab.c", "y.tab.h"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RunResult r = run_tarn(dir, tokens + c.decls + rules, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, unused + c.err);
        for (const auto &f : c.written) EXPECT_TRUE(r.has(f)) << f;
        for (const auto &f : c.absent) EXPECT_FALSE(r.has(f)) << f;
        EXPECT_TRUE(r.work_files_left.empty());
        if (c.status != 0) continue;
        // A matching expectation changes no output file.
        TempDir plain;
        std::string blank(std::count(c.decls.begin(), c.decls.end(), '\n'), '\n');
        RunResult p = run_tarn(plain, tokens + blank + rules, c.args);
        for (const auto &f : c.written) EXPECT_EQ(r.file(f), p.file(f)) << f;
    }
}

// The report is written beside the packing of the tables, and the count is
// checked before they are packed: a count that ends the run still leaves the
// whole report.  The grammar's report runs to megabytes (300 states that each
// shift 300 tokens), so it is still being written when the count is checked.
TEST(Expect, MismatchLeavesTheWholeReport) {
    std::string wide = "%token IF ELSE W X Z";
    for (int i = 0; i < 300; ++i) wide += " A" + std::to_string(i) + " T" + std::to_string(i);
    wide += "\n";
    std::string more = "top : l ;\nl :";
    for (int i = 0; i < 300; ++i) more += (i ? " | A" : " A") + std::to_string(i) + " w";
    more += " ;\nw :";
    for (int i = 0; i < 300; ++i) more += (i ? " | T" : " T") + std::to_string(i);
    more += " ;\n";
    auto grammar = [&](const std::string &decls) { return wide + decls + rules + more; };

    TempDir matching, mismatch;
    RunResult ok = run_tarn(matching, grammar("%expect 1\n%expect-rr 1\n"), {"-v", "gram.y"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    RunResult r = run_tarn(mismatch, grammar("%expect 2\n%expect-rr 1\n"), {"-v", "gram.y"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, unused + "tarn: 1 shift/reduce conflict.\n"
                     "tarn: e - line 2 of \"gram.y\", expected 2 shift/reduce conflicts, found 1\n");
    EXPECT_FALSE(r.has("y.tab.c"));
    const std::string report = ok.file("y.output");
    EXPECT_GT(report.size(), 1000000u);
    EXPECT_EQ(r.file("y.output"), report);
    EXPECT_TRUE(r.work_files_left.empty());
}

// A grammar without conflicts, and the declarations' own syntax.
TEST(Expect, NoConflictsAndSyntax) {
    const struct {
        std::string decls;
        int status;
        std::string err;
    } cases[] = {
        {"%expect 0 %expect-rr 0\n", 0, ""},
        {"%expect 1\n", 1,
         "tarn: e - line 2 of \"gram.y\", expected 1 shift/reduce conflict, found 0\n"},
        {"%expect-rr 1\n", 1,
         "tarn: e - line 2 of \"gram.y\", expected 1 reduce/reduce conflict, found 0\n"},
        {"%expect x\n", 1, "tarn: e - line 2 of \"gram.y\", syntax error\n%expect x\n        ^\n"},
        {"%expect-r 1\n", 1,
         "tarn: e - line 2 of \"gram.y\", unknown declaration %expect-r\n%expect-r 1\n^\n"},
        {"%expect-rrr 1\n", 1,
         "tarn: e - line 2 of \"gram.y\", unknown declaration %expect-rrr\n%expect-rrr 1\n^\n"},
        {"%expect 1000000000000\n", 1,
         "tarn: e - line 2 of \"gram.y\", syntax error\n%expect 1000000000000\n        ^\n"},
        {"%expect", 1, "tarn: e - line 2 of \"gram.y\", unexpected end-of-file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decls);
        TempDir dir;
        std::string g = c.decls.back() == '\n' ? "%token X\n" + c.decls + "%%\ns : X ;\n"
                                               : "%token X\n" + c.decls;
        RunResult r = run_tarn(dir, g);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // A syntax error leaves what was written so far, as any other one.
        if (c.err.find("conflict") != std::string::npos) EXPECT_FALSE(r.has("y.tab.c"));
        if (c.status == 0) EXPECT_TRUE(r.has("y.tab.c"));
    }
}

}  // namespace
