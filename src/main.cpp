// tarn's entry point: the run is one pipeline of phases, each taking the
// values the earlier ones made and returning its own.
#include "args.h"
#include "driver.h"
#include "files.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "output.h"
#include "reader.h"
#include "settings.h"
#include "side_job.h"
#include "skeleton.h"
#include "tables.h"
#include "verbose.h"

// The fewest actions for which the report is written on a thread of its own:
// about a megabyte of report, a millisecond of writing.
static constexpr size_t report_thread_actions = 20000;

// Everything after the reading, from the grammar the reader returned.
static void generate(CodeWriter &code, const Grammar &grammar) {
    print_grammar(grammar);
    Lookaheads lookaheads;
    Actions actions;
    Kernels states;
    bool beside = false;
    {
        // The automaton ends here: nothing after the action lists reads it
        // but the report, which takes a copy of its kernels, and the table
        // packer's vectors take its memory.
        const Automaton automaton = lr0(grammar);
        lookaheads = lalr(grammar, automaton);
        actions = make_parser(grammar, automaton, lookaheads);
        if (vflag) {
            states = kernels(automaton);
            // A small report is written at once: a thread would cost more
            // than it saves.
            beside = actions.records.size() >= report_thread_actions && report_file_apart();
            if (!beside) verbose(grammar, states, lookaheads, actions);
        }
    }
    // A large grammar's report, on a thread of its own where no other output
    // shares its file, is written while the tables are packed and the code is
    // written; declared after what it reads, it ends first.
    SideJob report;
    if (beside) report.start([&] { verbose(grammar, states, lookaheads, actions); });
    check_expected_conflicts(grammar, actions);

    const Tables tables = pack_tables(grammar, lookaheads, actions);
    output(code, grammar, actions, tables);
    report.finish();
}

// The output files are opened once the grammar has been read: its own
// declarations may name them, and a grammar with an error leaves none.
static void run() {
    open_input_files();
    const Grammar grammar = reader();
    take_declared_options(grammar.options);
    open_output_files();
    CodeWriter code{code_file, output_file};
    output_top(code, grammar);
    generate(code, grammar);
    check_output_files();
}

int main(int argc, char **argv) {
    set_space_handlers();
    set_signals();
    getargs(argc, argv);
    done(run_phases(run));
}
