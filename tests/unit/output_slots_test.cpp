// A parser with more than 16383 states has more vector slots than a 16-bit
// number holds; the packing order must keep them whole.
#include <gtest/gtest.h>

#include "table_packer.h"

namespace {

TEST(VectorSlots, NumbersBeyond16BitsAreKept) {
    // Slots 0 .. n-1, all empty except the last, which holds one entry.
    const int n = 65536 + 40000;
    TablePacker p(0, n);
    ASSERT_EQ(p.nvectors, n);
    p.tally[n - 1] = 1;
    p.width[n - 1] = 1;
    p.sort_actions();
    ASSERT_EQ(p.nentries, 1);
    EXPECT_EQ(p.order[0], 65536 + 39999);
}

}  // namespace
