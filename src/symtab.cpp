// The symbol table: every grammar symbol as a `bucket`, found by name through
// 1024 hash chains and kept in one list in order of creation, which is the
// order in which the packing numbers tokens and nonterminals.
#include <cstring>

#include "symtab.h"
#include "error.h"

enum { TABLE_SIZE = 1024 };

// Symbol numbers are 16-bit: with "$end" and "$accept" added by the packing,
// at most 32765 records can be numbered.  Refusing more here also keeps the
// fixed-size chains short.
enum { MAXBUCKETS = 32767 - 2 };

int hash(const char *name) {
    TARN_ASSERT(name != nullptr && *name != '\0');
    const unsigned char *s = reinterpret_cast<const unsigned char *>(name);
    int k = *s++;
    for (; *s; ++s) k = (31 * k + *s) & (TABLE_SIZE - 1);
    return k;
}

SymbolTable::SymbolTable() : chains(TABLE_SIZE, nullptr) {
    bucket *bp = make_bucket("error");
    bp->index = 1;
    bp->class_ = CLASS_TOKEN;
    chains[hash(bp->name)] = bp;
    first_symbol = bp;
    last_symbol = bp;
}

bucket *SymbolTable::make_bucket(const char *name) {
    TARN_ASSERT(name != nullptr);
    if (records.size() >= MAXBUCKETS) fatal("too many symbols");
    records.emplace_back();
    bucket *bp = &records.back();
    size_t len = strlen(name) + 1;
    bp->own_name.reset(new char[len]);
    memcpy(bp->own_name.get(), name, len);
    bp->name = bp->own_name.get();
    return bp;
}

bucket *SymbolTable::lookup(const char *name) {
    bucket **link = &chains[hash(name)];
    for (bucket *bp = *link; bp != nullptr; bp = *link) {
        if (strcmp(name, bp->name) == 0) return bp;
        link = &bp->link;
    }
    bucket *bp = make_bucket(name);
    *link = bp;
    append(bp);
    return bp;
}

bucket *SymbolTable::find_symbol(const char *name) const {
    for (bucket *bp = chains[hash(name)]; bp != nullptr; bp = bp->link)
        if (strcmp(name, bp->name) == 0) return bp;
    return nullptr;
}

bucket *SymbolTable::make_alias(const char *name) {
    TARN_ASSERT(find_symbol(name) == nullptr);
    bucket *bp = make_bucket(name);
    bucket **link = &chains[hash(name)];
    while (*link != nullptr) link = &(*link)->link;
    *link = bp;
    return bp;
}

void SymbolTable::append(bucket *bp) {
    last_symbol->next = bp;
    last_symbol = bp;
}
