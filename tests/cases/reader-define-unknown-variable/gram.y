%define api.pure full
%token a
%%
s : a ;
