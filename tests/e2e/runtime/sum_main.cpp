// Parse A hands over to parse B in its middle, and B to C: while C runs, the
// parsers of A and B are both halfway through their input.  PARSE_A parses
// A and C, PARSE_B parses B; they are the same parser or parsers of two
// prefixes.
#include <stdio.h>

#include "context.h"

int PARSE_A(Context *ctx);
int PARSE_B(Context *ctx);

int main() {
    Context c = {"C", "100", nullptr, 0, nullptr, nullptr};
    Context b = {"B", "10 ! 20 + 30", nullptr, 0, &c, PARSE_A};
    Context a = {"A", "1 2 ! 3", nullptr, 0, &b, PARSE_B};
    printf("A returns %d\n", PARSE_A(&a));
    return 0;
}
