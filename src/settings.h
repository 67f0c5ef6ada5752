// The settings of one run: the program's name and what the command line
// chose.  The driver (tarn's main, or tarn-explain's) sets them once before
// the first phase; every other module only reads them.  They are the one
// state every phase shares, so they live in one place instead of travelling
// through every call.
#ifndef TARN_SETTINGS_H
#define TARN_SETTINGS_H

extern const char *myname;
extern const char *file_prefix;
// Null until the code generator settles on the default "yy".
extern const char *symbol_prefix;
extern const char *input_file_name;
extern char dflag, lflag, rflag, tflag, vflag;
// Whether -b was given: the grammar's own file names then do not count.
extern char bflag;
// The table file's and the header's names that the grammar declares
// (%output, %defines "FILE"); null: made from file_prefix.
extern const char *output_name;
extern const char *header_name;

#endif
