%token a
  %union {
 int i;
