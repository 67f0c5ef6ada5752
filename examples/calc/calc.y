/*
 * A desk calculator: one statement a line, either an expression, whose
 * value is printed, or an assignment to one of the variables a to z.
 * Numbers are decimal with an optional fraction.  Operators, from the
 * loosest to the tightest: the comparisons < and > (which do not chain,
 * and give 1 or 0), + and -, * / and % (remainder), unary minus, and
 * ^ (power, grouping to the right, so -2^2 is -4 and 2^3^2 is 512).
 *
 * A line with a syntax error, or one that divides by zero, is reported
 * and skipped: the error rule of `line' resynchronises at the newline.
 */
%{
#include <math.h>
#include <stdio.h>

/* Both are called by the generated parser and written in main.cpp. */
int yylex();
void yyerror(const char *message);

/* The values of the variables a to z. */
extern double variables[26];
%}

%union {
    double value;   /* a number, or the value of an expression */
    int index;      /* a variable: 0 for a, 25 for z */
}

%token <value> NUMBER
%token <index> VARIABLE
%type <value> expr

%nonassoc '<' '>'
%left '+' '-'
%left '*' '/' '%'
%nonassoc UMINUS
%right '^'

%%

session : /* empty */
        | session line
        ;

line : '\n'
     | expr '\n'
         { printf("%g\n", $1); }
     | VARIABLE '='
         /* Runs before the right-hand side is read: keeps the old value. */
         { $<value>$ = variables[$1]; }
       expr '\n'
         {
             variables[$1] = $4;
             printf("%c = %g (was %g)\n", 'a' + $1, $4, $<value>3);
         }
     | error '\n'
         { yyerrok; }
     ;

expr : NUMBER
     | VARIABLE             { $$ = variables[$1]; }
     | expr '+' expr        { $$ = $1 + $3; }
     | expr '-' expr        { $$ = $1 - $3; }
     | expr '*' expr        { $$ = $1 * $3; }
     | expr '/' expr
         {
             if ($3 == 0) {
                 yyerror("division by zero");
                 YYERROR;
             }
             $$ = $1 / $3;
         }
     | expr '%' expr
         {
             if ($3 == 0) {
                 yyerror("division by zero");
                 YYERROR;
             }
             $$ = fmod($1, $3);
         }
     | expr '^' expr        { $$ = pow($1, $3); }
     | expr '<' expr        { $$ = $1 < $3; }
     | expr '>' expr        { $$ = $1 > $3; }
     | '-' expr %prec UMINUS
                            { $$ = -$2; }
     | '(' expr ')'         { $$ = $2; }
     ;

%%

double variables[26];
