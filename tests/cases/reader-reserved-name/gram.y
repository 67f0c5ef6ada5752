%token a $$1
