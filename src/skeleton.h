// The fixed text of the generated parser, in sections that output writes in
// one fixed order.  Read-only data; write_section keeps outline counting.
#ifndef TARN_SKELETON_H
#define TARN_SKELETON_H

extern const char *const banner[];
extern const char *const tables[];
extern const char *const header[];
extern const char *const body[];
extern const char *const trailer[];
// Written only with %locations, before the header section.
extern const char *const location_defaults[];

void write_section(const char *const section[]);
// One line of a section, counted in outline like the lines write_section writes.
void write_section_line(const char *text);

#endif
