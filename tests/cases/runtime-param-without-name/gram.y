%parse-param { 42 }
%%
s : ;
