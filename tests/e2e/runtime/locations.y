%{
/* Locations: every action prints the spans it is given, as
   first_line.first_column-last_line.last_column; a column is counted from 1
   and a token's last column is the one just after it. */
#include <stdio.h>
#include <string.h>
#ifdef USER_LTYPE
/* A location type of the user's own, with one more field that the default
   span must carry along. */
struct Place {
    const char *file;
    int first_line, first_column, last_line, last_column;
};
#define YYLTYPE Place
#endif
typedef int YYSTYPE;
struct Lexer {
    const char *p;
    int line, column;
    int *value;
};
%}
%locations
%token NUM NAME
%left '+'
%param { Lexer *lexer }
%%
prog : | prog stmt ;
stmt : NAME '=' expr ';' { show("assign", @$); show("name", @1); show("expr", @3); }
     | opt NUM ';'       { show("opt", @1); show("num", @2); }
     | NAME { show("mid", @$); show("mid.before", @0); show("mid.name", @1); }
       '!'               { show("bang", @3); show("mid.value", @2); show("whole", @$); }
     | error ';'         { show("recovered", @$); yyerrok; }
     | '<' NAME tail ';'
     ;
opt  : { show("empty", @$); } ;
tail : NAME              { show("tail.0", @0); show("tail.-1", @-1); show("tail", @$); } ;
expr : expr '+' expr | NUM | '(' expr ')' ;
%%
static void show(const char *what, const YYLTYPE &l) {
#ifdef USER_LTYPE
    if (l.file == nullptr || strcmp(l.file, "in") != 0) printf("%s lost its file\n", what);
#endif
    printf("%s %d.%d-%d.%d\n", what, l.first_line, l.first_column, l.last_line, l.last_column);
}

static void yyerror(const YYLTYPE &l, Lexer *lexer, const char *message) {
    (void)lexer;
    show(message, l);
}

/* Reads the location through the parser the lexer was given. */
static YYLTYPE *location;

static int yylex(Lexer *lexer) {
    const char *&p = lexer->p;
    for (;;) {
        if (*p == ' ') {
            ++p;
            ++lexer->column;
        } else if (*p == '\n') {
            ++p;
            ++lexer->line;
            lexer->column = 1;
        } else {
            break;
        }
    }
    if (*p == '\0') return 0;
    YYLTYPE *l = location;
#ifdef USER_LTYPE
    l->file = "in";
#endif
    l->first_line = l->last_line = lexer->line;
    l->first_column = lexer->column;
    int token;
    if (*p >= '0' && *p <= '9') {
        *lexer->value = 0;
        while (*p >= '0' && *p <= '9') {
            *lexer->value = *lexer->value * 10 + (*p++ - '0');
            ++lexer->column;
        }
        token = NUM;
    } else if (*p >= 'a' && *p <= 'z') {
        while (*p >= 'a' && *p <= 'z') {
            ++p;
            ++lexer->column;
        }
        token = NAME;
    } else {
        token = *p++;
        ++lexer->column;
    }
    l->last_column = lexer->column;
    return token;
}

int main() {
    static char text[4096];
    size_t n = fread(text, 1, sizeof text - 1, stdin);
    text[n] = '\0';
    Lexer lexer = {text, 1, 1, nullptr};
    yyParser parser(&lexer);
    lexer.value = parser.getLVal();
    location = parser.getLLoc();
    /* The place before the first token, for a rule reduced before it. */
    *location = YYLTYPE();
#ifdef USER_LTYPE
    location->file = "in";
#endif
    location->first_line = location->last_line = 1;
    location->first_column = location->last_column = 1;
    printf("result %d\n", parser.yyparse());
    return 0;
}
