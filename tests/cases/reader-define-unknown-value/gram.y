%token a
%define lr.default-reduction {fastest}
%%
s : a ;
