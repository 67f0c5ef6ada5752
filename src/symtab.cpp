#include "common.h"
// stub: replaced by the symbol table module
bucket **symbol_table; bucket *first_symbol; bucket *last_symbol;
int hash(const char *) { return 0; }
bucket *make_bucket(const char *) { return nullptr; }
bucket *lookup(const char *) { return nullptr; }
void create_symbol_table() {}
void free_symbol_table() {}
void free_symbols() {}
