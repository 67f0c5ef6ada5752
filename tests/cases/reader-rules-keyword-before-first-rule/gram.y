%%
%token a
