%token <v> a
%token b
%%
s : a b { x = $2; } ;
