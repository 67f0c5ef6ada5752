%union { char *s; }
%token <s> ID
%destructor { free($$); } ID,
    expr
%%
list : | list ID ;
