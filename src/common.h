// What every module of tarn shares: the assertion macro, the settings from
// the command line, the file names and streams, the allocator and the exit
// routine.  Everything here is owned by main (and error for the assertion
// routine); the other modules only read the settings and write the streams.
#ifndef TARN_COMMON_H
#define TARN_COMMON_H

#include <cstddef>
#include <cstdio>

// An internal invariant that no input can break.  It stays in release builds
// and prints the failed condition before aborting.
#define TARN_ASSERT(cond) \
    ((cond) ? (void)0 : tarn_assert_failed(#cond, __FILE__, __LINE__))
[[noreturn]] void tarn_assert_failed(const char *cond, const char *file, int line);

// Settings from the command line.
extern const char *myname;
extern const char *file_prefix;
extern const char *symbol_prefix;
extern const char *input_file_name;
extern char dflag, lflag, rflag, tflag, vflag;

// File names and streams.  Without -r, code_file is output_file and
// code_file_name is output_file_name.
extern char *action_file_name;
extern char *text_file_name;
extern char *union_file_name;
extern char *output_file_name;
extern char *code_file_name;
extern char *defines_file_name;
extern char *verbose_file_name;

extern FILE *input_file;
extern FILE *action_file;
extern FILE *text_file;
extern FILE *union_file;
extern FILE *output_file;
extern FILE *code_file;
extern FILE *defines_file;
extern FILE *verbose_file;

// Ends the run with status k, closing and removing the work files.
[[noreturn]] void done(int k);
// Ends the run at a broken internal invariant: removes the work files and
// aborts, leaving a core for the developer.
[[noreturn]] void abort_run();
// n bytes of zero-filled memory, nothing for n == 0; never fails (out of
// space ends the run).
void *allocate(size_t n);

#endif
