// The run's file names and streams, and their removal.
#include "files.h"

#include <unistd.h>

char *action_file_name;
char *text_file_name;
char *union_file_name;
char *output_file_name;
char *code_file_name;
char *defines_file_name;
char *verbose_file_name;

FILE *input_file;
FILE *action_file;
FILE *text_file;
FILE *union_file;
FILE *output_file;
FILE *code_file;
FILE *defines_file;
FILE *verbose_file;

volatile sig_atomic_t action_made, text_made, union_made;

// Stream and flag are tested apart, since a file can outlast its stream; both are reset through
// the references, so a second call does nothing.
static void remove_work_file(FILE *&stream, const char *name, volatile sig_atomic_t &made) {
    if (stream != nullptr) {
        fclose(stream);
        stream = nullptr;
    }
    if (made) {
        unlink(name);
        // Cleared only after the unlink: an interrupt in between merely unlinks a missing name,
        // while the reverse order could leave the file behind.
        made = 0;
    }
}

void remove_work_files() {
    remove_work_file(action_file, action_file_name, action_made);
    remove_work_file(text_file, text_file_name, text_made);
    remove_work_file(union_file, union_file_name, union_made);
}

void unlink_work_files() {
    if (action_made) unlink(action_file_name);
    if (text_made) unlink(text_file_name);
    if (union_made) unlink(union_file_name);
}

static void discard(FILE *&stream, const char *name) {
    if (stream == nullptr) return;
    fclose(stream);
    stream = nullptr;
    remove(name);
}

// Negative means not in place; 0 is a valid descriptor.
volatile sig_atomic_t report_in_place = -1;

bool cut_report_file() {
    int fd = report_in_place;
    if (fd < 0) return true;
    // Moves nothing, only asks for the offset: with 4000 bytes written over an old 9000, the cut
    // drops the last 5000.
    off_t end = lseek(fd, 0, SEEK_CUR);
    return end >= 0 && ftruncate(fd, end) == 0;
}

void discard_output_files() {
    // When both names share one stream, it must be closed only once, through output_file below.
    if (code_file != output_file) discard(code_file, code_file_name);
    code_file = nullptr;
    discard(output_file, output_file_name);
    discard(defines_file, defines_file_name);
}
