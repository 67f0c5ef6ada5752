%token ID
%destructor { release($$, $1); } ID
%%
list : | list ID ;
