%token a
	È %x
