%{
/* Which destructor a symbol gets: its own, else its tag's, else <*> for a
   tagged symbol or <> for an untagged one.  Each destructor prints its
   name, the value where it has one, and the place of the value. */
#include <stdio.h>
%}
%locations
%union { int n; char c; }
%token <n> NUM BIG
%token <c> SIGN
%token NAME
%type <n> pair
%destructor { printf("own %d at %d\n", $$, @$.first_column); } BIG
%destructor { printf("n %d at %d\n", $$, @$.first_column); } <n>
%destructor { printf("star %c at %d\n", $<c>$, @$.first_column); } <*>
%destructor { printf("plain at %d-%d\n", @$.first_column, @$.last_column); } <>
%%
input : | input stmt ;
stmt  : NUM SIGN NAME pair BIG ';'
      | error ';'               { printf("recovered at %d-%d\n", @$.first_column, @$.last_column); }
      ;
pair  : '(' NUM NUM ')'         { $$ = $2 + $3; }
      ;
%%
static void yyerror(const YYLTYPE &l, const char *message) {
    printf("%s at %d\n", message, l.first_column);
}

static const char *p;
static const char *text;
static YYSTYPE *value;
static YYLTYPE *place;

static int yylex() {
    while (*p == ' ') ++p;
    place->first_line = place->last_line = 1;
    place->first_column = static_cast<int>(p - text) + 1;
    int token;
    if (*p == '\0') {
        token = 0;
    } else if (*p >= '0' && *p <= '9') {
        value->n = 0;
        while (*p >= '0' && *p <= '9') value->n = value->n * 10 + (*p++ - '0');
        token = NUM;
        if (*p == '!') {
            ++p;
            token = BIG;
        }
    } else if (*p == '+' || *p == '-') {
        value->c = *p++;
        token = SIGN;
    } else if (*p >= 'a' && *p <= 'z') {
        while (*p >= 'a' && *p <= 'z') ++p;
        token = NAME;
    } else {
        token = *p++;
    }
    place->last_column = static_cast<int>(p - text) + 1;
    return token;
}

int main() {
    static char buffer[1024];
    size_t n = fread(buffer, 1, sizeof buffer - 1, stdin);
    buffer[n] = '\0';
    p = text = buffer;
    yyParser parser;
    value = parser.getLVal();
    place = parser.getLLoc();
    place->first_line = place->last_line = 1;
    place->first_column = place->last_column = 1;
    printf("result %d\n", parser.yyparse());
    return 0;
}
