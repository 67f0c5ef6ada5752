%type <x
  y> a
