%token <a> X 1
%type <b> X
%left Y
%right Y
%token X 2
%start s
%start t
%%
t : X Y ;
