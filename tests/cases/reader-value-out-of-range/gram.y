%token SMALL 32767
%token BIG 40000
