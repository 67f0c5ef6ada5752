// Benchmark driver for the conflict explainer.
//
//   explain_bench [-n steps] [-t secs] [-T secs] GRAMMAR
//
// Runs the reader, the automaton, the parse actions and the explainer on one
// grammar in this process (the explanation goes to /dev/null) and prints the
// automaton's size, the number of conflicts, the time of the automaton and of
// the explanation, the verdict counts (each reason apart) and the peak
// resident memory before and after the explanation.  Runs in the grammar's
// directory, which also holds the work files.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "explain.h"
#include "main.h"
#include "mkpar.h"
#include "reader.h"

namespace {

long peak_kb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char **argv) {
    explain_options opts;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (strcmp(argv[i], "-n") == 0)
            opts.steps = atol(argv[i + 1]);
        else if (strcmp(argv[i], "-t") == 0)
            opts.conflict_secs = atof(argv[i + 1]);
        else if (strcmp(argv[i], "-T") == 0)
            opts.total_secs = atof(argv[i + 1]);
        else
            break;
    }
    if (i + 1 != argc) {
        fprintf(stderr, "usage: explain_bench [-n steps] [-t secs] [-T secs] GRAMMAR\n");
        return 1;
    }
    char arg0[] = "tarn-explain";
    char *args[] = {arg0, argv[i], nullptr};
    getargs(2, args);
    open_files();
    auto t0 = std::chrono::steady_clock::now();
    reader();
    lr0();
    lalr();
    make_parser();
    double automaton = since(t0);
    long before = peak_kb();
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    auto t1 = std::chrono::steady_clock::now();
    explain_conflicts(out, opts);
    double explained = since(t1);
    fclose(out);
    const char *summary = strstr(text, "summary: ");
    int states_with = 0;
    for (int s = 0; s < nstates; s++)
        if (SRconflicts[s] + RRconflicts[s] > 0) states_with++;
    printf("states %d, rules %d, conflicts %d s/r + %d r/r in %d states\n", nstates, nrules - 2,
           SRtotal, RRtotal, states_with);
    printf("automaton %.2f s, explanation %.2f s (budget %.0f s)\n", automaton, explained,
           opts.total_secs);
    printf("peak memory %.1f MB before the explanation, %.1f MB after\n", before / 1024.0,
           peak_kb() / 1024.0);
    printf("%s", summary != nullptr ? summary : "no summary line\n");
    std::map<std::string, int> verdicts;
    for (const char *p = text; (p = strstr(p, "\n  verdict: ")) != nullptr;) {
        p += strlen("\n  verdict: ");
        const char *end = strchr(p, '\n');
        verdicts[std::string(p, end != nullptr ? end : p + strlen(p))]++;
    }
    for (const auto &v : verdicts) printf("%6d  %s\n", v.second, v.first.c_str());
    free(text);
    done(0);
}
