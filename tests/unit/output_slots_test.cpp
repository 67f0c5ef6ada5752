// The packer's vector slots are 16-bit numbers: a parser with more slots
// than that ends with the table-size error instead of wrapping them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common.h"

namespace {

// Slots 0 .. n-1, all empty except the last, which holds one entry.
void set_slots(int n) {
    nvectors = n;
    tally = static_cast<short *>(allocate(n * sizeof(short)));
    width = static_cast<short *>(allocate(n * sizeof(short)));
    tally[n - 1] = 1;
    width[n - 1] = 1;
}

TEST(VectorSlots, MoreThan32767IsTheTableSizeError) {
    EXPECT_EXIT(
        {
            set_slots(32768);
            sort_actions();
        },
        testing::ExitedWithCode(2), "tarn: f - maximum table size exceeded");
}

TEST(VectorSlots, Exactly32767AreSorted) {
    set_slots(32767);
    sort_actions();
    ASSERT_EQ(nentries, 1);
    EXPECT_EQ(order[0], 32766);
    free(order);
    free(tally);
    free(width);
    order = tally = width = nullptr;
    nvectors = 0;
    nentries = 0;
}

}  // namespace
