%{
#include <stdio.h>
%}
%token NUM PLUS
%left PLUS
%%
expr : expr PLUS expr { $$ = $1 + $3; }
     | NUM
     ;
%%
int yylex();
