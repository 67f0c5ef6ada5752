
%{
int x;
