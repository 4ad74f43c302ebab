// Revealing a stereogram's depth on several cores, and the grey picture vantatool shows it as.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stereogram_reveal.h"
#include "tools/stereo/picture_files.h"

// As reveal_periods, with the rows shared among `threads` threads (0: every core); the same
// periods, whatever the number of threads. 1 ok, 0 for a bad size or range, or no memory.
int reveal_periods_threaded(const uint8_t* pixels, int width, int height, const Palette& palette,
                            const RevealOptions& options, int threads, uint16_t* periods,
                            RevealPlan* plan_out = nullptr);  // the plan as searched, when asked for

// Whole periods, then (with sub_pixel) periods between pixels (1/16 pixel, sub_pixel.h).
int reveal_fine_threaded(const IndexedPicture& picture, const RevealOptions& options, int threads,
                         std::vector<uint32_t>* fine, RevealPlan* plan_out = nullptr);

// The picture's depth as grey levels, nearer brighter, unknown black (grey palette i = i, i, i);
// with sub_pixel, from periods between pixels. Cross-eyed pictures (given or found) the right way round.
int reveal_to_grey(const IndexedPicture& picture, const RevealOptions& options, bool sub_pixel, int threads,
                   std::vector<uint8_t>* grey, RevealPlan* plan_out = nullptr);
