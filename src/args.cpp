// tarn's command line.  Options may be grouped ("-rv"), -b and -p take their
// value in the same or the next argument, "-" reads the grammar from the
// standard input and "--" ends the options.
#include "args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files.h"
#include "settings.h"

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
            if (s[1] == 'b') {
                file_prefix = value;
                bflag = 1;
            } else {
                symbol_prefix = value;
            }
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
