%token <v> a
%%
s : a { x = $-1; } ;
