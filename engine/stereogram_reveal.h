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

// Periods as grey levels 0..255, nearer (shorter) brighter; unknown pixels black.
// The grey palette to show them with is entry i = (i, i, i).
void periods_to_grey(const uint16_t* periods, long count, uint8_t* grey);
