%token ID
%destructor {
    report(@$);
} ID
%%
list : | list ID ;
