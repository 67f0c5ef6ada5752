%token a /* never
closed
