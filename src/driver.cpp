// The run's frame, shared by tarn and tarn-explain: interrupts, the end of a
// run that removes the work files, the handlers for an exhausted heap, and
// the naming and opening of the files.
#include "driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <string>

#include "common.h"
#include "error.h"
#include "files.h"
#include "settings.h"

static const char temp_form[] = "tarn.XXXXXXX";

static void block_interrupts(sigset_t *old) {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    sigprocmask(SIG_BLOCK, &mask, old);
}

void done(int k) {
    // A signal arriving now must not interrupt the cleanup halfway.
    block_interrupts(nullptr);
    remove_work_files();
    // A run that ended early leaves what its report had reached, and no more
    // of the file it replaced.
    if (report_in_place >= 0) {
        fflush(verbose_file);
        cut_report_file();
    }
    exit(k);
}

int run_phases(void (*phases)()) {
    space_exhausted = false;
    try {
        try {
            phases();
        } catch (const std::bad_alloc &) {
            no_space();
        }
    } catch (const run_ended &e) {
        return e.status;
    }
    return 0;
}

static void onintr(int) {
    unlink_work_files();
    cut_report_file();
    _exit(1);
}

void set_signals() {
    for (int signo : {SIGINT, SIGTERM, SIGHUP})
        if (signal(signo, SIG_IGN) != SIG_IGN) signal(signo, onintr);
}

static char *concat(const char *a, const char *b) {
    size_t la = strlen(a), lb = strlen(b);
    char *s = static_cast<char *>(allocate(la + lb + 1));
    memcpy(s, a, la);
    memcpy(s + la, b, lb + 1);
    return s;
}

static char *work_file_name(const char *dir, bool separator, char letter) {
    size_t len = strlen(dir) + (separator ? 1 : 0) + sizeof temp_form;
    char *name = static_cast<char *>(allocate(len));
    strcpy(name, dir);
    if (separator) strcat(name, "/");
    size_t at = strlen(name);
    strcat(name, temp_form);
    name[at + 5] = letter;
    return name;
}

// The names live until the process ends: the interrupt handler may need them
// at any moment.
static void create_work_file_names() {
    const char *dir = getenv("TMPDIR");
    if (dir == nullptr) dir = "/tmp";
    size_t len = strlen(dir);
    bool separator = len > 0 && dir[len - 1] != '/';

    action_file_name = work_file_name(dir, separator, 'a');
    text_file_name = work_file_name(dir, separator, 't');
    union_file_name = work_file_name(dir, separator, 'u');
}

// A %output name gives the table file its name and the other files its stem
// (the name without its last extension); a %defines name the header's.
static void create_output_file_names() {
    output_file_name = output_name != nullptr ? concat(output_name, "") : concat(file_prefix, ".tab.c");
    code_file_name = rflag ? concat(file_prefix, ".code.c") : output_file_name;
    if (dflag) {
        if (header_name != nullptr)
            defines_file_name = concat(header_name, "");
        else
            defines_file_name = concat(file_prefix, output_name != nullptr ? ".h" : ".tab.h");
    }
    if (vflag) verbose_file_name = concat(file_prefix, ".output");
}
// Generated files run to megabytes for large grammars; a large buffer keeps
// the number of writes small.  The C library takes the size only along with
// a buffer (given none, it allocates its usual block), so the buffers are
// static: a stream may still be flushed at exit, after every destructor.
// Only the pages a run writes are ever touched.
static void buffer_stream(FILE *f) {
    constexpr size_t stream_buffer_size = 1 << 18;
    // Three work files and at most four outputs (report, header, code, -r).
    constexpr int nbuffers = 8;
    static char buffers[nbuffers][stream_buffer_size];
    static int used = 0;
    if (used == nbuffers) return;  // the library's own buffer then
    setvbuf(f, buffers[used++], _IOFBF, stream_buffer_size);
}

// Makes the unique name and creates the file in one step (mode 0600, never
// through anything that already exists under the name).
static FILE *create_work_file(char *name, volatile sig_atomic_t &made) {
    // An interrupt between the creation and the mark would leave the file
    // behind, so both happen with the interrupts held back.
    sigset_t old;
    block_interrupts(&old);
    int fd = mkstemp(name);
    if (fd >= 0) made = 1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0) open_error(name);
    // The creation mode is masked by the umask; a mask that takes away the
    // owner's read bit would make the file unreadable when it is reopened.
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) open_error(name);
    FILE *f = fdopen(fd, "w");
    if (f == nullptr) open_error(name);
    buffer_stream(f);
    return f;
}

static FILE *open_output(const char *name) {
    FILE *f = fopen(name, "w");
    if (f == nullptr) open_error(name);
    buffer_stream(f);
    return f;
}

// The report's file is opened as the others are, but not emptied: see
// report_in_place.
static FILE *open_report(const char *name) {
    int fd = open(name, O_WRONLY | O_CREAT, 0666);
    if (fd < 0) open_error(name);
    FILE *f = fdopen(fd, "w");
    if (f == nullptr) {
        close(fd);
        open_error(name);
    }
    buffer_stream(f);
    return f;
}

// Written in place where it is a regular file of its own; otherwise emptied
// now, as opening it would have, before anything is written.
static void settle_report_file() {
    struct stat st;
    int fd = fileno(verbose_file);
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && report_file_apart())
        report_in_place = fd;
    else if (ftruncate(fd, 0) != 0 && errno != EINVAL)
        open_error(verbose_file_name);
}

void open_input_files() {
    create_work_file_names();
    if (input_file == nullptr) {
        input_file = fopen(input_file_name, "r");
        if (input_file == nullptr) open_error(input_file_name);
    }
    action_file = create_work_file(action_file_name, action_made);
    text_file = create_work_file(text_file_name, text_made);
    if (dflag) union_file = create_work_file(union_file_name, union_made);
}

// A name the grammar file already has, under any link, would empty it
// before its trailing section is copied.
static void check_not_grammar(const char *name) {
    struct stat grammar, output;
    if (input_file != stdin && fstat(fileno(input_file), &grammar) == 0 &&
        stat(name, &output) == 0 && grammar.st_dev == output.st_dev &&
        grammar.st_ino == output.st_ino)
        output_is_grammar(name);
}

void open_output_files() {
    report_in_place = -1;
    create_output_file_names();
    for (const char *name : {verbose_file_name, defines_file_name, output_file_name})
        if (name != nullptr) check_not_grammar(name);
    if (rflag) check_not_grammar(code_file_name);
    if (vflag) verbose_file = open_report(verbose_file_name);
    if (dflag) defines_file = open_output(defines_file_name);
    output_file = open_output(output_file_name);
    code_file = rflag ? open_output(code_file_name) : output_file;
    if (vflag) settle_report_file();
}

void open_files() {
    open_input_files();
    open_output_files();
}

static const char *kept(const std::string &s) { return concat(s.c_str(), ""); }

static const char *stem(const std::string &name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
        (slash != std::string::npos && dot == slash + 1))
        return kept(name);
    return kept(name.substr(0, dot));
}

void take_declared_options(const DeclaredOptions &o) {
    if (!bflag) {
        if (!o.code_name.empty()) {
            output_name = kept(o.code_name);
            file_prefix = stem(o.code_name);
        } else if (!o.file_prefix.empty()) {
            file_prefix = kept(o.file_prefix);
        }
        if (!o.header_name.empty()) header_name = kept(o.header_name);
    }
    if (symbol_prefix == nullptr && !o.symbol_prefix.empty()) symbol_prefix = kept(o.symbol_prefix);
    if (o.trace) tflag = 1;
    if (o.verbose) vflag = 1;
    if (o.no_lines) lflag = 1;
}

static void check_stream(FILE *f, const char *name) {
    if (f != nullptr && (fflush(f) != 0 || ferror(f))) write_error(name);
}

void check_output_files() {
    check_stream(output_file, output_file_name);
    if (code_file != output_file) check_stream(code_file, code_file_name);
    check_stream(defines_file, defines_file_name);
    check_stream(verbose_file, verbose_file_name);
    if (!cut_report_file()) write_error(verbose_file_name);
}

// Two streams on one file, under any name or link; a file that cannot be
// looked at counts as shared.
static bool same_file(FILE *a, FILE *b) {
    struct stat sa, sb;
    if (a == b || fstat(fileno(a), &sa) != 0 || fstat(fileno(b), &sb) != 0) return true;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool report_file_apart() {
    if (verbose_file == nullptr) return false;
    for (FILE *f : {output_file, code_file, defines_file})
        if (f != nullptr && same_file(verbose_file, f)) return false;
    return true;
}

static std::terminate_handler default_terminate;

// A bad_alloc, or the end of a run, that meets a place no exception may
// leave (a destructor, say) still ends the run with its message and status,
// and so does running out of space when the exception cannot be allocated;
// anything else keeps the usual report.
static void on_terminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            try {
                std::rethrow_exception(e);
            } catch (const std::bad_alloc &) {
                no_space();
            }
        } catch (const run_ended &end) {
            done(end.status);
        } catch (...) {
        }
    }
    // No room even for the exception that ends the run: it ends here.
    if (space_exhausted) done(2);
    cut_report_file();
    default_terminate();
}

void set_space_handlers() {
    std::set_new_handler([] { no_space(); });
    default_terminate = std::set_terminate(on_terminate);
}
