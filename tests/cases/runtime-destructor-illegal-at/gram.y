%locations
%token ID
%destructor { report(@$, @1); } ID
%%
list : | list ID ;
