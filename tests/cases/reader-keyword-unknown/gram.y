%token a
  %tokens b
