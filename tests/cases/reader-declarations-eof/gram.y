%token a
