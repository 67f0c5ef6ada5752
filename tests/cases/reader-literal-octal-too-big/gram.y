%token a '\400'
