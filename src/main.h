// The driver: reads the command line into the settings of common.h, names and
// opens the grammar, the work files and the output files, and runs the phases
// one after another.  The streams it opens are written by reader, output and
// verbose; only main and done close them.
#ifndef TARN_MAIN_H
#define TARN_MAIN_H

#include "common.h"

void getargs(int argc, char **argv);
void set_signals();
// Ends the run as "out of space" when memory runs out: in operator new, and
// for a bad_alloc that nothing catches.
void set_space_handlers();
void open_files();
// Flushes every output stream and ends the run with "cannot write" when one of
// them failed; called before a successful end.
void check_output_files();
// Closes and removes the code file(s) and the header, so that a failed run
// leaves no parser behind; the report stays.  Nothing when they are not open.
void discard_output_files();

#endif
