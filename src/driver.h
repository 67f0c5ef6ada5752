// What the drivers of tarn (main.cpp) and tarn-explain (explain_main.cpp)
// share: the interrupt and out-of-space handlers, the naming and opening of
// the run's files (files.h), the check of the outputs, and the end of a run.
// Only the two programs' entry points and the tests call these.
#ifndef TARN_DRIVER_H
#define TARN_DRIVER_H

void set_signals();
// Ends the run as "out of space" when memory runs out: in operator new, and
// for a bad_alloc that nothing catches.
void set_space_handlers();
// Names and opens the grammar, the work files and the output files of a
// tarn run, as the settings ask.
void open_files();
// Flushes every output stream and ends the run with "cannot write" when one of
// them failed; called before a successful end.
void check_output_files();
// Runs the phases of one run: 0 when they finish, or the status of the
// diagnostic that ended them.
int run_phases(void (*phases)());
// Ends the process with status k, closing and removing the work files.
[[noreturn]] void done(int k);

#endif
