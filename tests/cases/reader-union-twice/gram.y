%union { int i; }
%union { int i; }
