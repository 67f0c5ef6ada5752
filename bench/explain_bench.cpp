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

#include "args.h"
#include "driver.h"
#include "explain.h"
#include "files.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "skeleton.h"

namespace {

long peak_kb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

explain_options opts;

// The phases, as tarn-explain runs them; run_phases takes a plain function.
void timed_run() {
    open_files();
    CodeWriter code{code_file, output_file};
    auto t0 = std::chrono::steady_clock::now();
    const Grammar grammar = reader(code);
    const Automaton automaton = lr0(grammar);
    const Lookaheads lookaheads = lalr(grammar, automaton);
    const Actions actions = make_parser(grammar, automaton, lookaheads);
    double built = since(t0);
    long before = peak_kb();
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    auto t1 = std::chrono::steady_clock::now();
    explain_conflicts(out, opts, grammar, automaton, lookaheads, actions);
    double explained = since(t1);
    fclose(out);
    const char *summary = strstr(text, "summary: ");
    int states_with = 0;
    for (int s = 0; s < automaton.nstates; s++)
        if (actions.SRconflicts[s] + actions.RRconflicts[s] > 0) states_with++;
    printf("states %d, rules %d, conflicts %d s/r + %d r/r in %d states\n", automaton.nstates,
           grammar.nrules - 2, actions.SRtotal, actions.RRtotal, states_with);
    printf("automaton %.2f s, explanation %.2f s (budget %.0f s)\n", built, explained,
           opts.total_secs);
    printf("peak memory %.1f MB before the explanation, %.1f MB after\n", before / 1024.0,
           peak_kb() / 1024.0);
    printf("%s", summary != nullptr ? summary : "no summary line\n");
    // A block stands for as many conflicts as its first line names tokens
    // (", " between two of them), so that the counts are of conflicts.
    std::map<std::string, int> verdicts;
    for (const char *p = text; (p = strstr(p, "\n  verdict: ")) != nullptr;) {
        const char *head = p;
        while (head > text && head[-1] != '\n') head--;
        const std::string first(head, p);
        const size_t from = first.find(" conflict on "), to = first.rfind(" (");
        int tokens = 1;
        for (size_t at = from; at != std::string::npos && (at = first.find(", ", at + 1)) < to;) tokens++;
        p += strlen("\n  verdict: ");
        const char *end = strchr(p, '\n');
        verdicts[std::string(p, end != nullptr ? end : p + strlen(p))] += tokens;
    }
    for (const auto &v : verdicts) printf("%6d  %s\n", v.second, v.first.c_str());
    free(text);
}

}  // namespace

int main(int argc, char **argv) {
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
    set_space_handlers();
    getargs(2, args);
    done(run_phases(timed_run));
}
