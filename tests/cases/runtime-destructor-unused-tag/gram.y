%union { char *s; int n; }
%token <s> ID
%destructor { free($$); } <s> < n >
%%
list : | list ID ;
