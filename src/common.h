// What every module of tarn shares: the assertion macro and the zero-filled
// allocator.  Both are defined with the diagnostics (error.cpp), which report
// a broken invariant and an exhausted heap.
#ifndef TARN_COMMON_H
#define TARN_COMMON_H

#include <cstddef>

// An internal invariant that no input can break.  It stays in release builds
// and prints the failed condition before aborting.
#define TARN_ASSERT(cond) \
    ((cond) ? (void)0 : tarn_assert_failed(#cond, __FILE__, __LINE__))
[[noreturn]] void tarn_assert_failed(const char *cond, const char *file, int line);

// n bytes of zero-filled memory, nothing for n == 0; never fails (out of
// space ends the run).
void *allocate(size_t n);

#endif
