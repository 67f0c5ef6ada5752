%{
/* Growing stacks: every token's value is a ledger object (or none, for the
   deepest inputs), the nesting ( e ) grows the stacks by shifts and the
   nesting [ e ], whose empty mark has a value, by gotos. */
#include <string>
#include "ledger.h"
void yyerror(const char *message);
int yylex();
extern bool bare;  // tokens and marks without values, for the deepest inputs
%}
%define api.stack growing
%union { Obj *p; }
%token <p> A L R B
%type <p> e mark
%destructor { drop($$); } <p>
%%
s    : e                { drop($1); } ;
e    : A
     | L e R            { drop($1); drop($3); $$ = $2; }
     | B mark e R       { drop($1); drop($2); drop($4); $$ = $3; }
     ;
mark :                  { $$ = bare ? nullptr : make(0); } ;
%%
