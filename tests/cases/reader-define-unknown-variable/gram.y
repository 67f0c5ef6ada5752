%define api.namespace {calc}
%token a
%%
s : a ;
