%%
s : a ? b ;
