%token ID
%destructor { } <>
%destructor { } <*> <>
%%
list : | list ID ;
