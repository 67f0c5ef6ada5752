// The LR(1) check of the explainer (note [merge check] in explain_lr1.cpp):
// whether the canonical LR(1) automaton has a conflict that the LALR(1)
// automaton has, or whether merging states made it.  It reads the
// state-item graph only; the writing of the blocks (explain.cpp) turns its
// answer into a verdict.
#ifndef TARN_EXPLAIN_LR1_H
#define TARN_EXPLAIN_LR1_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "explain_graph.h"

namespace explain {

enum Lr1 { LR1_CONFLICT, LR1_MERGED, LR1_ABSENT, LR1_UNKNOWN };

// For the conflict on token t in state s between the reduce item `red` and
// `others` (the other reduce item when `rr`, else the shift items):
// LR1_CONFLICT when some canonical state has the conflict; LR1_MERGED when
// none does but each of the two items has its part of it in some state
// (the conflict comes from merging them); LR1_ABSENT when one of the two
// never has it; LR1_UNKNOWN when the bounds stopped the check.
Lr1 lr1_conflict(const StateItems &sg, int s, int t, const std::vector<int32_t> &others, bool rr, int32_t red,
                 size_t limit, Clock::time_point deadline);

}  // namespace explain

#endif
