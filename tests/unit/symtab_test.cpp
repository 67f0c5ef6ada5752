// The symbol table: the hash of a name, lookups that create each record
// once, the pre-entered "error" record and the creation-order list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "symtab.h"

namespace {

std::vector<std::string> list_names() {
    std::vector<std::string> names;
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) names.push_back(bp->name);
    return names;
}

TEST(Symtab, Hash) {
    const std::pair<const char *, int> cases[] = {
        {"a", 97}, {"ab", 33}, {"error", 520}, {"\x7f", 127}, {"'+'", (31 * (31 * 39 + 43) + 39) & 1023},
    };
    for (const auto &c : cases) EXPECT_EQ(hash(c.first), c.second) << c.first;
}

TEST(Symtab, ErrorIsPreEntered) {
    create_symbol_table();
    EXPECT_EQ(list_names(), std::vector<std::string>{"error"});
    bucket *e = lookup("error");
    EXPECT_EQ(e, first_symbol);
    EXPECT_EQ(e, last_symbol);
    EXPECT_EQ(e->class_, CLASS_TOKEN);
    EXPECT_EQ(e->index, 1);
    EXPECT_EQ(e->value, -1);
    EXPECT_EQ(e->prec, 0);
    EXPECT_EQ(e->tag, nullptr);
    EXPECT_EQ(list_names(), std::vector<std::string>{"error"});
}

TEST(Symtab, LookupCreatesOnceInOrder) {
    create_symbol_table();
    // "a" and "\x61" are one name; "A" differs only in case.
    bucket *a = lookup("a");
    bucket *A = lookup("A");
    bucket *x = lookup("ab");
    EXPECT_NE(a, A);
    EXPECT_EQ(lookup("a"), a);
    EXPECT_EQ(lookup("\x61"), a);
    EXPECT_EQ(lookup("ab"), x);
    EXPECT_EQ(a->class_, CLASS_UNKNOWN);
    EXPECT_EQ(a->value, -1);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(a->assoc, ASSOC_NONE);
    // "!" (33) and "ab" hash alike: both stay reachable in one chain.
    ASSERT_EQ(hash("!"), hash("ab"));
    bucket *bang = lookup("!");
    EXPECT_NE(bang, x);
    EXPECT_EQ(lookup("ab"), x);
    EXPECT_EQ(lookup("!"), bang);
    EXPECT_EQ(x->link, bang);
    EXPECT_EQ(list_names(), (std::vector<std::string>{"error", "a", "A", "ab", "!"}));
    EXPECT_EQ(last_symbol, bang);
    free_symbol_table();
    EXPECT_EQ(symbol_table, nullptr);
}

TEST(Symtab, MadeRecordIsNotEntered) {
    create_symbol_table();
    bucket *g = make_bucket("$$1");
    EXPECT_STREQ(g->name, "$$1");
    EXPECT_EQ(g->next, nullptr);
    EXPECT_EQ(g->link, nullptr);
    EXPECT_EQ(list_names(), std::vector<std::string>{"error"});
    bucket *looked = lookup("$$1");
    EXPECT_NE(looked, g);
    free(g->name);
    free(g);
}

}  // namespace
