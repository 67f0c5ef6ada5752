// Benchmark driver.
//
//   tarn_bench tool [-n reps] TARN GRAMMAR...
//       runs the built tool as a child process on each grammar, with and
//       without -v, and prints the median wall and user time, the peak
//       resident memory of the child (wait4) and the output sizes;
//   tarn_bench phases [-n reps] [-v] GRAMMAR...
//       runs the tool's phases in-process (one forked child per run, so that
//       the peak resident memory is that run's own) and prints the median
//       processor time of each phase, the peak resident memory after it, and
//       how each phase grows from one grammar to the next, scaled to a
//       doubling of the rules.
//
// Grammars should be given in ascending size.  Runs happen in a private
// directory under $TMPDIR (or /tmp), which also holds the work files.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "args.h"
#include "driver.h"
#include "files.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "output.h"
#include "reader.h"
#include "skeleton.h"
#include "tables.h"
#include "verbose.h"

// Optional hook in output(): called with a step name when a step of code
// generation starts and with null when it ends.  Weak, so that the driver
// also links against a tool without the hook.
extern void (*output_step_hook)(const char *step) __attribute__((weak));

namespace {

// Wall time in milliseconds from a clock that setting the system time does not move. Its zero
// point is arbitrary, so a reading has meaning only as a difference of two.
double now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Processor time of this process (user and system): phases are timed with it,
// since wall time on a shared machine also counts the other processes.
double cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A timeval counts microseconds, not the nanoseconds of timespec, hence the other divisor: 1 s and
// 250000 us give 1250 ms.
double tv_ms(const timeval &tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; }

// The kernel keeps this as a high-water mark that does not fall when memory is freed, so a phase
// that needs less than an earlier one reports the earlier peak again.
long self_maxrss_kb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Takes a copy, so sorting leaves the caller's samples in run order. An even count averages the
// two middle values, so 1, 2, 4, 9 give 3; no samples give 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Gives -1 when the file cannot be examined, and the report prints that as it is.
long file_size(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Must run in the parent, before a child changes to the work directory, since a relative path
// would then be looked up there. Nothing is normalised: "../g.y" seen from /a/b becomes
// /a/b/../g.y.
std::string absolute(const char *path) {
    if (path[0] == '/') return path;
    char buf[4096];
    if (getcwd(buf, sizeof buf) == nullptr) {
        perror("getcwd");
        exit(2);
    }
    return std::string(buf) + "/" + path;
}

std::string make_work_dir() {
    const char *tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarn-bench.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy with its own
    // terminating null.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        perror("mkdtemp");
        exit(2);
    }
    return buf.data();
}

void remove_work_dir(const std::string &dir) {
    // rmdir removes an empty directory only, so a further file left there by a run has to be added
    // to this list. Failures of unlink are ignored, because a run need not have made all four.
    for (const char *f : {"y.tab.c", "y.tab.h", "y.output", "stderr.txt"})
        unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
}

// Enters the work directory and sends the child's standard streams to files
// there, so that diagnostics and conflict counts can be shown afterwards.
void child_setup(const std::string &dir) {
    // Leaves with _exit, not exit, so that the forked copy does not flush stdio buffers or run
    // exit handlers inherited from the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TMPDIR", dir.c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    // O_TRUNC makes each run start the file afresh, so what show_stderr prints later comes from
    // the latest run alone.
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0) _exit(126);
    dup2(null, 1);
    dup2(err, 2);
    close(null);
    close(err);
}

// A file that cannot be opened gives the same empty string as an empty file; a longer one is cut
// at limit characters.
std::string read_text(const std::string &path, size_t limit = 2000) {
    std::string s;
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return s;
    int c;
    while (s.size() < limit && (c = getc(f)) != EOF) s += static_cast<char>(c);
    fclose(f);
    return s;
}

// Prints no more than five lines of the saved text, and nothing, not even the heading, when the
// tool was silent.
void show_stderr(const std::string &dir, const char *grammar) {
    std::string s = read_text(dir + "/stderr.txt");
    if (s.empty()) return;
    fprintf(stderr, "%s: the tool said:\n", grammar);
    size_t at = 0;
    for (int lines = 0; at < s.size() && lines < 5; ++lines) {
        size_t nl = s.find('\n', at);
        // A last line without a newline ends at the end of the text; at then becomes size + 1,
        // which stops the loop.
        if (nl == std::string::npos) nl = s.size();
        fprintf(stderr, "    %s\n", s.substr(at, nl - at).c_str());
        at = nl + 1;
    }
}

std::string base_name(const char *path) {
    const char *s = strrchr(path, '/');
    return s ? s + 1 : path;
}

// Counts from the last line of a report: "%d grammar rules, %d states".
bool report_counts(const std::string &path, long &rules, long &states) {
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return false;
    char buf[512];
    bool found = false;
    // Reads on to the end instead of stopping at a match, so a later matching line overrides an
    // earlier one.
    while (fgets(buf, sizeof buf, f))
        if (sscanf(buf, "%ld grammar rules, %ld states", &rules, &states) == 2) found = true;
    fclose(f);
    return found;
}

// Finds the table size by scanning the generated parser for its YYTABLESIZE definition. The result
// stays -1 if the file cannot be opened or has no such line.
long table_size(const std::string &path) {
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return -1;
    char buf[4096];
    long n = -1;
    while (fgets(buf, sizeof buf, f))
        if (sscanf(buf, "#define YYTABLESIZE %ld", &n) == 1) break;
    fclose(f);
    return n;
}

// ---------------------------------------------------------------- tool mode

struct ToolRun {
    // In milliseconds; wall is measured by the parent, while user and sys are what the kernel
    // charged to the child.
    double wall, user, sys;
    long rss_kb;
};

// Runs the tool once and waits for it. True means a normal exit with status 0; a signal, a failed
// setup (126) or a failed execv (127) gives false.
bool run_tool(const std::string &tarn, const std::string &grammar, const std::string &dir,
              bool verbose, ToolRun &out) {
    std::vector<const char *> argv = {"tarn"};
    if (verbose) argv.push_back("-v");
    argv.push_back(grammar.c_str());
    argv.push_back(nullptr);

    // The wall time thus includes fork, the child's setup and loading the program, not just the
    // tool's own work.
    double t0 = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        exit(2);
    }
    if (pid == 0) {
        child_setup(dir);
        // execv returns only if it failed, so reaching the next line is itself the error case.
        execv(tarn.c_str(), const_cast<char **>(argv.data()));
        _exit(127);
    }
    int status;
    rusage ru;
    // wait4 reports the usage of this one child; RUSAGE_CHILDREN would add up the times of earlier
    // runs as well.
    if (wait4(pid, &status, 0, &ru) != pid) {
        perror("wait4");
        exit(2);
    }
    out.wall = now_ms() - t0;
    out.user = tv_ms(ru.ru_utime);
    out.sys = tv_ms(ru.ru_stime);
    out.rss_kb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times are medians over the runs but rss_kb is the largest value. ok becomes true only after all
// runs have succeeded; until then the other fields are not to be used.
struct ToolStats {
    double wall = 0, user = 0, sys = 0;
    long rss_kb = 0;
    bool ok = false;
};

ToolStats measure_tool(const std::string &tarn, const std::string &grammar,
                       const std::string &dir, bool verbose, int reps) {
    ToolStats st;
    ToolRun r;
    // The figures of this first run are dropped, as it may pay for reading files that later runs
    // find cached. A grammar that fails here is not run again.
    if (!run_tool(tarn, grammar, dir, verbose, r)) return st;  // also a warm-up
    std::vector<double> wall, user, sys;
    for (int i = 0; i < reps; ++i) {
        if (!run_tool(tarn, grammar, dir, verbose, r)) return st;
        wall.push_back(r.wall);
        user.push_back(r.user);
        sys.push_back(r.sys);
        st.rss_kb = std::max(st.rss_kb, r.rss_kb);
    }
    st.wall = median(wall);
    st.user = median(user);
    st.sys = median(sys);
    st.ok = true;
    return st;
}

int tool_mode(int reps, const char *tarn_arg, const std::vector<const char *> &grammars) {
    std::string tarn = absolute(tarn_arg);
    std::string dir = make_work_dir();
    printf("Whole runs of %s: median of %d runs (after one warm-up run); RSS is the peak over "
           "the runs.\n\n",
           tarn.c_str(), reps);
    printf("%-16s %6s %6s %6s | %8s %8s %7s %7s | %8s %8s %7s %7s | %9s %7s %9s\n", "grammar",
           "rules", "states", "table", "wall ms", "user ms", "sys ms", "RSS KB", "-v wall",
           "-v user", "-v sys", "-v RSS", "y.tab.c", "y.tab.h", "y.output");
    int failures = 0;
    for (const char *g : grammars) {
        std::string grammar = absolute(g);
        // Plain runs come first and their outputs are measured before the -v runs, which write to
        // the same directory.
        ToolStats plain = measure_tool(tarn, grammar, dir, false, reps);
        if (!plain.ok) {
            printf("%-16s  failed:\n", base_name(g).c_str());
            show_stderr(dir, g);
            ++failures;
            continue;
        }
        long c_size = file_size(dir + "/y.tab.c"), h_size = file_size(dir + "/y.tab.h");
        long tsize = table_size(dir + "/y.tab.c");
        ToolStats verb = measure_tool(tarn, grammar, dir, true, reps);
        if (!verb.ok) {
            printf("%-16s  failed with -v:\n", base_name(g).c_str());
            show_stderr(dir, g);
            ++failures;
            continue;
        }
        // These stay at -1 in the printed row if the report cannot be opened.
        long rules = -1, states = -1;
        report_counts(dir + "/y.output", rules, states);
        printf("%-16s %6ld %6ld %6ld | %8.2f %8.2f %7.2f %7ld | %8.2f %8.2f %7.2f %7ld | %9ld %7ld "
               "%9ld\n",
               base_name(g).c_str(), rules, states, tsize, plain.wall, plain.user, plain.sys,
               plain.rss_kb, verb.wall, verb.user, verb.sys, verb.rss_kb, c_size, h_size,
               file_size(dir + "/y.output"));
        // Gets the row out before show_stderr writes to the other, unbuffered stream, and before
        // the next grammar's long wait.
        fflush(stdout);
        show_stderr(dir, g);
    }
    remove_work_dir(dir);
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- phases mode

const char *const phase_names[] = {"reader", "lr0", "lalr", "make_parser", "verbose", "output"};
// Must agree with the number of phase_names and with the indices passed to mark in timed_run,
// which run from 0 to 5.
constexpr int NPHASES = 6;
// A fixed bound, because PhaseRun needs arrays of constant size; step names beyond the eighth are
// not recorded.
constexpr int MAXSTEPS = 8;

// What a child reports back through the pipe.
struct PhaseRun {
    // The record crosses the pipe as raw bytes, so its fields must be plain values. A std::string
    // or vector would carry pointers that mean nothing in the parent.
    double ms[NPHASES];
    long rss_kb[NPHASES];
    int nsteps;
    char step_name[MAXSTEPS][24];
    double step_ms[MAXSTEPS];
    long nrules, nsyms, ntokens, nitems, nstates, ngotos, table;
};

// Global because the hook receives nothing but a step name; phase_child sets it before installing
// the hook.
PhaseRun *current_run;
// Null while no step is running.
const char *open_step;
double open_step_start;

// Each call closes the step that was open and charges it the time since the previous call, then
// opens the new one. Calls with "a" at 10 ms, "b" at 14 and null at 15 record 4 ms for a and 1 ms
// for b. A name seen before adds to its existing entry.
void step_hook(const char *step) {
    double t = cpu_ms();
    PhaseRun &r = *current_run;
    if (open_step) {
        int i = 0;
        while (i < r.nsteps && strcmp(r.step_name[i], open_step) != 0) ++i;
        if (i == r.nsteps && r.nsteps < MAXSTEPS) {
            snprintf(r.step_name[i], sizeof r.step_name[i], "%s", open_step);
            r.step_ms[i] = 0;
            ++r.nsteps;
        }
        // With the table full and the name not found, i equals MAXSTEPS and the time is dropped
        // instead of written past the array.
        if (i < MAXSTEPS) r.step_ms[i] += t - open_step_start;
    }
    open_step = step;
    open_step_start = t;
}

// The phases of one run, as tarn's main runs them.  The reader phase includes
// the rule listing of -v, which tarn writes as soon as the grammar is read;
// the output phase includes the table packing and the final flush.
PhaseRun *timed;

// Takes no arguments since run_phases wants a plain function; the results leave through timed,
// which must be set beforehand.
void timed_run() {
    PhaseRun &r = *timed;
    // Has to come before the CodeWriter, which is built from the files opened here.
    open_files();
    CodeWriter code{code_file, output_file};
    write_section(code, banner);

    // The clock starts after the files are open and the banner is written, so that work belongs to
    // no phase.
    double t = cpu_ms();
    auto mark = [&](int phase) {
        double t1 = cpu_ms();
        r.ms[phase] = t1 - t;
        r.rss_kb[phase] = self_maxrss_kb();
        // Reads the clock again instead of reusing t1, which keeps the cost of the memory query
        // out of the next phase.
        t = cpu_ms();
    };
    const Grammar grammar = reader(code);
    print_grammar(grammar);
    mark(0);
    // As in tarn's run, the states end before the tables are packed.
    Lookaheads lookaheads;
    // Declared outside the block because packing and output still need both after the automaton is
    // gone.
    Actions actions;
    {
        const Automaton automaton = lr0(grammar);
        mark(1);
        lookaheads = lalr(grammar, automaton);
        mark(2);
        // The entry at index nsyms is taken as the number of gotos; an empty map has no such entry
        // and counts as 0.
        r.ngotos = lookaheads.goto_map.empty() ? 0 : lookaheads.goto_map[grammar.nsyms];
        actions = make_parser(grammar, automaton, lookaheads);
        mark(3);
        verbose(grammar, kernels(automaton), lookaheads, actions);
        // Building the kernels is part of this phase. The automaton is destroyed at the closing
        // brace, after this mark, so that time falls into the output phase.
        mark(4);
    }
    check_expected_conflicts(grammar, actions);
    const Tables tables = pack_tables(grammar, lookaheads, actions);
    output(code, grammar, actions, tables);
    check_output_files();
    mark(5);
    r.nrules = grammar.nrules - 2;
    r.nsyms = grammar.nsyms;
    r.ntokens = grammar.ntokens;
    r.nitems = grammar.nitems;
    r.nstates = actions.nstates();
    r.table = tables.high;
}

// The child's side of one run: sets up its directory and streams, runs the phases as the tool
// would, and sends the record through fd. It ends the process through done, so control never comes
// back into the parent's loop.
[[noreturn]] void phase_child(const std::string &grammar, const std::string &dir, bool verbose_flag,
                              int fd) {
    child_setup(dir);
    static PhaseRun r;
    memset(&r, 0, sizeof r);
    current_run = &r;
    timed = &r;
    // A weak symbol that nothing defines has a null address, so the address is tested before the
    // assignment; without the test a tool lacking the hook would crash here.
    if (&output_step_hook) output_step_hook = step_hook;

    std::vector<char *> argv = {const_cast<char *>("tarn")};
    if (verbose_flag) argv.push_back(const_cast<char *>("-v"));
    argv.push_back(const_cast<char *>(grammar.c_str()));
    argv.push_back(nullptr);
    set_space_handlers();
    // The count leaves out the closing null: with -v the vector holds four entries and 3 is
    // passed.
    getargs(static_cast<int>(argv.size()) - 1, argv.data());
    int status = run_phases(timed_run);
    // The record is sent only after success, so a failed run leaves the pipe empty. A short write
    // turns into a failing status.
    if (status == 0 && write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) status = 3;
    done(status);
}

// Does one run in a fresh child and fills out from the pipe. True needs both a complete record and
// exit status 0; otherwise out may be partly written.
bool measure_run(const std::string &grammar, const std::string &dir, bool verbose_flag,
                 PhaseRun &out) {
    int fds[2];
    if (pipe(fds) != 0) {
        perror("pipe");
        exit(2);
    }
    // Empties the buffer before fork, so that the child does not inherit a copy of text still
    // waiting to be printed.
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        exit(2);
    }
    if (pid == 0) {
        close(fds[0]);
        phase_child(grammar, dir, verbose_flag, fds[1]);
    }
    // The parent must drop its copy of the write end: while it stays open, read would never report
    // end of file for a child that died without writing.
    close(fds[1]);
    size_t got = 0;
    char *p = reinterpret_cast<char *>(&out);
    while (got < sizeof out) {
        ssize_t n = read(fds[0], p + got, sizeof out - got);
        // An interrupted read is retried; end of file or another error ends the loop with got too
        // small, which makes the run fail.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status;
    // Waits after reading, so the child cannot be stuck writing to a pipe that nobody empties.
    waitpid(pid, &status, 0);
    return got == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct PhaseStats {
    std::string name;
    PhaseRun counts;
    // The phases come first, in the order of phase_names, followed by step k of step_names at
    // index NPHASES + k. The printed columns rely on this layout.
    double ms[NPHASES + MAXSTEPS];
    long rss_kb[NPHASES];
    double total;
    std::vector<std::string> steps;
};

// Measures the grammars one by one, gathers a PhaseStats for each that succeeds, then prints
// times, growth and memory together at the end. A failed grammar is left out of the tables and
// makes the result 1.
int phases_mode(int reps, bool verbose_flag, const std::vector<const char *> &grammars) {
    std::string dir = make_work_dir();
    std::vector<PhaseStats> all;
    std::vector<std::string> step_names;
    int failures = 0;
    for (const char *g : grammars) {
        std::string grammar = absolute(g);
        std::vector<PhaseRun> runs;
        PhaseRun r;
        bool ok = measure_run(grammar, dir, verbose_flag, r);  // warm-up
        // Stops at the first failing run; the record pushed for it does no harm, as the whole set
        // is then discarded.
        for (int i = 0; ok && i < reps; ++i) {
            ok = measure_run(grammar, dir, verbose_flag, r);
            runs.push_back(r);
        }
        if (!ok) {
            printf("%s: failed\n", base_name(g).c_str());
            show_stderr(dir, g);
            ++failures;
            continue;
        }
        show_stderr(dir, g);
        PhaseStats s;
        s.name = base_name(g);
        // There is at least one run here, since main raises reps to 1 or more.
        s.counts = runs[0];
        std::vector<double> total;
        for (int p = 0; p < NPHASES; ++p) {
            std::vector<double> v;
            long rss = 0;
            for (auto &x : runs) {
                v.push_back(x.ms[p]);
                rss = std::max(rss, x.rss_kb[p]);
            }
            s.ms[p] = median(v);
            s.rss_kb[p] = rss;
        }
        // The total is the median of the sums of whole runs, not the sum of the medians. For two
        // phases and runs (1,5), (2,1), (3,3) the sums are 6, 3, 6 and the total is 6, while the
        // medians 2 and 3 add up to 5.
        for (auto &x : runs) {
            double sum = 0;
            for (int p = 0; p < NPHASES; ++p) sum += x.ms[p];
            total.push_back(sum);
        }
        s.total = median(total);
        // Step names are collected across grammars in order of first appearance, so that a step
        // keeps the same column in all rows.
        for (int i = 0; i < runs[0].nsteps; ++i) {
            std::string name = runs[0].step_name[i];
            if (std::find(step_names.begin(), step_names.end(), name) == step_names.end())
                step_names.push_back(name);
        }
        for (size_t k = 0; k < step_names.size() && k < MAXSTEPS; ++k) {
            std::vector<double> v;
            for (auto &x : runs)
                for (int i = 0; i < x.nsteps; ++i)
                    if (step_names[k] == x.step_name[i]) v.push_back(x.step_ms[i]);
            // A step known from an earlier grammar but absent from these runs has no samples and
            // gets 0.
            s.ms[NPHASES + k] = median(v);
        }
        all.push_back(s);
    }
    remove_work_dir(dir);
    // Keeps the columns within the slots of PhaseStats::ms, which holds no more than MAXSTEPS
    // steps.
    if (step_names.size() > MAXSTEPS) step_names.resize(MAXSTEPS);

    std::vector<std::string> cols(phase_names, phase_names + NPHASES);
    for (auto &n : step_names) cols.push_back("(" + n + ")");
    int ncols = static_cast<int>(cols.size());

    printf("Phases run in-process%s: processor time (user + system), median of %d runs "
           "(after one warm-up run), in ms.\n",
           verbose_flag ? " with -v" : " without -v", reps);
    if (step_names.empty())
        printf("(The output step hook is absent: no times inside output.)\n");
    else
        printf("Columns in parentheses are steps inside output.\n");
    printf("\n%-16s %6s %6s %6s %6s %6s %6s", "grammar", "rules", "tokens", "items", "states",
           "gotos", "table");
    for (auto &c : cols) printf(" %12s", c.c_str());
    printf(" %9s\n", "total");
    for (auto &s : all) {
        printf("%-16s %6ld %6ld %6ld %6ld %6ld %6ld", s.name.c_str(), s.counts.nrules,
               s.counts.ntokens, s.counts.nitems, s.counts.nstates, s.counts.ngotos,
               s.counts.table);
        for (int c = 0; c < ncols; ++c) printf(" %12.3f", s.ms[c]);
        printf(" %9.3f\n", s.total);
    }

    // Growth from each grammar to the next, and from the first to the last,
    // scaled to a doubling of the rules or of the packed table's slots.
    auto print_growth = [&](const char *what, const char *label, auto size) {
        printf("\nGrowth per doubling of the %s, (t2/t1)^(1/log2(%s2/%s1)):\n\n", what, label,
               label);
        printf("%-16s %6s", "grammar", label);
        for (auto &c : cols) printf(" %12s", c.c_str());
        printf(" %9s\n", "total");
        auto row = [&](const PhaseStats &a, const PhaseStats &b, const std::string &name) {
            // From 100 to 400 rules is two doublings, so a time going from 10 to 90 ms gives
            // 9^(1/2) = 3.00. Linear growth shows as 2 and quadratic growth as 4.
            double doublings = std::log2(static_cast<double>(size(b)) / size(a));
            printf("%-16s %6ld", name.c_str(), size(b));
            auto growth = [&](double t1, double t2) {
                // Without growth in size, or with a time of zero, the ratio has no meaning and the
                // cell prints as nan.
                if (doublings <= 0 || t1 <= 0 || t2 <= 0) return std::nan("");
                return std::pow(t2 / t1, 1 / doublings);
            };
            for (int c = 0; c < ncols; ++c) printf(" %12.2f", growth(a.ms[c], b.ms[c]));
            printf(" %9.2f\n", growth(a.total, b.total));
        };
        for (size_t i = 1; i < all.size(); ++i) row(all[i - 1], all[i], all[i].name);
        // With two grammars this row would merely repeat the one above it.
        if (all.size() > 2) row(all.front(), all.back(), "first to last");
    };
    print_growth("rules", "rules", [](const PhaseStats &p) { return p.counts.nrules; });
    print_growth("table", "slots", [](const PhaseStats &p) { return p.counts.table; });

    printf("\nPeak resident memory (KB) at the end of each phase:\n\n%-16s", "grammar");
    for (int p = 0; p < NPHASES; ++p) printf(" %12s", phase_names[p]);
    printf("\n");
    for (auto &s : all) {
        printf("%-16s", s.name.c_str());
        for (int p = 0; p < NPHASES; ++p) printf(" %12ld", s.rss_kb[p]);
        printf("\n");
    }
    return failures ? 1 : 0;
}

[[noreturn]] void usage() {
    fprintf(stderr,
            "usage: tarn_bench tool [-n reps] TARN GRAMMAR...\n"
            "       tarn_bench phases [-n reps] [-v] GRAMMAR...\n");
    exit(1);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) usage();
    std::string mode = argv[1];
    int reps = 5;
    // Matters in phases mode alone; tool mode measures with and without -v in any case.
    bool verbose_flag = false;
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        // A -n with nothing after it fails this test and ends in usage. Text that is not a number
        // reads as 0 and becomes 1 run.
        if (strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            reps = std::max(1, atoi(argv[++i]));
        else if (strcmp(argv[i], "-v") == 0)
            verbose_flag = true;
        else
            usage();
    }
    // Option parsing stops at the first argument without a leading dash, so options have to
    // precede the file names.
    std::vector<const char *> rest(argv + i, argv + argc);
    if (mode == "tool") {
        // Needs the tool's path and at least one grammar.
        if (rest.size() < 2) usage();
        const char *tarn = rest[0];
        rest.erase(rest.begin());
        return tool_mode(reps, tarn, rest);
    }
    if (mode == "phases") {
        if (rest.empty()) usage();
        return phases_mode(reps, verbose_flag, rest);
    }
    usage();
}
