// What the parse-speed and value-speed drivers share (parse_driver.h,
// value_driver.h): the pre-made tokens and the lexer's cursor over them, a
// small deterministic generator, so that every build parses the same text,
// the clock, and the loop that times yyparse over a number of runs.  Each
// grammar defines `checksum` and PARSE_NAME; its actions fold their values
// into `checksum`, so that every run must agree with the first.  Included by
// the drivers, in the grammar's trailing section.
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

void yyerror(const char *message) {
    fprintf(stderr, "%s: %s\n", PARSE_NAME, message);
    exit(1);
}

static unsigned long long rng_state = 88172645463325252ull;
static unsigned rng(unsigned n) {
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return static_cast<unsigned>(rng_state % n);
}

static void put(int code, unsigned value = 0) { tokens.push_back({code, value}); }

static double now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The runs of one parser: the checksum they agree on and their times per
// token, sorted.
struct Timing {
    unsigned checksum = 0;
    std::vector<double> per_token;
    double median() const { return per_token[per_token.size() / 2]; }
};

// Parses all of `tokens` (ended by code 0) `reps` times, each with a new
// parser object readied by `ready`; ends the program if a parse fails, stops
// early or disagrees with the first.
template <class Ready>
static Timing time_parses(int reps, Ready ready) {
    const size_t n = tokens.size() - 1;
    Timing t;
    for (int i = 0; i < reps; ++i) {
        yyParser *p = new yyParser;
        ready(*p);
        next_token = tokens.data();
        checksum = 0;
        double start = now_ns();
        int result = p->yyparse();
        double end = now_ns();
        delete p;
        if (result != 0 || next_token != tokens.data() + n + 1) {
            fprintf(stderr, "%s: the parse did not take the whole input\n", PARSE_NAME);
            exit(1);
        }
        if (i == 0) t.checksum = checksum;
        if (checksum != t.checksum) {
            fprintf(stderr, "%s: runs disagree\n", PARSE_NAME);
            exit(1);
        }
        t.per_token.push_back((end - start) / static_cast<double>(n));
    }
    std::sort(t.per_token.begin(), t.per_token.end());
    return t;
}
