%%
s : a %prec { x } ;
