// A value type that keeps a book of its live objects by address: a second
// destruction, the destruction of an object never made, or a read of a dead
// one is counted as an error instead of corrupting the heap, and what is
// still live at the end of a parse was lost by the parser.  Move-only, as
// the values of an AST are.
#ifndef COUNTED_H
#define COUNTED_H

#include <set>

struct Counted {
    static std::set<const Counted *> &alive() {
        static std::set<const Counted *> book;
        return book;
    }
    static long &errors() {
        static long n = 0;
        return n;
    }
    static void check(const Counted *c) {
        if (alive().count(c) == 0) ++errors();
    }

    int value;
    Counted() : Counted(0) {}
    explicit Counted(int v) : value(v) { alive().insert(this); }
    Counted(Counted &&other) noexcept : value(other.value) {
        check(&other);
        alive().insert(this);
    }
    Counted &operator=(Counted &&other) noexcept {
        check(this);
        check(&other);
        value = other.value;
        return *this;
    }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;
    ~Counted() {
        if (alive().erase(this) == 0) ++errors();
    }
};

#endif
