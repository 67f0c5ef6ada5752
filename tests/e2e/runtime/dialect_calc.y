/* A calculator in the newer dialect of the grammar-file format: a pure
   parser with locations asked for by @-names, named references, %empty,
   %precedence for the unary minus, %initial-action, %printer and %code
   blocks. */
%require "3.2"
%define api.pure full
%define api.value.type {long}
%name-prefix "calc"
%param {const char **in}
%parse-param {std::string *out}
%code top {
#include <cstdio>
}
%code requires {
#include <string>
}
%code provides {
int parse_calc(const char *text, std::string *out);
}
%code {
static int yylex(long *lval, YYLTYPE *lloc, const char **in);
static void yyerror(YYLTYPE *loc, const char **in, std::string *out, const char *msg);
}
%initial-action {
    @$.first_line = @$.last_line = 7;
    @$.first_column = @$.last_column = 0;
    $$ = 0;
}
%token NUM
%printer { std::fprintf(yyo, "%ld", $$); } NUM
%left '+' '-'
%left '*'
%precedence NEG
%%
input : %empty { *out += "empty@" + std::to_string(@$.first_line); }
      | exp[e] { *out += std::to_string($e) + " " + std::to_string(@e.first_column) + "-" +
                         std::to_string(@e.last_column); }
      ;
exp : exp[l] '+' exp[r] { $$ = $l + $r; }
    | exp[l] '-' exp[r] { $$ = $l - $r; }
    | exp[l] '*' exp[r] { $$ = $l * $r; }
    | '-' exp %prec NEG { $$ = -$2; }
    | '(' exp[inner] ')' { $$ = $[inner]; }
    | NUM { $exp = $NUM; }
    ;
%%
static int yylex(long *lval, YYLTYPE *lloc, const char **in) {
    const char *start = *in;
    while (**in == ' ') ++*in;
    lloc->first_line = lloc->last_line = 1;
    lloc->first_column = static_cast<int>(*in - start) + lloc->last_column;
    int c = static_cast<unsigned char>(**in);
    if (c == '\0') return 0;
    ++*in;
    if (c >= '0' && c <= '9') {
        *lval = c - '0';
        while (**in >= '0' && **in <= '9') *lval = *lval * 10 + (*(*in)++ - '0');
        c = NUM;
    }
    lloc->last_column = static_cast<int>(*in - start) + lloc->last_column;
    return c;
}

static void yyerror(YYLTYPE *loc, const char **, std::string *out, const char *msg) {
    *out += std::string(msg) + " " + std::to_string(loc->first_column);
}

int parse_calc(const char *text, std::string *out) {
    calcParser parser(&text, out);
    return parser.yyparse();
}
