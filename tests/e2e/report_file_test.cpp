// The report (-v) is written over the file it replaces and cut where it ends.
// Whatever the file held before, it then holds exactly what a run in an empty
// directory writes: after a run that completes and after one that a
// diagnostic ends, through a symbolic or a hard link, on a device, and where
// the code shares its name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

// 300 states that each shift 300 tokens: a report of about 1.5 MB, written on
// a thread of its own.
std::string wide_grammar(const std::string &decls = "") {
    std::string g = "%token";
    for (int i = 0; i < 300; ++i) g += " A" + std::to_string(i) + " T" + std::to_string(i);
    g += "\n" + decls + "%%\nl :";
    for (int i = 0; i < 300; ++i) g += (i ? " | A" : " A") + std::to_string(i) + " w";
    g += " ;\nw :";
    for (int i = 0; i < 300; ++i) g += (i ? " | T" : " T") + std::to_string(i);
    return g + " ;\n";
}

const std::string small_grammar = "%token A\n%%\ns : A ;\n";
// One shift/reduce conflict, which %expect 0 makes an error after the report.
const std::string conflict_grammar =
    "%expect 0\n%token IF ELSE X\n%%\ns : IF s | IF s ELSE s | X ;\n";

// What a run writes in an empty directory.
struct Fresh {
    int status;
    std::string err, report;
};

Fresh fresh(const std::string &grammar, const std::vector<std::string> &args) {
    TempDir dir;
    RunResult r = run_tarn(dir, grammar, args);
    return {r.status, r.err, r.file("y.output")};
}

// Reports run to megabytes: a difference is told by size and by the first
// byte that differs, not by printing both.
void expect_same(const std::string &got, const std::string &want) {
    EXPECT_EQ(got.size(), want.size());
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    EXPECT_EQ(at, std::min(got.size(), want.size())) << "first difference at byte " << at;
}

std::string same_length_other_bytes(const std::string &s) {
    std::string out = s;
    for (char &c : out) c = c == 'z' ? 'y' : 'z';
    return out;
}

TEST(ReportFile, EndsWhereTheReportEnds) {
    const std::string wide = wide_grammar();
    const std::string large_old(3000000, 'x');
    const struct {
        const char *name;
        std::string grammar;
        std::string old;
        int status;
    } cases[] = {
        {"a small report over a larger file", small_grammar, large_old, 0},
        {"a large report over a small file", wide, "old report\n", 0},
        {"a large report over a larger file", wide, large_old + large_old, 0},
        {"over a file of its own length", wide, same_length_other_bytes(fresh(wide, {"-v", "gram.y"}).report), 0},
        {"a count that ends the run after the report", conflict_grammar, large_old, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh expected = fresh(c.grammar, {"-v", "gram.y"});
        ASSERT_EQ(expected.status, c.status) << expected.err;
        TempDir dir;
        write_file(dir / "y.output", c.old);
        RunResult r = run_tarn(dir, c.grammar, {"-v", "gram.y"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, expected.err);
        expect_same(r.file("y.output"), expected.report);
        EXPECT_TRUE(r.work_files_left.empty());
    }
}

TEST(ReportFile, ThroughLinksAndOnADevice) {
    const std::string wide = wide_grammar();
    const std::string report = fresh(wide, {"-v", "gram.y"}).report;
    const std::string old(3000000, 'x');

    TempDir soft;
    write_file(soft / "target", old);
    ASSERT_EQ(symlink("target", (soft / "y.output").c_str()), 0);
    RunResult r = run_tarn(soft, wide, {"-v", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(lstat((soft / "y.output").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    expect_same(read_file(soft / "target"), report);

    TempDir hard;
    write_file(hard / "other", old);
    ASSERT_EQ(link((hard / "other").c_str(), (hard / "y.output").c_str()), 0);
    r = run_tarn(hard, wide, {"-v", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    expect_same(read_file(hard / "other"), report);

    // A device cannot be cut, nor emptied, and needs neither.
    TempDir device;
    ASSERT_EQ(symlink("/dev/null", (device / "y.output").c_str()), 0);
    r = run_tarn(device, wide, {"-v", "gram.y"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// A report that shares its file with the code is emptied when it is opened,
// as every output is, so the file holds what it holds after a run in an
// empty directory.
TEST(ReportFile, SharedWithTheCode) {
    const std::string grammar = "%output \"y.output\"\n" + wide_grammar();
    Fresh expected = fresh(grammar, {"-v", "gram.y"});
    ASSERT_EQ(expected.status, 0) << expected.err;
    TempDir dir;
    write_file(dir / "y.output", std::string(20000000, 'x'));
    RunResult r = run_tarn(dir, grammar, {"-v", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    expect_same(r.file("y.output"), expected.report);
}

}  // namespace
