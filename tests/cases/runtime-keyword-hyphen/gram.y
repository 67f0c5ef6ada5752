%token A
%parse-paramx { int a }
%%
s : A ;
