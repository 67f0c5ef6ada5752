// tarn's command line: reads the options and the grammar's name into the
// settings (settings.h); --help and --version print and end the process
// here, a usage error ends it with status 1.  Called only by main.
#ifndef TARN_ARGS_H
#define TARN_ARGS_H

void getargs(int argc, char **argv);

#endif
