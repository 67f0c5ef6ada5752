// The symbol table: one record per grammar symbol while a grammar is read,
// found by name through a hash table and kept in one list in order of
// creation.  The reader makes one table for each read, writes the records and
// packs them into the Grammar (grammar.h); the table owns its records and
// frees them when the read ends, so no later phase sees them.
#ifndef TARN_SYMTAB_H
#define TARN_SYMTAB_H

#include <deque>
#include <memory>
#include <vector>

#include "grammar.h"

enum { CLASS_UNKNOWN = 0, CLASS_TOKEN = 1, CLASS_NONTERMINAL = 2 };

// One grammar symbol while the grammar is read.  `class_` is the symbol
// class (the word itself is reserved in C++).
struct bucket {
    bucket *link = nullptr;  // the next record of its hash chain
    bucket *next = nullptr;  // the next record in creation order
    // The record's own copy of its name until the packing points it at the
    // grammar's name pool.
    const char *name = nullptr;
    // A tag's text is kept once by the reader, so equal tags are one pointer.
    const char *tag = nullptr;
    short value = -1;
    short index = 0;
    short prec = 0;
    char class_ = CLASS_UNKNOWN;
    char assoc = ASSOC_NONE;
    // Declared by %nterm: never a token.
    bool nterm = false;
    std::unique_ptr<char[]> own_name;
    // A string literal declared as another spelling of a named token
    // (%token NAME "alias") is a record of the chains only, never packed:
    // alias_of is the token it names, whose `alias` is the literal's name.
    bucket *alias_of = nullptr;
    const char *alias = nullptr;
};

// 31-fold hash of a name onto the table's chains.
int hash(const char *name);

class SymbolTable {
public:
    // The table starts with "error", a token numbered 1.
    SymbolTable();
    SymbolTable(const SymbolTable &) = delete;
    SymbolTable &operator=(const SymbolTable &) = delete;

    // A record of the table that neither the chains nor the list hold yet.
    bucket *make_bucket(const char *name);
    // The symbol of that name, made and put at the end of the list the first
    // time.
    bucket *lookup(const char *name);
    // The symbol of that name, or null; never creates one.
    bucket *find_symbol(const char *name) const;
    // A made record at the end of the list, where no lookup finds it: the
    // nonterminal of an embedded action.
    void append(bucket *bp);
    // A new record that lookups find but the list does not hold: an alias.
    bucket *make_alias(const char *name);

    // Every symbol of the list in creation order, linked through `next`.
    bucket *first_symbol = nullptr;
    bucket *last_symbol = nullptr;

private:
    std::vector<bucket *> chains;
    // A deque keeps every record where it was made.
    std::deque<bucket> records;
};

#endif
