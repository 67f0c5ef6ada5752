%token 'ab
