%start g
%%
s : ;
