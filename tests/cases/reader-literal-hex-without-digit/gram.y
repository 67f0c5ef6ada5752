%token '\x'
