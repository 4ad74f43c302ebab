// The last pass of a reveal, for pictures whose copies are exact: each row's periods settled
// against the row's own copies, the pixels a change of depth leaves, and the rows beside it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/stereogram_reveal.h"

enum { REVEAL_SETTLE_SWEEPS = 3, REVEAL_SETTLE_MARK = 32 };

// Whether the plan's picture is one the pass is for (copies exact, colours in classes).
bool reveal_settles(const RevealPlan& plan);

// What each row's last settling found, so that settling a row again redoes only the columns from
// a little before where it or the rows beside it first changed since (the result the same as
// without). Made by reveal_settle_memory for one picture and one run of sweeps; 0: no memory.
struct RevealSettleMemory {
    std::vector<int> first_changed;  // per row: the first column its last settling changed (width: none)
    std::vector<uint8_t> settled;  // per row: settled once, so path and marks hold
    std::unique_ptr<uint16_t[]> path;  // per row: the cheapest path its last settling found, before slivers and unknowns
    // Per row: the path costs after every REVEAL_SETTLE_MARK columns, and where each mark begins.
    std::vector<std::vector<uint32_t>> marks, mark_at;
};
int reveal_settle_memory(int width, int height, RevealSettleMemory* memory);

// Rows from .. to-1 of the given parity (y % 2), each settled in place. A row reads the rows
// above and below it as they stand, so one parity's rows may be shared among threads while the
// other's wait; a sweep is parity 0, then 1. changed: a flag for every row of the picture,
// all set before the first sweep; a row whose flag and whose neighbours' flags are clear is
// passed over, and each row settled leaves its flag telling whether it changed. memory: none, or
// made for the picture before the first sweep. 0: no memory.
int reveal_settle_rows(const RevealPlan& plan, const uint8_t* pixels, int parity, int from, int to,
                       uint16_t* periods, uint8_t* changed, RevealSettleMemory* memory = nullptr);
