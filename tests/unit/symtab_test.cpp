// The symbol table: the hash of a name, lookups that create each record
// once, the pre-entered "error" record and the creation-order list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "symtab.h"

namespace {

std::vector<std::string> list_names(const SymbolTable &t) {
    std::vector<std::string> names;
    for (bucket *bp = t.first_symbol; bp != nullptr; bp = bp->next) names.push_back(bp->name);
    return names;
}

TEST(Symtab, Hash) {
    const std::pair<const char *, int> cases[] = {
        {"a", 97}, {"ab", 33}, {"error", 520}, {"\x7f", 127}, {"'+'", (31 * (31 * 39 + 43) + 39) & 1023},
    };
    for (const auto &c : cases) EXPECT_EQ(hash(c.first), c.second) << c.first;
}

TEST(Symtab, ErrorIsPreEntered) {
    SymbolTable t;
    EXPECT_EQ(list_names(t), std::vector<std::string>{"error"});
    bucket *e = t.lookup("error");
    EXPECT_EQ(e, t.first_symbol);
    EXPECT_EQ(e, t.last_symbol);
    EXPECT_EQ(e, t.find_symbol("error"));
    EXPECT_EQ(e->class_, CLASS_TOKEN);
    EXPECT_EQ(e->index, 1);
    EXPECT_EQ(e->value, -1);
    EXPECT_EQ(e->prec, 0);
    EXPECT_EQ(e->tag, nullptr);
    EXPECT_EQ(list_names(t), std::vector<std::string>{"error"});
}

TEST(Symtab, LookupCreatesOnceInOrder) {
    SymbolTable t;
    // "a" and "\x61" are one name; "A" differs only in case.
    bucket *a = t.lookup("a");
    bucket *A = t.lookup("A");
    bucket *x = t.lookup("ab");
    EXPECT_NE(a, A);
    EXPECT_EQ(t.lookup("a"), a);
    EXPECT_EQ(t.lookup("\x61"), a);
    EXPECT_EQ(t.lookup("ab"), x);
    EXPECT_EQ(a->class_, CLASS_UNKNOWN);
    EXPECT_EQ(a->value, -1);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->assoc, ASSOC_NONE);
    // "!" (33) and "ab" hash alike: both stay reachable in one chain.
    ASSERT_EQ(hash("!"), hash("ab"));
    bucket *bang = t.lookup("!");
    EXPECT_NE(bang, x);
    EXPECT_EQ(t.lookup("ab"), x);
    EXPECT_EQ(t.lookup("!"), bang);
    EXPECT_EQ(x->link, bang);
    EXPECT_EQ(t.find_symbol("!"), bang);
    EXPECT_EQ(list_names(t), (std::vector<std::string>{"error", "a", "A", "ab", "!"}));
    EXPECT_EQ(t.last_symbol, bang);
    // find_symbol never creates a record.
    EXPECT_EQ(t.find_symbol("b"), nullptr);
    EXPECT_EQ(list_names(t), (std::vector<std::string>{"error", "a", "A", "ab", "!"}));
}

TEST(Symtab, MadeRecordIsNotEntered) {
    SymbolTable t;
    bucket *g = t.make_bucket("$$1");
    EXPECT_STREQ(g->name, "$$1");
    EXPECT_EQ(g->next, nullptr);
    EXPECT_EQ(g->link, nullptr);
    EXPECT_EQ(list_names(t), std::vector<std::string>{"error"});
    // Appended to the list, it is still not found by name.
    t.append(g);
    EXPECT_EQ(list_names(t), (std::vector<std::string>{"error", "$$1"}));
    EXPECT_EQ(t.last_symbol, g);
    EXPECT_EQ(t.find_symbol("$$1"), nullptr);
    bucket *looked = t.lookup("$$1");
    EXPECT_NE(looked, g);
    EXPECT_EQ(list_names(t), (std::vector<std::string>{"error", "$$1", "$$1"}));
}

// Two tables are independent: a record made in one is unknown to the other.
TEST(Symtab, TablesAreIndependent) {
    SymbolTable one, two;
    bucket *a = one.lookup("a");
    EXPECT_EQ(two.find_symbol("a"), nullptr);
    EXPECT_NE(two.lookup("a"), a);
    EXPECT_EQ(one.lookup("a"), a);
}

}  // namespace
