// The driver of the parse-speed grammars (expr_parse.y, json_parse.y,
// cascade_parse.y), included in each one's trailing section: a token array
// made before the clock starts by the grammar's own make_sentence(), a
// trivial lexer over it, and a main that times yyparse and prints the median
// time per token.  The grammar's actions fold their values into `checksum`,
// so that every run must agree with the first.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

struct Token {
    int code;
    unsigned value;
};

static std::vector<Token> tokens;
static const Token *next_token;
static YYSTYPE *lval;

int yylex() {
    const Token &t = *next_token++;
    *lval = t.value;
    return t.code;
}

void yyerror(const char *message) {
    fprintf(stderr, "%s: %s\n", PARSE_NAME, message);
    exit(1);
}

// A small deterministic generator, so that every build parses the same text.
static unsigned long long rng_state = 88172645463325252ull;
static unsigned rng(unsigned n) {
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return static_cast<unsigned>(rng_state % n);
}

static void put(int code, unsigned value = 0) { tokens.push_back({code, value}); }

// Appends one sentence of the grammar's top-level list to `tokens`.
static void make_sentence();

static double now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// usage: NAME [TOKENS [REPS]]; prints the median time per token.
int main(int argc, char **argv) {
    size_t want = argc > 1 ? strtoul(argv[1], nullptr, 10) : 4000000;
    int reps = argc > 2 ? atoi(argv[2]) : 9;
    while (tokens.size() < want) make_sentence();
    tokens.push_back({0, 0});
    const size_t n = tokens.size() - 1;

    std::vector<double> per_token;
    unsigned first_sum = 0;
    for (int i = 0; i < reps; ++i) {
        yyParser *p = new yyParser;
        lval = p->getLVal();
        next_token = tokens.data();
        checksum = 0;
        double start = now_ns();
        int result = p->yyparse();
        double end = now_ns();
        delete p;
        if (result != 0 || next_token != tokens.data() + n + 1) {
            fprintf(stderr, "%s: the parse did not take the whole input\n", PARSE_NAME);
            return 1;
        }
        if (i == 0) first_sum = checksum;
        if (checksum != first_sum) {
            fprintf(stderr, "%s: runs disagree\n", PARSE_NAME);
            return 1;
        }
        per_token.push_back((end - start) / static_cast<double>(n));
    }
    std::sort(per_token.begin(), per_token.end());
    printf("%zu tokens, %d runs, checksum %08x: median %.2f ns/token (min %.2f, max %.2f)\n", n,
           reps, first_sum, per_token[per_token.size() / 2], per_token.front(),
           per_token.back());
    return 0;
}
