// Steps the generated-parser tests share: running tarn and the compilers in a
// test's directory and expecting them to succeed without a word.
#ifndef TARN_BUILD_STEPS_H
#define TARN_BUILD_STEPS_H

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tarn_test.h"

namespace tarn_test {

// The fixtures of the generated-parser tests: grammars, drivers and headers
// that a test copies into its directory.
inline const std::string &runtime_dir() {
    static const std::string dir = std::string(TARN_SOURCE_DIR) + "/tests/e2e/runtime";
    return dir;
}

// Copies the fixture `name` into `dir`.
inline void copy_in(const TempDir &dir, const std::string &name) {
    write_file(dir / name, read_file(runtime_dir() + "/" + name));
}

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

struct ProgramOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program built in `dir` on `input` with the leak checker on: a value
// that no destructor freed ends the program with an error.
inline ProgramOutput run_checked(const TempDir &dir, const std::string &program,
                                 const std::string &input) {
    write_file(dir / "input.txt", input);
    ProgramOutput r;
    r.status = run_shell("(cd " + shell_quote(dir.path()) +
                         " && env -u YYDEBUG ASAN_OPTIONS=detect_leaks=1 timeout 20 ./" + program +
                         " < input.txt > stdout.txt 2> stderr.txt)");
    r.out = read_file(dir / "stdout.txt");
    r.err = read_file(dir / "stderr.txt");
    return r;
}

// The address sanitizer (with its leak checker) and the undefined-behaviour
// sanitizer, or nothing when the compiler cannot build and run with them.
inline const std::string &sanitizers(const std::string &cxx) {
    static std::map<std::string, std::string> cache;
    auto found = cache.find(cxx);
    if (found != cache.end()) return found->second;
    const std::string flags =
        "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer";
    TempDir dir;
    write_file(dir / "probe.cpp", "int main() { return 0; }\n");
    int status = run_shell("cd " + shell_quote(dir.path()) + " && " + cxx + " " + flags +
                           " -o probe probe.cpp && ASAN_OPTIONS=detect_leaks=1 ./probe");
    return cache[cxx] = status == 0 ? flags : std::string();
}

// What is wrong with a parser's trace (YYDEBUG=1), or "": error recovery
// discards only the token read last, once, and a run that reads the end of
// its input reads nothing after it.
inline std::string trace_fault(const std::string &out) {
    std::istringstream lines(out);
    std::string line;
    const std::string read_mark = ", reading ", discard_mark = "discards token ";
    long read = -1;
    bool discarded = false, ended = false;
    for (int n = 1; std::getline(lines, line); ++n) {
        size_t at;
        if (line.rfind("result ", 0) == 0) {
            read = -1;
            discarded = ended = false;
        } else if ((at = line.find(read_mark)) != std::string::npos) {
            if (ended) return "line " + std::to_string(n) + ": read after the end: " + line;
            read = std::stol(line.substr(at + read_mark.size()));
            discarded = false;
            ended = read == 0;
        } else if ((at = line.find(discard_mark)) != std::string::npos) {
            const long token = std::stol(line.substr(at + discard_mark.size()));
            if (token != read || discarded)
                return "line " + std::to_string(n) + ": discards a token not read: " + line;
            discarded = true;
        }
    }
    return "";
}

}  // namespace tarn_test

#endif
