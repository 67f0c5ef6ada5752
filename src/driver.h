// What the drivers of tarn (main.cpp) and tarn-explain (explain_main.cpp)
// share: the interrupt and out-of-space handlers, the naming and opening of
// the run's files (files.h), the check of the outputs, and the end of a run.
// Only the two programs' entry points and the tests call these.
#ifndef TARN_DRIVER_H
#define TARN_DRIVER_H

#include "grammar.h"

void set_signals();
// Ends the run as "out of space" when memory runs out: in operator new, and
// for a bad_alloc that nothing catches.
void set_space_handlers();
// Names and opens the grammar and the work files of a tarn run, before the
// grammar is read.
void open_input_files();
// Names and opens the output files as the settings ask, once the grammar's
// own declarations are in the settings: a grammar that ends in an error
// leaves no output file.
void open_output_files();
// Both, for a run whose settings are all known beforehand.
void open_files();
// Takes the options a grammar declares (%output, %file-prefix, %name-prefix,
// %debug, %verbose, %no-lines) into the settings, where the command line
// left them unset: -b wins over the file names, -p over the prefix.
void take_declared_options(const DeclaredOptions &options);
// Flushes every output stream and ends the run with "cannot write" when one of
// them failed; called before a successful end.
void check_output_files();
// Whether the report (-v) has a file of its own, which no other output file
// of the run shares under any name: only then may it be written beside the
// code, on a thread of its own.
bool report_file_apart();
// Runs the phases of one run: 0 when they finish, or the status of the
// diagnostic that ended them.
int run_phases(void (*phases)());
// Ends the process with status k, closing and removing the work files.
[[noreturn]] void done(int k);

#endif
