%define lr.default-reduction most
%token ID
%nonassoc '<'
%left '+'
%left '*'
%%
list : | list s ;
s : e ';' | error ';' ;
e : e '<' e
  | e '+' e
  | e '*' e
  | '(' e ')'
  | ID
  ;
