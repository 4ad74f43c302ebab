// The last pass of a reveal, for pictures whose copies are exact: each row's periods settled
// against the row's own copies, the pixels a change of depth leaves, and the rows beside it.
#pragma once
#include <cstdint>

#include "engine/stereogram_reveal.h"

enum { REVEAL_SETTLE_SWEEPS = 3 };

// Whether the plan's picture is one the pass is for (copies exact, colours in classes).
bool reveal_settles(const RevealPlan& plan);

// Rows from .. to-1 of the given parity (y % 2), each settled in place. A row reads the rows
// above and below it as they stand, so one parity's rows may be shared among threads while the
// other's wait; a sweep is parity 0, then 1. changed: a flag for every row of the picture,
// all set before the first sweep; a row whose flag and whose neighbours' flags are clear is
// passed over, and each row settled leaves its flag telling whether it changed. 0: no memory.
int reveal_settle_rows(const RevealPlan& plan, const uint8_t* pixels, int parity, int from, int to,
                       uint16_t* periods, uint8_t* changed);
