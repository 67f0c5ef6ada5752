/* A tie that %precedence leaves unresolved (one shift/reduce conflict,
   shift chosen, so '?' groups to the right), the end of the input named by a
   token numbered 0, %nterm, several %parse-param groups in one declaration
   and a %union with a name. */
%name-prefix "tie"
%token END 0 ID
%precedence '?'
%nterm <s> e
%union value { std::string *s; }
%destructor { delete $$; } <s>
%parse-param {const char **in} {std::string *out}
%lex-param {const char **in}
%expect 1
%{
#include <string>
int parse_tie(const char *text, std::string *out);
%}
%code {
static int yylex(const char **in);
static void yyerror(const char **, std::string *out, const char *msg) { *out += msg; }
}
%%
s : e[top] END { *out += *$top; delete $top; } ;
e : e '?' e { $$ = $1; *$$ = "(" + *$1 + "?" + *$3 + ")"; delete $3; }
  | ID { $$ = new std::string(1, 'a'); }
  ;
%%
static int yylex(const char **in) {
    while (**in == ' ') ++*in;
    if (**in == '\0') return END;
    return *(*in)++ == '?' ? '?' : ID;
}

int parse_tie(const char *text, std::string *out) {
    tieParser parser(&text, out);
    return parser.yyparse();
}
