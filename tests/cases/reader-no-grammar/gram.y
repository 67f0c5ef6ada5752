%token a
%%
%%
