// The two input formats.  Each reader returns the top-level value in
// `result` (owned by `doc`) and true when the text had no error; each
// error is appended to `errors` as "name:line: message".
#ifndef SETTINGS_FORMATS_H
#define SETTINGS_FORMATS_H

#include <string>
#include <vector>

#include "value.h"

// Lines of "key = value" under "[section.sub]" headers, with # comments.
bool read_settings(const std::string &name, const std::string &text, Document &doc,
                   Value *&result, std::vector<std::string> &errors);

// One JSON value.
bool read_json(const std::string &name, const std::string &text, Document &doc,
               Value *&result, std::vector<std::string> &errors);

#endif
