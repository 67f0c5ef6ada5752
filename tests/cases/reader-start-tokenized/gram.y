%start s
%left s
