%start 'a'
