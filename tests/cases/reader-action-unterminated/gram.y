%%
s : { x
  y
