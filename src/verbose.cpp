#include "common.h"
// stub
void verbose() {}
