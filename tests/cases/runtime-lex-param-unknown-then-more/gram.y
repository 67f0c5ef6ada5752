%union { char *s; }
%token <s> ID
%param { int depth }
%lex-param { Lexer *lexer }
%lex-param { depth }
%destructor { free($$); } ID
%destructor { free($$); } <*>
%%
list : ID ;
