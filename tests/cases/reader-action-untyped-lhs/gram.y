%token <v> a
%%
s : a { $$ = 1; } ;
