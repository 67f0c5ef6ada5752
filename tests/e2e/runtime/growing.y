%{
/* Growing stacks: every token's value is a ledger object (or none, for the
   deepest inputs), the nesting ( e ) grows the stacks by shifts and the
   nesting [ e ], whose empty mark has a value, by gotos.  A token's
   location is its place in the input; the whole input's span is kept. */
#include <string>
#include "ledger.h"
%}
%code {
void yyerror(YYLTYPE where, const char *message);
int yylex();
extern int span_first, span_last;
extern bool bare;  // tokens and marks without values, for the deepest inputs
}
%define api.stack growing
%locations
%union { Obj *p; }
%token <p> A L R B
%type <p> e mark
%destructor { drop($$); } <p>
%%
s    : e                { drop($1); span_first = @1.first_column; span_last = @1.last_column; } ;
e    : A
     | L e R            { drop($1); drop($3); $$ = $2; }
     | B mark e R       { drop($1); drop($2); drop($4); $$ = $3; }
     ;
mark :                  { $$ = bare ? nullptr : make(0); } ;
%%
