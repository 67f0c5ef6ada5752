%{
// Parse speed of a generated parser: an expression grammar with the usual
// precedence ladder, fed from a token array made before the clock starts,
// so the time is that of yyparse, its actions and a trivial lexer.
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
#define PARSE_NAME "expr_parse"
#include "parse_driver.h"

static void operand(int depth);

static void expression(int depth) {
    operand(depth);
    for (unsigned n = rng(6); n > 0; --n) {
        static const char ops[] = "+-*/%";
        put(ops[rng(5)]);
        operand(depth);
    }
}

static void operand(int depth) {
    unsigned r = rng(10);
    if (r == 0 && depth < 8) {
        put('(');
        expression(depth + 1);
        put(')');
    } else if (r == 1) {
        put('-');
        operand(depth);
    } else {
        put(NUM, rng(1000));
    }
}

static void make_sentence() {
    expression(0);
    put(';');
}
