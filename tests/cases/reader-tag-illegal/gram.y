%type <1x> a
