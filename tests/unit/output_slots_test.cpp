// A parser with more than 16383 states has more vector slots than a 16-bit
// number holds; the packing order must keep them whole.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mkpar.h"
#include "output.h"
#include "reader.h"

namespace {

// Slots 0 .. n-1, all empty except the last, which holds one entry.
void set_slots(int n) {
    nvectors = n;
    tally = static_cast<short *>(allocate(n * sizeof(short)));
    width = static_cast<int *>(allocate(n * sizeof(int)));
    tally[n - 1] = 1;
    width[n - 1] = 1;
}

TEST(VectorSlots, NumbersBeyond16BitsAreKept) {
    set_slots(65536 + 40000);
    sort_actions();
    ASSERT_EQ(nentries, 1);
    EXPECT_EQ(order[0], 65536 + 39999);
    free(order);
    free(tally);
    free(width);
    order = nullptr;
    tally = nullptr;
    width = nullptr;
    nvectors = 0;
    nentries = 0;
}

}  // namespace
