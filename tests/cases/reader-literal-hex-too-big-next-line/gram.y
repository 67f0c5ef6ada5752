%token "a\
\x100"
