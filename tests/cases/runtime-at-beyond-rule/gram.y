%locations
%token A B
%%
s : A { first = @1; after = @2; } B { whole = @$; } ;
