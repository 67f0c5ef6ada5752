%{
// Parse speed of a generated parser: an expression grammar with the usual
// precedence ladder, fed from a token array made before the clock starts,
// so the time is that of yyparse, its actions and a trivial lexer.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

int yylex();
void yyerror(const char *message);
#define YYSTYPE unsigned

static unsigned checksum;
%}
%token NUM
%left '+' '-'
%left '*' '/' '%'
%right UMINUS
%%
list : | list stmt ;
stmt : e ';'       { checksum = checksum * 31u + $1; }
     | error ';'   { yyerrok; }
     ;
e    : e '+' e     { $$ = $1 + $3; }
     | e '-' e     { $$ = $1 - $3; }
     | e '*' e     { $$ = $1 * $3; }
     | e '/' e     { $$ = $3 ? $1 / $3 : 0u; }
     | e '%' e     { $$ = $3 ? $1 % $3 : 0u; }
     | '-' e %prec UMINUS { $$ = 0u - $2; }
     | '(' e ')'   { $$ = $2; }
     | NUM
     ;
%%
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
    fprintf(stderr, "expr_parse: %s\n", message);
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

static void operand(int depth);

static void expression(int depth) {
    operand(depth);
    for (unsigned n = rng(6); n > 0; --n) {
        static const char ops[] = "+-*/%";
        tokens.push_back({ops[rng(5)], 0});
        operand(depth);
    }
}

static void operand(int depth) {
    unsigned r = rng(10);
    if (r == 0 && depth < 8) {
        tokens.push_back({'(', 0});
        expression(depth + 1);
        tokens.push_back({')', 0});
    } else if (r == 1) {
        tokens.push_back({'-', 0});
        operand(depth);
    } else {
        tokens.push_back({NUM, rng(1000)});
    }
}

static double now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// usage: expr_parse [TOKENS [REPS]]; prints the median time per token.
int main(int argc, char **argv) {
    size_t want = argc > 1 ? strtoul(argv[1], nullptr, 10) : 4000000;
    int reps = argc > 2 ? atoi(argv[2]) : 9;
    while (tokens.size() < want) {
        expression(0);
        tokens.push_back({';', 0});
    }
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
            fprintf(stderr, "expr_parse: the parse did not take the whole input\n");
            return 1;
        }
        if (i == 0) first_sum = checksum;
        if (checksum != first_sum) {
            fprintf(stderr, "expr_parse: runs disagree\n");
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
