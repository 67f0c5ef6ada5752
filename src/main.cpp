// The driver: command line, file names and opening, the run sequence, the
// exit routine that removes the work files, interrupts and the zero-filled
// allocator.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>

#include "main.h"
#include "error.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "output.h"
#include "reader.h"
#include "skeleton.h"
#include "verbose.h"

const char *myname = "tarn";
const char *file_prefix = "y";
const char *symbol_prefix = nullptr;
const char *input_file_name = "";
char dflag, lflag, rflag, tflag, vflag;

char *action_file_name;
char *text_file_name;
char *union_file_name;
char *output_file_name;
char *code_file_name;
char *defines_file_name;
char *verbose_file_name;

FILE *input_file;
FILE *action_file;
FILE *text_file;
FILE *union_file;
FILE *output_file;
FILE *code_file;
FILE *defines_file;
FILE *verbose_file;

static const char temp_form[] = "tarn.XXXXXXX";

// Set once a work file exists under its name, so that the interrupt handler,
// which may touch neither streams nor the heap, knows what to unlink.
static volatile sig_atomic_t action_made, text_made, union_made;

static void remove_work_file(FILE *&stream, const char *name, volatile sig_atomic_t &made) {
    if (stream != nullptr) {
        fclose(stream);
        stream = nullptr;
    }
    if (made) {
        unlink(name);
        made = 0;
    }
}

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

    remove_work_file(action_file, action_file_name, action_made);
    remove_work_file(text_file, text_file_name, text_made);
    remove_work_file(union_file, union_file_name, union_made);
    exit(k);
}

// Async-signal-safe: only unlink, by the names fixed before creation.
static void unlink_work_files() {
    if (action_made) unlink(action_file_name);
    if (text_made) unlink(text_file_name);
    if (union_made) unlink(union_file_name);
}

static void onintr(int) {
    unlink_work_files();
    _exit(1);
}

void abort_run() {
    unlink_work_files();
    abort();
}

void set_signals() {
    for (int signo : {SIGINT, SIGTERM, SIGHUP})
        if (signal(signo, SIG_IGN) != SIG_IGN) signal(signo, onintr);
}

[[noreturn]] static void usage() {
    fprintf(stderr, "usage: %s [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n", myname);
    exit(1);
}

// --help and --version are whole command lines of their own; with anything
// after them they are read as before ("--" and the rest of the argument
// ignored), so no existing command line changes its meaning.
[[noreturn]] static void help() {
    printf("usage: %s [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n", myname);
    fputs("  -b file_prefix    stem of the output file names (default y)\n"
          "  -d                accepted; the header file_prefix.tab.h is written on every run\n"
          "  -l                write no #line directives into the generated code\n"
          "  -p symbol_prefix  prefix of the generated names instead of yy"
          " (class symbol_prefixParser)\n"
          "  -r                write the tables to file_prefix.tab.c,"
          " the rest to file_prefix.code.c\n"
          "  -t                compile tracing in by default (YYDEBUG 1)\n"
          "  -v                describe the grammar and the automaton in file_prefix.output\n"
          "  -                 read the grammar from the standard input\n"
          "  --                end of the options; the next argument is the grammar file\n"
          "  --help            print this help and exit\n"
          "  --version         print the version and exit\n",
          stdout);
    exit(0);
}

[[noreturn]] static void version() {
    printf("tarn %s\n", TARN_VERSION);
    exit(0);
}

void *allocate(size_t n) {
    if (n == 0) return nullptr;
    void *p = calloc(1, n);
    if (p == nullptr) no_space();
    return p;
}

static bool set_flag(char c) {
    switch (c) {
    case 'd': dflag = 1; return true;
    case 'l': lflag = 1; return true;
    case 'r': rflag = 1; return true;
    case 't': tflag = 1; return true;
    case 'v': vflag = 1; return true;
    default: return false;
    }
}

void getargs(int argc, char **argv) {
    dflag = 1;
    if (argc > 0) myname = argv[0];
    if (argc == 2 && strcmp(argv[1], "--help") == 0) help();
    if (argc == 2 && strcmp(argv[1], "--version") == 0) version();

    int i = 1;
    for (; i < argc; ++i) {
        const char *s = argv[i];
        if (s[0] != '-') break;
        switch (s[1]) {
        case '\0':
            input_file = stdin;
            if (i + 1 < argc) usage();
            return;
        case '-':
            ++i;
            goto operand;
        case 'b':
        case 'p': {
            const char *value = s + 2;
            if (*value == '\0') {
                if (++i >= argc) usage();
                value = argv[i];
            }
            if (s[1] == 'b')
                file_prefix = value;
            else
                symbol_prefix = value;
            continue;
        }
        default:
            if (!set_flag(s[1])) usage();
            for (const char *f = s + 2; *f; ++f)
                if (!set_flag(*f)) usage();
            continue;
        }
    }
operand:
    if (i + 1 != argc) usage();
    input_file_name = argv[i];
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

static void create_file_names() {
    const char *dir = getenv("TMPDIR");
    if (dir == nullptr) dir = "/tmp";
    size_t len = strlen(dir);
    bool separator = len > 0 && dir[len - 1] != '/';

    action_file_name = work_file_name(dir, separator, 'a');
    text_file_name = work_file_name(dir, separator, 't');
    union_file_name = work_file_name(dir, separator, 'u');

    output_file_name = concat(file_prefix, ".tab.c");
    code_file_name = rflag ? concat(file_prefix, ".code.c") : output_file_name;
    if (dflag) defines_file_name = concat(file_prefix, ".tab.h");
    if (vflag) verbose_file_name = concat(file_prefix, ".output");
}

// Generated files run to megabytes for large grammars; a large buffer keeps
// the number of writes small.
static void buffer_stream(FILE *f) { setvbuf(f, nullptr, _IOFBF, 1 << 16); }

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

void open_files() {
    create_file_names();

    if (input_file == nullptr) {
        input_file = fopen(input_file_name, "r");
        if (input_file == nullptr) open_error(input_file_name);
    }
    action_file = create_work_file(action_file_name, action_made);
    text_file = create_work_file(text_file_name, text_made);
    if (vflag) verbose_file = open_output(verbose_file_name);
    if (dflag) {
        defines_file = open_output(defines_file_name);
        union_file = create_work_file(union_file_name, union_made);
    }
    output_file = open_output(output_file_name);
    code_file = rflag ? open_output(code_file_name) : output_file;
}

static void check_stream(FILE *f, const char *name) {
    if (f != nullptr && (fflush(f) != 0 || ferror(f))) write_error(name);
}

void check_output_files() {
    check_stream(output_file, output_file_name);
    if (code_file != output_file) check_stream(code_file, code_file_name);
    check_stream(defines_file, defines_file_name);
    check_stream(verbose_file, verbose_file_name);
}

static void discard(FILE *&stream, const char *name) {
    if (stream == nullptr) return;
    fclose(stream);
    stream = nullptr;
    remove(name);
}

void discard_output_files() {
    if (code_file != output_file) discard(code_file, code_file_name);
    code_file = nullptr;
    discard(output_file, output_file_name);
    discard(defines_file, defines_file_name);
}

static std::terminate_handler default_terminate;

// A bad_alloc thrown past the new-handler (an array length no heap can hold)
// still ends the run as "out of space"; anything else keeps the usual report.
static void on_terminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc &) {
            no_space();
        } catch (...) {
        }
    }
    default_terminate();
}

void set_space_handlers() {
    std::set_new_handler([] { no_space(); });
    default_terminate = std::set_terminate(on_terminate);
}

#ifndef TARN_NO_MAIN
int main(int argc, char **argv) {
    set_space_handlers();
    set_signals();
    getargs(argc, argv);
    open_files();
    reader();
    lr0();
    lalr();
    make_parser();
    verbose();
    check_expected_conflicts();
    output();
    check_output_files();
    done(0);
}
#endif
