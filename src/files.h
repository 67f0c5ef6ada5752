// The run's files: the names and streams of the grammar, the three work files
// and the output files, and how they are removed.  The driver names, opens and
// closes them; the reader writes the work files, the code generator reads them
// back and writes the outputs, the report writes the .output file.  The
// diagnostics remove the outputs of a run that must leave no parser behind.
// This module reports nothing itself, so that every module may use it.
#ifndef TARN_FILES_H
#define TARN_FILES_H

#include <csignal>
#include <cstdio>

// Without -r, code_file is output_file and code_file_name is output_file_name.
extern char *action_file_name;
extern char *text_file_name;
extern char *union_file_name;
extern char *output_file_name;
extern char *code_file_name;
extern char *defines_file_name;
extern char *verbose_file_name;

extern FILE *input_file;
extern FILE *action_file;
extern FILE *text_file;
extern FILE *union_file;
extern FILE *output_file;
extern FILE *code_file;
extern FILE *defines_file;
extern FILE *verbose_file;

// Set once a work file exists under its name, so that the interrupt handler,
// which may touch neither streams nor the heap, knows what to unlink.
extern volatile sig_atomic_t action_made, text_made, union_made;

// Closes and removes the work files that exist; the end of every run.
void remove_work_files();
// Only unlinks the work files, by the names fixed before they were made:
// async-signal-safe, for the interrupt handler and a failed assertion.
void unlink_work_files();
// Closes and removes the code file(s) and the header, so that a failed run
// leaves no parser behind; the report stays.  Nothing when they are not open.
void discard_output_files();

// The report is written over the file it replaces, from its start, and cut
// where it ends: emptying a large report when it is opened costs the kernel
// milliseconds, rewriting the pages it already holds costs nothing.  Set by the
// driver for a regular file that no other output shares, to its descriptor.
extern volatile sig_atomic_t report_in_place;
// Cuts the report file where the writing has reached; flush the stream first.
// Async-signal-safe, and does nothing when the report is not written in place.
// False when the file cannot be cut.
bool cut_report_file();

#endif
