%token ID
%%
list : | list ID { $$ = $2; last = @2; } ;
