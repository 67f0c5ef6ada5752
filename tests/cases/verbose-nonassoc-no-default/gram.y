%token ID
%nonassoc '<'
%%
e : e '<' e
  | ID
  ;
