%{
/* Every runtime declaration with a union, tags, an embedded action, the
   error token and every action macro, and parse parameters whose names
   stand inside their declarators: compiled, not run. */
#include <stdio.h>
struct Context {
    int depth;
};
void release(Context *ctx, char *text, int line);
%}
%locations
%union { char *text; int n; }
%token <text> WORD
%token <n> NUM
%token STOP DONE BAD SKIP
%type <text> item list
%destructor { release(ctx, $$, @$.first_line); } <text>
%destructor { (void)$$; } <*>
%destructor { } <>
%param { Context *ctx }
%parse-param { int limit }
%parse-param { void (*note)(int) }
%parse-param { char (&buffer)[8] }
%%
list : item
     | list item { $$ = $1; release(ctx, $2, @2.last_line); }
     ;
item : WORD { $<n>$ = @1.first_column; } NUM { $$ = $1; (void)$<n>2; (void)@$; }
     | NUM { $$ = 0; note($1); buffer[0] = 'n'; if ($1 > limit) YYABORT; }
     | STOP { $$ = 0; YYACCEPT; }
     | DONE { $$ = 0; YYREJECT; }
     | BAD { $$ = 0; YYERROR; }
     | SKIP error { $$ = 0; yyclearin; }
     | error ';' { $$ = 0; if (YYRECOVERING) yyerrok; }
     ;
%%
int yylex(Context *ctx);
void yyerror(const YYLTYPE &loc, Context *ctx, int limit, void (*note)(int), char (&buffer)[8],
             const char *message);
