%token a
  +
