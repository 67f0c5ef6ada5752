// Helpers shared by the tests: temporary directories, files, running the
// built tool as a process and compiling what it generates.
#ifndef TARN_TEST_H
#define TARN_TEST_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarn_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
bool file_exists(const std::string &path);
// Names of the entries of a directory, sorted, without "." and "..".
std::vector<std::string> list_dir(const std::string &path);

struct RunOptions {
    std::string stdin_text;
    // Extra environment settings; a value of nullptr-equivalent is expressed
    // with unset_env.
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset_env;
    // When true (the default) TMPDIR is set to a private directory whose
    // leftovers are reported in RunResult::work_files_left.
    bool private_tmpdir = true;
    // A signal to send to the child after delay_ms milliseconds (0: none).
    int signal = 0;
    int delay_ms = 0;
    // Called with the child's process id just before the signal is sent, e.g.
    // to wait until the child has reached the point under test.
    std::function<void(int pid)> before_signal;
    // Called with the child's process id right after the signal was sent.
    std::function<void(int pid)> after_signal;
    // Close the child's standard input right after the signal (by default it
    // stays open until the child has ended), so that a child that survives
    // the signal reads end-of-file and finishes.
    bool close_stdin_after_signal = false;
    // Signals the child starts with ignored.
    std::vector<int> ignored_signals;
    // RLIMIT_FSIZE for the child in bytes (0: unlimited); SIGXFSZ is ignored.
    long file_size_limit = 0;
    // The program to run and its argv[0] (default: the built tarn, "tarn").
    std::string program;
    std::string argv0 = "tarn";
};

struct RunResult {
    int status = -1;        // exit status; 128 + signal number when killed
    std::string out;        // standard output
    std::string err;        // standard error
    std::string dir;        // the working directory of the run
    std::vector<std::string> work_files_left;  // entries left in TMPDIR
    long max_rss_kb = 0;    // the child's peak resident memory
    double seconds = 0;     // wall-clock time of the run
    std::string file(const std::string &name) const { return read_file(dir + "/" + name); }
    bool has(const std::string &name) const { return file_exists(dir + "/" + name); }
};

// Runs the built tool, with argv[0] "tarn", in the directory `dir`.
RunResult run_tarn_in(const std::string &dir, const std::vector<std::string> &args,
                      const RunOptions &options = {});

// Writes `grammar` to gram.y in a new directory (kept alive by the returned
// result's owner via the TempDir argument) and runs the tool there.
RunResult run_tarn(const TempDir &dir, const std::string &grammar,
                   const std::vector<std::string> &args = {"gram.y"},
                   const RunOptions &options = {});

// The built tarn-explain, run as run_tarn_in runs tarn (argv[0] "tarn-explain").
RunResult run_explain_in(const std::string &dir, const std::vector<std::string> &args,
                         RunOptions options = {});
// True when the build has tarn-explain.
bool have_explain();

// The files a running process has open (from /proc), with their permission
// bits; paths are as the system resolves them.
struct OpenFile {
    std::string path;
    unsigned mode = 0;
};
std::vector<OpenFile> files_open_by(int pid);

// Runs `body` in a forked child whose standard error goes to a file, for
// routines that may end the process.  `returned` tells that `body` came back
// (the child then ends with status kReturned).
struct ChildResult {
    int status = -1;  // exit status; 128 + signal number when killed
    bool returned = false;
    std::string err;
};
constexpr int kReturned = 99;
ChildResult run_in_child(const std::function<void()> &body);

// Runs a shell command, returning its exit status and combined output.
int run_shell(const std::string &command, std::string *output = nullptr);

// The C++ compilers available on this machine (the build's own first).
std::vector<std::string> cxx_compilers();

// The same, each compiler once even when reachable by several names (c++ is
// usually g++).
const std::vector<std::string> &distinct_compilers();

// A compiler's file name as a test name: "clang++" gives "clangxx".
std::string compiler_label(const std::string &cxx);

// `s` in single quotes for the shell, its own single quotes escaped.
std::string shell_quote(const std::string &s);

// The first indented block after the line `marker` in a document of tarn's
// sources (a path relative to the source tree), without its indentation.
std::string block_after(const std::string &document, const std::string &marker);

}  // namespace tarn_test

#endif
