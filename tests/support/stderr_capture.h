// Runs a piece of the tool in the test's own process with its standard error
// captured, catching the run_ended that an error or fatal diagnostic throws;
// read by the unit tests of the phases, the diagnostics and the driver.
#ifndef TARN_STDERR_CAPTURE_H
#define TARN_STDERR_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "error.h"

namespace tarn_test {

struct Captured {
    bool ended = false;  // fn threw run_ended
    int status = 0;      // its status; 0 when fn returned
    std::string err;     // what was written to standard error meanwhile
};

// Standard error goes to an unnamed temporary file while `fn` runs, so that
// nothing is left to clean up; any exception other than run_ended passes on.
inline Captured capture(const std::function<void()> &fn) {
    Captured c;
    fflush(stderr);
    FILE *f = tmpfile();
    int saved = dup(2);
    if (f == nullptr || saved < 0) {
        if (f != nullptr) fclose(f);
        if (saved >= 0) close(saved);
        throw std::runtime_error("cannot redirect standard error");
    }
    dup2(fileno(f), 2);
    auto restore = [&] {
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
    };
    try {
        fn();
    } catch (const run_ended &e) {
        c.ended = true;
        c.status = e.status;
    } catch (...) {
        restore();
        fclose(f);
        throw;
    }
    restore();
    rewind(f);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) c.err.append(buf, n);
    fclose(f);
    return c;
}

}  // namespace tarn_test

#endif
