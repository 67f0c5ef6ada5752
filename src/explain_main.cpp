// tarn-explain: runs tarn's reader and automaton on a grammar and explains
// every conflict with example inputs; optionally draws the automaton as a
// DOT graph.  It writes no parser files: what the reader copies towards the
// generated code goes to the null device.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "error.h"
#include "explain.h"
#include "files.h"
#include "graph.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "settings.h"
#include "skeleton.h"

static explain_options options;
static const char *graph_file_name;
static long graph_center = -1;
static long graph_distance = -1;
static const double max_seconds = 1e6;

static const char usage_format[] =
    "usage: %s [-aex] [-n steps] [-t secs] [-T secs] [-w width] [-g file.dot [-s state] [-d distance]] "
    "filename\n";

[[noreturn]] static void usage() {
    fprintf(stderr, usage_format, myname);
    exit(1);
}

// --help and --version are whole command lines of their own, as in tarn.
[[noreturn]] static void help() {
    printf(usage_format, myname);
    fputs("  -a           also explain the conflicts that precedence settled\n"
          "  -e           one block for each conflict, also where several share the two actions\n"
          "  -x           add each example as tokens only, for the generated parser\n"
          "  -n steps     configurations the search for an ambiguous example tries per"
          " conflict (100000)\n"
          "  -t secs      time per conflict (2)\n"
          "  -T secs      time for all conflicts (60)\n"
          "  -w width     derivations wider than this are drawn as trees; 0: never (100)\n"
          "  -g file.dot  also draw the automaton in Graphviz's DOT language\n"
          "  -s state     with -g: draw only the states near this one\n"
          "  -d distance  with -s: how many transitions away a drawn state may be (2)\n"
          "  -            read the grammar from the standard input\n"
          "  --           end of the options; the next argument is the grammar file\n"
          "  --help       print this help and exit\n"
          "  --version    print the version and exit\n",
          stdout);
    exit(0);
}

[[noreturn]] static void version() {
    printf("tarn-explain %s\n", TARN_VERSION);
    exit(0);
}

static long whole_number(const char *s) {
    if (*s < '0' || *s > '9') usage();
    errno = 0;
    char *end;
    long n = strtol(s, &end, 10);
    if (*end != '\0' || errno != 0) usage();
    return n;
}

// A time limit in seconds.  Anything beyond a million seconds (eleven days)
// is no limit in practice and is taken as that, so that adding it to the
// clock cannot overflow.
static double seconds(const char *s) {
    if ((*s < '0' || *s > '9') && *s != '.') usage();
    errno = 0;
    char *end;
    double d = strtod(s, &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(d)) usage();
    return d < max_seconds ? d : max_seconds;
}

// As tarn's own command line: flags may be grouped, an option with a value
// takes the rest of its argument or the next one, "-" alone reads the
// grammar from the standard input and "--" ends the options.
static void explain_args(int argc, char **argv) {
    if (argc > 0) myname = argv[0];
    if (argc == 2 && strcmp(argv[1], "--help") == 0) help();
    if (argc == 2 && strcmp(argv[1], "--version") == 0) version();
    int i = 1;
    for (; i < argc; ++i) {
        const char *s = argv[i];
        if (s[0] != '-') break;
        char letter = s[1];
        switch (letter) {
        case '\0':
            input_file = stdin;
            if (i + 1 < argc) usage();
            goto checked;
        case '-':
            ++i;
            goto operand;
        case 'a':
        case 'e':
        case 'x':
            for (const char *f = s + 1; *f; ++f) {
                if (*f == 'a')
                    options.all = true;
                else if (*f == 'e')
                    options.each = true;
                else if (*f == 'x')
                    options.inputs = true;
                else
                    usage();
            }
            continue;
        case 'n':
        case 't':
        case 'T':
        case 'w':
        case 'g':
        case 's':
        case 'd': {
            const char *value = s + 2;
            if (*value == '\0') {
                if (++i >= argc) usage();
                value = argv[i];
            }
            switch (letter) {
            case 'n': options.steps = whole_number(value); break;
            case 't': options.conflict_secs = seconds(value); break;
            case 'T': options.total_secs = seconds(value); break;
            case 'w': options.width = whole_number(value); break;
            case 'g': graph_file_name = value; break;
            case 's': graph_center = whole_number(value); break;
            default: graph_distance = whole_number(value); break;
            }
            continue;
        }
        default: usage();
        }
    }
operand:
    if (i + 1 != argc) usage();
    input_file_name = argv[i];
checked:
    // A part of the picture needs the picture.
    if ((graph_center >= 0 || graph_distance >= 0) && graph_file_name == nullptr) usage();
    if (graph_distance >= 0 && graph_center < 0) usage();
    if (graph_center >= 0 && graph_distance < 0) graph_distance = 2;
}

static FILE *null_sink() {
    static const char name[] = "/dev/null";
    FILE *f = fopen(name, "w");
    if (f == nullptr) open_error(name);
    return f;
}

// The reader copies the declarations' text, the actions and %ident lines on
// its way; here they go nowhere.  dflag and vflag stay 0, so there is no
// union text and no report.
static void open_explain_files() {
    if (input_file == nullptr) {
        input_file = fopen(input_file_name, "r");
        if (input_file == nullptr) open_error(input_file_name);
    }
    lflag = 1;
    action_file = null_sink();
    text_file = null_sink();
    output_file = code_file = null_sink();
}

static void close_sinks() {
    fclose(output_file);
    output_file = code_file = nullptr;
}

static void write_graph_file(const Grammar &g, const Automaton &a, const Lookaheads &la,
                             const Actions &actions) {
    if (graph_file_name == nullptr) return;
    const int nstates = a.nstates;
    if (graph_center >= nstates) no_such_state(graph_center, nstates);
    // No state is farther than nstates - 1 transitions from another.
    if (graph_distance > nstates) graph_distance = nstates;
    // Under any name, a symbolic or a hard link included, the grammar is one
    // file: opening the picture would empty it.
    struct stat grammar, picture;
    if (fstat(fileno(input_file), &grammar) == 0 && stat(graph_file_name, &picture) == 0 &&
        grammar.st_dev == picture.st_dev && grammar.st_ino == picture.st_ino)
        picture_is_grammar(graph_file_name);
    FILE *f = fopen(graph_file_name, "w");
    if (f == nullptr) open_error(graph_file_name);
    write_graph(f, static_cast<int>(graph_center), static_cast<int>(graph_distance), g, a, la,
                actions);
    if (fclose(f) != 0) write_error(graph_file_name);
}

static void run() {
    open_explain_files();
    CodeWriter code{code_file, output_file};
    const Grammar grammar = reader(code);
    const Automaton automaton = lr0(grammar);
    const Lookaheads lookaheads = lalr(grammar, automaton);
    const Actions actions = make_parser(grammar, automaton, lookaheads);
    close_sinks();
    write_graph_file(grammar, automaton, lookaheads, actions);
    explain_conflicts(stdout, options, grammar, automaton, lookaheads, actions);
    if (fflush(stdout) != 0 || ferror(stdout)) write_error("standard output");
    check_expected_conflicts(grammar, actions);
}

int main(int argc, char **argv) {
    set_space_handlers();
    myname = "tarn-explain";
    set_signals();
    explain_args(argc, argv);
    done(run_phases(run));
}
