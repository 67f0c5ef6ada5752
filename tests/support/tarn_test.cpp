/*
 * Runs programs, shell commands and functions in child processes for tests, and reports their exit
 * status and what they wrote. The grammar and explain runners both end in run_tarn_in, which feeds
 * standard input and collects both output streams on separate threads while the child runs.
 * run_in_child forks without exec to call a function that may end the process. The remaining
 * helpers prepare scratch files, list compilers and pull indented examples out of documents. A
 * death by signal is reported as 128 plus the signal number, so SIGTERM (15) gives 143.
 */
#include "tarn_test.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tarn_test {

TempDir::TempDir() {
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, hence the writable,
    // null-terminated copy below.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tarn-test.XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {
        // Nothing useful to do in a destructor.
    }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool file_exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Hidden entries are included. The names are sorted because readdir promises no order, and a
// directory that cannot be opened gives an empty list.
std::vector<std::string> list_dir(const std::string &path) {
    std::vector<std::string> names;
    DIR *d = opendir(path.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads until end of file, which on a pipe comes only once every copy of the write end is closed.
static std::string drain(int fd) {
    std::string s;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

RunResult run_tarn_in(const std::string &dir, const std::vector<std::string> &args,
                      const RunOptions &options) {
    RunResult result;
    result.dir = dir;
    std::string tmpdir = dir + "/.tmp";
    if (options.private_tmpdir) mkdir(tmpdir.c_str(), 0700);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");

    auto started = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The child must drop its own copy of the stdin write end, or it would never see end of
        // file on standard input.
        close(in_pipe[0]); close(in_pipe[1]);
        close(out_pipe[0]); close(out_pipe[1]);
        close(err_pipe[0]); close(err_pipe[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        // An ignored signal stays ignored across exec, so these are first put back to default
        // whatever the test process inherited; the caller's list comes second and wins.
        for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
        for (int s : options.ignored_signals) signal(s, SIG_IGN);
        if (options.private_tmpdir) setenv("TMPDIR", tmpdir.c_str(), 1);
        // Applied after the private TMPDIR, so the caller can override it; removals come last and
        // beat both.
        for (const auto &e : options.env) setenv(e.first.c_str(), e.second.c_str(), 1);
        for (const auto &e : options.unset_env) unsetenv(e.c_str());
        if (options.file_size_limit > 0) {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
            // program, and the setting survives exec.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl;
            rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(options.file_size_limit);
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(options.argv0.c_str()));
        for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(options.program.empty() ? TARN_BINARY : options.program.c_str(), argv.data());
        _exit(127);
    }
    // Unless the parent closes its copies of the output write ends, the drain threads never reach
    // end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Writing needs its own thread: a child that fills its output pipe before reading all its
    // input would otherwise block against us. SIGPIPE is ignored so that a child exiting early
    // makes write fail rather than killing the test process.
    std::thread writer([&] {
        const std::string &t = options.stdin_text;
        size_t off = 0;
        signal(SIGPIPE, SIG_IGN);
        while (off < t.size()) {
            ssize_t n = write(in_pipe[1], t.data() + off, t.size() - off);
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
        // When a signal is to be sent, standard input stays open, so the child can still be
        // waiting for more input when it arrives.
        if (options.signal == 0) close(in_pipe[1]);
    });
    std::string out, err;
    std::thread out_reader([&] { out = drain(out_pipe[0]); });
    std::thread err_reader([&] { err = drain(err_pipe[0]); });

    // Joining first means the delay counts from when the input has been handed over, not from the
    // fork.
    writer.join();
    bool stdin_open = options.signal != 0;
    if (options.signal != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.delay_ms));
        if (options.before_signal) options.before_signal(pid);
        kill(pid, options.signal);
        if (options.after_signal) options.after_signal(pid);
        if (options.close_stdin_after_signal) {
            close(in_pipe[1]);
            stdin_open = false;
        }
    }
    int wstatus = 0;
    struct rusage usage {};
    // wait4 rather than waitpid, because it also returns the resource usage of this one child.
    while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.max_rss_kb = usage.ru_maxrss;
    if (stdin_open) close(in_pipe[1]);
    out_reader.join();
    err_reader.join();
    close(out_pipe[0]);
    close(err_pipe[0]);

    result.out = out;
    result.err = err;
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    if (options.private_tmpdir) result.work_files_left = list_dir(tmpdir);
    return result;
}

RunResult run_explain_in(const std::string &dir, const std::vector<std::string> &args,
                         RunOptions options) {
    // options is a by-value copy, so the caller's settings stay as they were.
    options.program = TARN_EXPLAIN_BINARY;
    options.argv0 = "tarn-explain";
    return run_tarn_in(dir, args, options);
}

bool have_explain() { return *TARN_EXPLAIN_BINARY != '\0' && file_exists(TARN_EXPLAIN_BINARY); }

RunResult run_tarn(const TempDir &dir, const std::string &grammar,
                   const std::vector<std::string> &args, const RunOptions &options) {
    write_file(dir / "gram.y", grammar);
    return run_tarn_in(dir.path(), args, options);
}

// Reads the links in /proc/<pid>/fd. A descriptor closed between the listing and the lookup is
// skipped. stat follows the link, so the mode is that of the open file itself, with the type bits
// masked off.
std::vector<OpenFile> files_open_by(int pid) {
    std::vector<OpenFile> files;
    const std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto &fd : list_dir(fd_dir)) {
        const std::string link = fd_dir + "/" + fd;
        char target[4096];
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        struct stat st;
        if (stat(link.c_str(), &st) != 0) continue;
        OpenFile f;
        f.path.assign(target, static_cast<size_t>(n));
        f.mode = st.st_mode & 07777;
        files.push_back(f);
    }
    return files;
}

// Standard error goes to a file rather than a pipe, so the parent can wait for the child first and
// read afterwards, however much was written.
ChildResult run_in_child(const std::function<void()> &body) {
    ChildResult result;
    TempDir dir;
    const std::string path = dir / "stderr";
    // Text still buffered at the fork would be copied into the child and could be written twice.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(126);
        dup2(fd, 2);
        close(fd);
        body();
        fflush(stderr);
        // _exit runs no destructors or exit handlers, so the child does not delete the directory
        // the parent is about to read.
        _exit(kReturned);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    // A body that itself exits with kReturned cannot be told from one that returned.
    result.returned = result.status == kReturned;
    result.err = read_file(path);
    return result;
}

int run_shell(const std::string &command, std::string *output) {
    std::string cmd = command + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
    int st = pclose(p);
    if (output) *output = s;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::vector<std::string> cxx_compilers() {
    std::vector<std::string> list{TARN_CXX};
    for (const char *c : {"g++", "clang++"}) {
        std::string path;
        if (run_shell(std::string("command -v ") + c, &path) == 0) {
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
            // Compares the paths as text only; distinct_compilers also resolves links.
            if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
        }
    }
    return list;
}

// Computed once, on first use. Names that resolve to the same file count as one compiler and the
// first is kept: if c++ and g++ both link to one binary, only the earlier stays.
const std::vector<std::string> &distinct_compilers() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> distinct, seen;
        for (const auto &c : cxx_compilers()) {
            char resolved[PATH_MAX];
            std::string real = realpath(c.c_str(), resolved) ? resolved : c;
            if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
            seen.push_back(real);
            distinct.push_back(c);
        }
        return distinct;
    }();
    return list;
}

// Turns /usr/bin/clang++ into clangxx. Without a slash, npos + 1 wraps to 0 and the whole name is
// used.
std::string compiler_label(const std::string &cxx) {
    std::string label;
    for (char c : cxx.substr(cxx.find_last_of('/') + 1)) label += c == '+' ? 'x' : c;
    return label;
}

// A quote inside is written by closing the string, adding an escaped quote and reopening it: it's
// becomes 'it'\''s'.
std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Returns the block indented by four spaces that follows the marker, with that indent removed, or
// an empty string if there is none. The marker must end its line.
std::string block_after(const std::string &document, const std::string &marker) {
    const std::string text = read_file(std::string(TARN_SOURCE_DIR) + "/" + document);
    size_t at = text.find(marker + "\n");
    if (at == std::string::npos) return "";
    std::string block;
    at += marker.size() + 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Blank lines before the block are skipped, but once it has begun a blank line ends it, as
        // does any line with less indent. After the marker, the lines "", "    a", "      b", "",
        // "    c" give "a\n  b\n".
        if (line.rfind("    ", 0) == 0) block += line.substr(4) + "\n";
        else if (!line.empty() || !block.empty()) break;
    }
    return block;
}

}  // namespace tarn_test
