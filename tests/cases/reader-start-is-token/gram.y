%token s
%start s
