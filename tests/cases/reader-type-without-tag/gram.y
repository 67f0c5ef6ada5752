%type a
