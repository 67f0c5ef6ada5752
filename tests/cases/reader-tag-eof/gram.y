%type <
