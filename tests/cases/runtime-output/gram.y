%{
struct Context;
%}
%locations
%union { char *text; int n; }
%token <text> WORD
%token <n> NUM
%type <text> list
%destructor { release(ctx, $$, @$); } <text>
%destructor { } NUM
%parse-param { Context *ctx }
%param { int depth }
%%
list : WORD { $$ = $1; @$ = @1; }
     | list NUM { $$ = $1; (void)@-1; }
     ;
