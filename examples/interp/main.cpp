// Runs the script named on the command line, or the standard input, and
// exits with 1 when it had an error.
#include <stdio.h>

#include <string>

int run(const char *file, const char *text);

int main(int argc, char **argv) {
    const char *name = argc > 1 ? argv[1] : "-";
    FILE *f = argc > 1 ? fopen(argv[1], "r") : stdin;
    if (f == nullptr) {
        perror(name);
        return 2;
    }
    std::string text;
    for (int c; (c = getc(f)) != EOF;) text += static_cast<char>(c);
    return run(name, text.c_str());
}
