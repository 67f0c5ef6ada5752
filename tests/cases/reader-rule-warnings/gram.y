%token <v> NUM
%token PLUS
%left PLUS
%type <v> e
%%
s : e
  ;
e : NUM %prec PLUS %prec NUM
  | e PLUS NUM { $$ = $<v>4; }
  | UNDEF
  ;
