%token NUM PLUS
%left PLUS
%%
expr : expr PLUS expr
     | NUM
     ;
