// The symbol table: one record per grammar symbol while the grammar is read,
// found by name through a hash table.  Owned and written by symtab and
// reader; reader packs the records into the numbered arrays of reader.h and
// releases them before it returns, so no later phase sees them.
#ifndef TARN_SYMTAB_H
#define TARN_SYMTAB_H

#include "common.h"

enum { CLASS_UNKNOWN = 0, CLASS_TOKEN = 1, CLASS_NONTERMINAL = 2 };
enum { ASSOC_NONE = 0, ASSOC_LEFT = 1, ASSOC_RIGHT = 2, ASSOC_NONASSOC = 3 };

// One grammar symbol while the grammar is read.  `class_` is the symbol
// class (the word itself is reserved in C++).
struct bucket {
    bucket *link;
    bucket *next;
    char *name;
    char *tag;
    short value;
    short index;
    short prec;
    char class_;
    char assoc;
};

extern bucket **symbol_table;
// Every symbol in creation order, linked through `next`.
extern bucket *first_symbol;
extern bucket *last_symbol;

int hash(const char *name);
bucket *make_bucket(const char *name);
bucket *lookup(const char *name);
// The symbol of that name, or null; never creates one.
bucket *find_symbol(const char *name);
void create_symbol_table();
void free_symbol_table();
void free_symbols();

#endif
