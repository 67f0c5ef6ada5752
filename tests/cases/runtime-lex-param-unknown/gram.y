%parse-param { Context *ctx }
%lex-param { Lexer *lexer }
%param { int depth }
%%
s : ;
