// The driver of the value-speed grammars (value_raw.y, value_typed.y),
// included in each one's trailing section.  Both parse the same statement
// language into an AST and free it again; they differ only in how the
// values are held: raw pointers in %union with new/delete, or typed values
// (std::unique_ptr nodes, std::string names, std::vector lists).
//
// The tokens are made before the clock starts; the lexer of each grammar
// reads them from `next_token` and makes a token's value from it (a NAME's
// text comes from `names`, so that it is built as a real lexer builds it).
// The grammar defines VALUE_TYPE (the type of one stack slot's value) and
// bind_lexer(parser), which readies the lexer for one parser object.  The
// AST is folded into `checksum`, which both grammars compute alike, so that
// their runs can be compared.
#include "bench_driver.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Names as a program has them: mostly short (held inside std::string), one
// in eight longer than the short-string buffer.
static const char *const names[] = {
    "x",     "y",          "count",   "total", "i",  "n",     "width", "height",
    "sum",   "accumulated_total_value", "tmp",   "k",  "index", "limit", "offset",
    "result"};

static void put_name() { put(NAME, rng(sizeof names / sizeof names[0])); }

static void expression(int depth);

static void operand(int depth) {
    unsigned r = rng(12);
    if (r == 0 && depth < 6) {
        put('(');
        expression(depth + 1);
        put(')');
    } else if (r == 1) {
        put('-');
        operand(depth);
    } else if (r == 2 && depth < 6) {
        put_name();
        put('(');
        expression(depth + 1);
        for (unsigned n = rng(3); n > 0; --n) {
            put(',');
            expression(depth + 1);
        }
        put(')');
    } else if (r < 7) {
        put_name();
    } else {
        put(NUM, rng(1000));
    }
}

static void expression(int depth) {
    static const char ops[] = "+-*/";
    operand(depth);
    for (unsigned n = rng(5); n > 0; --n) {
        put(ops[rng(4)]);
        operand(depth);
    }
}

static void statement() {
    if (rng(3) == 0) {
        put_name();
        put('=');
    }
    expression(0);
    put(';');
}

// The fold of one node, alike in both grammars.
static unsigned mix(unsigned h, int op, unsigned num, const std::string &name) {
    h = h * 31u + static_cast<unsigned>(op);
    h = h * 31u + num;
    return h * 31u + static_cast<unsigned>(name.size());
}

// Readies the grammar's lexer for one parser object.
static void bind_lexer(yyParser &parser);

// usage: NAME [TOKENS [REPS]]; prints the median time per token of yyparse
// (lexer, AST built and freed included) and the size of a stack slot's value.
int main(int argc, char **argv) {
#ifdef __GLIBC__
    // Keep the heap between parses: glibc gives the top of the heap back to
    // the system when a free leaves it large enough, and whether the freeing
    // of a tree does so depends on where its last blocks lie; the pages it
    // gives back fault in again at the next parse (in these grammars, at up
    // to a third of the time of the parse).  The parsers compare without it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    size_t want = argc > 1 ? strtoul(argv[1], nullptr, 10) : 4000000;
    int reps = argc > 2 ? atoi(argv[2]) : 9;
    while (tokens.size() < want) statement();
    tokens.push_back({0, 0});
    const size_t n = tokens.size() - 1;

    const Timing t = time_parses(reps, [](yyParser &p) { bind_lexer(p); });
    printf("%zu tokens, %d runs, checksum %08x, value %zu bytes: median %.2f ns/token "
           "(min %.2f, max %.2f)\n",
           n, reps, t.checksum, sizeof(VALUE_TYPE), t.median(), t.per_token.front(),
           t.per_token.back());
    return 0;
}
