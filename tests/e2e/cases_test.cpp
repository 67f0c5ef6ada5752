// Runs every fixture directory under tests/cases.  A case directory holds:
//   gram.y          the grammar (optional when `cmd` names other files)
//   cmd             the arguments, one line, split at blanks (default: gram.y)
//   stdin           text fed to the standard input (optional)
//   status          the expected exit status (default 0)
//   stderr          the exact expected standard error (default: empty)
//   expect.<file>   the exact expected content of an output file <file>
//   absent          names of files that must not be written, one a line
// Every other file of the directory is copied into the run's directory.
// Each run must leave no work file behind in its TMPDIR.
#include <gtest/gtest.h>

#include <sstream>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto &n : list_dir(TARN_CASES_DIR))
        if (file_exists(std::string(TARN_CASES_DIR) + "/" + n + "/cmd") ||
            file_exists(std::string(TARN_CASES_DIR) + "/" + n + "/gram.y"))
            names.push_back(n);
    return names;
}

std::vector<std::string> split_words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, MatchesExpectedOutputs) {
    const std::string src = std::string(TARN_CASES_DIR) + "/" + GetParam();
    TempDir dir;
    std::vector<std::string> expect_files;
    for (const auto &n : list_dir(src)) {
        if (n == "cmd" || n == "stdin" || n == "status" || n == "stderr" || n == "absent") continue;
        if (n.rfind("expect.", 0) == 0) {
            expect_files.push_back(n);
            continue;
        }
        write_file(dir / n, read_file(src + "/" + n));
    }
    std::vector<std::string> args{"gram.y"};
    if (file_exists(src + "/cmd")) args = split_words(read_file(src + "/cmd"));
    RunOptions options;
    if (file_exists(src + "/stdin")) options.stdin_text = read_file(src + "/stdin");

    RunResult r = run_tarn_in(dir.path(), args, options);

    int status = 0;
    if (file_exists(src + "/status")) status = std::stoi(read_file(src + "/status"));
    EXPECT_EQ(r.status, status);
    std::string err = file_exists(src + "/stderr") ? read_file(src + "/stderr") : "";
    EXPECT_EQ(r.err, err);
    for (const auto &e : expect_files) {
        std::string name = e.substr(7);
        ASSERT_TRUE(r.has(name)) << name << " was not written";
        EXPECT_EQ(r.file(name), read_file(src + "/" + e)) << "in " << name;
    }
    if (file_exists(src + "/absent"))
        for (const auto &name : split_words(read_file(src + "/absent")))
            EXPECT_FALSE(r.has(name)) << name << " should not exist";
    EXPECT_TRUE(r.work_files_left.empty()) << "work files left: " << r.work_files_left.size();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Case, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string n = info.param;
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Case);

}  // namespace
