%{
/* Two parsers at once without a global: each parse has its own context,
   which reaches the lexer and yyerror through the parameters.  A '!' in the
   input runs the peer's parse to its end in the middle of this one. */
#include <stdio.h>
#include "context.h"
%}
%union { int n; }
%token <n> NUM
%param { Context *ctx }
%%
list : | list item ;
item : NUM { ctx->total += $1; printf("%s: %d\n", ctx->name, $1); }
     | '!' { printf("%s: peer returns %d\n", ctx->name, ctx->parse_peer(ctx->peer)); }
     | error
     ;
%%
static int yylex(Context *ctx) {
    while (*ctx->p == ' ') ++ctx->p;
    if (*ctx->p == '\0') return 0;
    if (*ctx->p >= '0' && *ctx->p <= '9') {
        *ctx->value = 0;
        while (*ctx->p >= '0' && *ctx->p <= '9') *ctx->value = *ctx->value * 10 + (*ctx->p++ - '0');
        return NUM;
    }
    return *ctx->p++;
}

static void yyerror(Context *ctx, const char *message) { printf("%s: %s\n", ctx->name, message); }

int PARSE(Context *ctx) {
    Parser parser(ctx);
    ctx->value = &parser.getLVal()->n;
    int result = parser.yyparse();
    printf("%s: total %d\n", ctx->name, ctx->total);
    return result;
}
