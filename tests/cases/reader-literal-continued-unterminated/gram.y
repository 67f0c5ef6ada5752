%token "ab\
cd
