%union { char *s; }
%token <s> ID
%type <s> list
%destructor { free($$); } list
%destructor { free($$); } ID 'x' list
%%
list : ID | list 'x' ID ;
