// Runs the parsers of dialect_calc.y and dialect_tie.y on a table of inputs
// and prints each input's status and output, one line each.
#include <cstdio>
#include <string>

int parse_calc(const char *text, std::string *out);
int parse_tie(const char *text, std::string *out);

int main() {
    static const struct {
        int (*parse)(const char *, std::string *);
        const char *input;
    } runs[] = {
        {parse_calc, ""},        {parse_calc, "1 + 2*3"}, {parse_calc, "-2+3"},
        {parse_calc, "(1-2)-3"}, {parse_calc, "2 * -3"},  {parse_calc, "1 +"},
        {parse_tie, "a"},        {parse_tie, "a?a?a"},    {parse_tie, "a??"},
    };
    for (const auto &r : runs) {
        std::string out;
        int status = r.parse(r.input, &out);
        std::printf("[%s] %d %s\n", r.input, status, out.c_str());
    }
    return 0;
}
