%token a
%%
a : ;
