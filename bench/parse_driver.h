// The driver of the parse-speed grammars (expr_parse.y, json_parse.y,
// cascade_parse.y), included in each one's trailing section: a token array
// made before the clock starts by the grammar's own make_sentence(), a
// trivial lexer over it, and a main that times yyparse and prints the median
// time per token.  The grammar's actions fold their values into `checksum`,
// so that every run must agree with the first.
#include "bench_driver.h"

static YYSTYPE *lval;

int yylex() {
    const Token &t = *next_token++;
    *lval = t.value;
    return t.code;
}

// Appends one sentence of the grammar's top-level list to `tokens`.
static void make_sentence();

// usage: NAME [TOKENS [REPS]]; prints the median time per token.
int main(int argc, char **argv) {
    size_t want = argc > 1 ? strtoul(argv[1], nullptr, 10) : 4000000;
    int reps = argc > 2 ? atoi(argv[2]) : 9;
    while (tokens.size() < want) make_sentence();
    tokens.push_back({0, 0});
    const size_t n = tokens.size() - 1;

    const Timing t = time_parses(reps, [](yyParser &p) { lval = p.getLVal(); });
    printf("%zu tokens, %d runs, checksum %08x: median %.2f ns/token (min %.2f, max %.2f)\n", n,
           reps, t.checksum, t.median(), t.per_token.front(), t.per_token.back());
    return 0;
}
