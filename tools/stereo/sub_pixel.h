// Periods between whole pixels. A smooth surface drawn at sub-pixel separations comes out of
// the pixel search as bands of whole periods, p beside p + 1, whose mix follows the surface's
// true separation; averaging over a small neighbourhood, only among periods within one of the
// pixel's own (so real steps of depth stay sharp), recovers it.
#pragma once
#include <cstdint>

enum { SUB_PIXEL_STEPS = 16, SUB_PIXEL_REACH_X = 8, SUB_PIXEL_REACH_Y = 2 };

// periods: width x height whole periods (0 unknown); fine: the same in 1/16 pixel (0 unknown).
// Rows from .. to-1 only, so that threads can share the picture.
void sub_pixel_periods(const uint16_t* periods, int width, int height, int from, int to, uint32_t* fine);

// Fine periods as grey levels, nearer brighter, unknown black; the rarest 1 in 4000 at either
// end are shown as the ends.
void fine_periods_to_grey(const uint32_t* fine, long count, uint8_t* grey, bool cross = false);  // cross: longer nearer
