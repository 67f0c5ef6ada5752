%token NUM PLUS
%%
expr : expr PLUS expr
     | NUM
     ;
