%%
s : a %precx b ;
