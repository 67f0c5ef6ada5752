// Steps the generated-parser tests share: running tarn and the compilers in a
// test's directory and expecting them to succeed without a word.
#ifndef TARN_BUILD_STEPS_H
#define TARN_BUILD_STEPS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarn_test.h"

namespace tarn_test {

// Runs tarn in `dir` and expects a clean run.
inline void generate(const TempDir &dir, const std::vector<std::string> &args) {
    RunResult r = run_tarn_in(dir.path(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
}

// Runs a compiler command in `dir` and expects it to succeed.
inline void compile(const TempDir &dir, const std::string &command) {
    std::string out;
    int status = run_shell("cd " + shell_quote(dir.path()) + " && " + command, &out);
    ASSERT_EQ(status, 0) << command << "\n" << out;
}

// Runs the commands from `dir` all at once, each with its output in a log
// of its own, and expects every one to succeed and print nothing.
inline void expect_silent_builds(const TempDir &dir, const std::vector<std::string> &commands) {
    std::string script;
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string n = std::to_string(i);
        script += "((" + commands[i] + ") > " + n + ".log 2>&1; echo $? > " + n + ".status) & ";
    }
    ASSERT_EQ(run_shell("cd " + shell_quote(dir.path()) + " || exit 1; " + script + "wait"), 0);
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(read_file(dir / (n + ".status")), "0\n") << commands[i];
        EXPECT_EQ(read_file(dir / (n + ".log")), "") << commands[i];
    }
}

}  // namespace tarn_test

#endif
