%{
// Parse speed of a generated parser: a JSON grammar (objects, arrays,
// scalars), fed a stream of documents from a token array made before the
// clock starts.
int yylex();
void yyerror(const char *message);
#define YYSTYPE unsigned

static unsigned checksum;
%}
%token STRING NUMBER TRUE FALSE NUL
%%
stream   : | stream value ';'       { checksum = checksum * 31u + $2; } ;
value    : object | array | STRING | NUMBER
         | TRUE                     { $$ = 1u; }
         | FALSE                    { $$ = 2u; }
         | NUL                      { $$ = 3u; }
         ;
object   : '{' '}'                  { $$ = 5u; }
         | '{' members '}'          { $$ = $2 * 7u; }
         ;
members  : pair
         | members ',' pair         { $$ = $1 + $3; }
         ;
pair     : STRING ':' value         { $$ = $1 ^ $3; }
         ;
array    : '[' ']'                  { $$ = 11u; }
         | '[' elements ']'         { $$ = $2 * 13u; }
         ;
elements : value
         | elements ',' value       { $$ = $1 * 3u + $3; }
         ;
%%
#define PARSE_NAME "json_parse"
#include "parse_driver.h"

static void value(int depth) {
    unsigned r = rng(12);
    if (r < 2 && depth < 6) {
        put('{');
        for (unsigned n = rng(6), i = 0; i < n; ++i) {
            if (i > 0) put(',');
            put(STRING, rng(1000));
            put(':');
            value(depth + 1);
        }
        put('}');
    } else if (r < 4 && depth < 6) {
        put('[');
        for (unsigned n = rng(6), i = 0; i < n; ++i) {
            if (i > 0) put(',');
            value(depth + 1);
        }
        put(']');
    } else if (r < 7) {
        put(STRING, rng(1000));
    } else if (r < 10) {
        put(NUMBER, rng(1000));
    } else {
        static const int words[] = {TRUE, FALSE, NUL};
        put(words[rng(3)]);
    }
}

static void make_sentence() {
    value(0);
    put(';');
}
