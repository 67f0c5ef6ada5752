%%
s t
