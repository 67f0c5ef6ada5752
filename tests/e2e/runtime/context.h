// The state of one parse: its input, where the lexer stores token values,
// the running total and the parse to start on '!'.
#ifndef CONTEXT_H
#define CONTEXT_H
struct Context {
    const char *name;
    const char *p;
    int *value;
    int total;
    Context *peer;
    int (*parse_peer)(Context *);
};
#endif
