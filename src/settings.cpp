// The settings of one run, as the driver leaves them before the first phase.
#include "settings.h"

const char *myname = "tarn";
const char *file_prefix = "y";
const char *symbol_prefix = nullptr;
const char *input_file_name = "";
char dflag, lflag, rflag, tflag, vflag;
char bflag;
const char *output_name = nullptr;
const char *header_name = nullptr;
