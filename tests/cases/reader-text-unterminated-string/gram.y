%{
  char *s = "abc
%}
