%{
// Parse speed of a generated parser: a C-like statement language whose
// expressions are an unambiguous cascade of ten levels, so that an operand
// is reduced through every level (about four reductions a token), fed from
// a token array made before the clock starts.
int yylex();
void yyerror(const char *message);
#define YYSTYPE unsigned

static unsigned checksum;
%}
%token NUM ID IF WHILE OROR ANDAND EQ NE SHL SHR
%%
program : | program stmt ;
stmt    : expr ';'                  { checksum = checksum * 31u + $1; }
        | ID '=' expr ';'           { checksum = checksum * 31u + ($1 ^ $3); }
        | IF '(' expr ')' stmt
        | WHILE '(' expr ')' stmt
        | '{' stmts '}'
        ;
stmts   : | stmts stmt ;
expr    : expr OROR e1              { $$ = $1 || $3; }
        | e1 ;
e1      : e1 ANDAND e2              { $$ = $1 && $3; }
        | e2 ;
e2      : e2 '|' e3                 { $$ = $1 | $3; }
        | e3 ;
e3      : e3 '^' e4                 { $$ = $1 ^ $3; }
        | e4 ;
e4      : e4 '&' e5                 { $$ = $1 & $3; }
        | e5 ;
e5      : e5 EQ e6                  { $$ = $1 == $3; }
        | e5 NE e6                  { $$ = $1 != $3; }
        | e6 ;
e6      : e6 '<' e7                 { $$ = $1 < $3; }
        | e6 '>' e7                 { $$ = $1 > $3; }
        | e7 ;
e7      : e7 SHL e8                 { $$ = $1 << ($3 & 7u); }
        | e7 SHR e8                 { $$ = $1 >> ($3 & 7u); }
        | e8 ;
e8      : e8 '+' e9                 { $$ = $1 + $3; }
        | e8 '-' e9                 { $$ = $1 - $3; }
        | e9 ;
e9      : e9 '*' e10                { $$ = $1 * $3; }
        | e9 '/' e10                { $$ = $3 ? $1 / $3 : 0u; }
        | e10 ;
e10     : '-' e10                   { $$ = 0u - $2; }
        | '!' e10                   { $$ = !$2; }
        | primary ;
primary : NUM
        | ID
        | '(' expr ')'              { $$ = $2; }
        | ID '(' args ')'           { $$ = $1 + $3; }
        ;
args    : expr
        | args ',' expr             { $$ = $1 + $3; }
        ;
%%
#define PARSE_NAME "cascade_parse"
#include "parse_driver.h"

static void expression(int depth);

static void operand(int depth) {
    unsigned r = rng(16);
    if (r == 0 && depth < 6) {
        put('(');
        expression(depth + 1);
        put(')');
    } else if (r == 1) {
        put(rng(2) ? '-' : '!');
        operand(depth);
    } else if (r == 2 && depth < 6) {
        put(ID, rng(100));
        put('(');
        expression(depth + 1);
        for (unsigned n = rng(3); n > 0; --n) {
            put(',');
            expression(depth + 1);
        }
        put(')');
    } else if (r < 9) {
        put(ID, rng(100));
    } else {
        put(NUM, rng(1000));
    }
}

static void expression(int depth) {
    static const int ops[] = {OROR, ANDAND, '|', '^', '&', EQ, NE, '<', '>',
                              SHL, SHR, '+', '-', '*', '/', '+', '-', '*'};
    operand(depth);
    for (unsigned n = rng(4); n > 0; --n) {
        put(ops[rng(sizeof ops / sizeof ops[0])]);
        operand(depth);
    }
}

static void statement(int depth) {
    unsigned r = rng(10);
    if (r == 0 && depth < 4) {
        put(rng(2) ? IF : WHILE);
        put('(');
        expression(0);
        put(')');
        statement(depth + 1);
    } else if (r == 1 && depth < 4) {
        put('{');
        for (unsigned n = rng(4); n > 0; --n) statement(depth + 1);
        put('}');
    } else if (r < 5) {
        put(ID, rng(100));
        put('=');
        expression(0);
        put(';');
    } else {
        expression(0);
        put(';');
    }
}

static void make_sentence() { statement(0); }
