// Recovering the hidden depth of an autostereogram from the horizontal repeat of its pixels.
#pragma once
#include <cstdint>

#include "display/screen.h"

enum { REVEAL_MIN_PERIOD = 56, REVEAL_MAX_PERIOD = 120, REVEAL_MAX_CANDIDATES = 1024 };

struct RevealOptions {
    int min_period = REVEAL_MIN_PERIOD;
    int max_period = REVEAL_MAX_PERIOD;
    int colour_tolerance = 24;  // largest |dr| + |dg| + |db| still taken as the same colour
};

// For every pixel of a width x height picture (palette indices, top row first) the period its
// row repeats with there, or 0 where none was found. The periods must lie below the width, at
// most REVEAL_MAX_CANDIDATES of them. 1 ok, 0 for a bad size or range, or no memory.
int reveal_periods(const uint8_t* pixels, int width, int height, const Palette& palette,
                   const RevealOptions& options, uint16_t* periods);

// The same search in parts, for callers that share the rows out among threads: a plan made
// once from the whole picture; bands of rows searched in any order, each call on its own
// (rows from .. to-1 of the picture's periods); then the pass across rows, once all are done.
struct RevealThresholds {
    int strong, weak;  // run lengths that chance reaches about once in a million, a thousand columns
    int bridge;        // matches in a row needed on each side of a bridged column
    int reach;         // rows above and below that must match as well (pictures of few colours)
};
struct RevealPlan {
    RevealOptions options;
    int width = 0, height = 0, candidates = 0;
    RevealThresholds thresholds{};
    uint8_t same[256 * 256];  // whether two palette entries count as one colour
    uint8_t colour_class[256];
    bool classes_exact = false;  // same[a][b] exactly when a and b are of one class
};
int reveal_plan(const uint8_t* pixels, int width, int height, const Palette& palette, const RevealOptions& options,
                RevealPlan* plan);                                                   // 1, or 0 as above
int reveal_rows(const RevealPlan& plan, const uint8_t* pixels, int from, int to, uint16_t* periods);  // 0: no memory
int reveal_across_rows(int width, int height, uint16_t* periods);                   // 0: no memory

// Periods as grey levels 0..255, nearer (shorter) brighter; unknown pixels black.
// The grey palette to show them with is entry i = (i, i, i).
void periods_to_grey(const uint16_t* periods, long count, uint8_t* grey);
