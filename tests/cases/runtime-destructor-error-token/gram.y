%token ID
%destructor { } ID error
%%
list : | list ID | list error ;
