%token a
%%
s : a
  ;
a
  : s ;
