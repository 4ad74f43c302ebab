// Recovering the hidden depth of an autostereogram from the horizontal repeat of its pixels.
#pragma once
#include <cstdint>

#include "display/screen.h"

enum {
    REVEAL_MIN_PERIOD = 56, REVEAL_MAX_PERIOD = 120,  // the range once used when none was given
    REVEAL_MAX_CANDIDATES = 1024,
    REVEAL_LOWEST_PERIOD = 20,  // the shortest repeat the picture's own range is looked for from
    REVEAL_FOUND = 0,           // a period or a way of viewing the picture finds for itself
    REVEAL_DOT_COLOURS = 4,
};

struct RevealOptions {
    int min_period = REVEAL_FOUND;  // the range of repeats searched; REVEAL_FOUND: from the picture
    int max_period = REVEAL_FOUND;
    int colour_tolerance = 24;  // largest |dr| + |dg| + |db| still taken as the same colour
    int cross = -1;             // 1 cross-eyed, 0 wall-eyed, -1 decided from the picture
};

// What the picture says of itself, before its rows are searched: the repeats that cover a
// share of it at their own period (not as a multiple of a shorter one), the range searched,
// and which way it is made to be viewed.
struct RevealRange {
    int shortest = 0, longest = 0;  // the repeats of the scene; 0 when none was found
    int shortest_shown = 0, longest_shown = 0;  // of any surface the picture shows
    int border = 0;                 // the repeat most of the top and bottom rows show
    int border_share = 0;           // the percentage of their surfaces' columns it has
    bool far_is_shortest = false;   // the scene lies at longer repeats than the border's
    bool cross = false;
    bool cross_found = false;       // the way of viewing came from the picture, not the options
};
// The range a search with these options covers, and the picture's repeats (rows sampled).
// 1 ok, 0 for a bad size, or when a range given is bad.
int reveal_find_range(const uint8_t* pixels, int width, int height, const Palette& palette,
                      const RevealOptions& options, RevealOptions* searched, RevealRange* range);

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
    int row_strong, row_weak, row_bridge;  // the same for one row alone (lines too thin for the rows beside)
    int slant;  // columns of a slanted run (its period one more or less each column) chance hardly makes
    int slant_narrow;  // the same over three rows
    int slant_bridged;  // the same, passing over columns (slanted_runs' bridge)
    bool dots = false;  // a picture of at most REVEAL_DOT_COLOURS colours, whose thin lines are looked for
};
struct RevealPlan {
    RevealOptions options;  // as searched: the range found or given, the way of viewing decided
    RevealRange range;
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
// After settling, rows from .. to-1: beside each step of depth, the pixels of the nearer side
// that copy nothing (those only one eye sees) take the farther side's period, as do such pixels
// read farther than both sides.
void reveal_fill_one_eye(const RevealPlan& plan, const uint8_t* pixels, int from, int to, uint16_t* periods);
// The last step: no pixel farther than the far plane the picture shows.
void reveal_keep_to_far_plane(const RevealPlan& plan, uint16_t* periods);

// Periods as grey levels 0..255, nearer (shorter; longer when cross) brighter; unknown pixels
// black. The grey palette to show them with is entry i = (i, i, i).
void periods_to_grey(const uint16_t* periods, long count, uint8_t* grey, bool cross = false);
