// The grammar reader: scans the grammar file (input_file), copies the
// declarations' text, the %union body and the translated actions to the work
// files, and returns the packed grammar that every later phase reads, with
// the %ident lines and the options the grammar declares for the run.  The grammar stream is left at the start of
// the line after the second "%%", where the code generator goes on copying.
// A diagnostic that ends the run throws run_ended (error.h) out of reader;
// the read's working state is freed on the way.
#ifndef TARN_READER_H
#define TARN_READER_H

#include "grammar.h"
#include "skeleton.h"

Grammar reader();
// The same for a caller whose code file is open before the read
// (tarn-explain, the tests): the %ident lines are written to it at once.
Grammar reader(CodeWriter &code);

#endif
