// Floyd-Steinberg onto a fixed 16-colour palette, in integers, as the installer converts pictures.
#include "installer/dither_to_palette.h"

#include <cstring>
#include <memory>

#include "display/screen.h"

namespace {

int clamp_channel(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

long distance(const int value[3], const int target[3]) {
    long sum = 0;
    for (int c = 0; c < 3; ++c) {
        const long d = value[c] - target[c];
        sum += d * d;
    }
    return sum;
}

// The nearest target, the lower index winning a tie, looked for only among the candidates of
// the value's cell: the cube of 8 x 8 x 8 values it lies in. A target is a candidate when it
// comes as near some point of the cube as the best target's farthest point, so every target
// that can be nearest anywhere in the cube is one; most cubes have a single candidate.
enum { CELL_SHIFT = 3, CELL_SIZE = 1 << CELL_SHIFT, CELLS = 256 / CELL_SIZE, MANY = 16, NOT_YET = 255 };

struct NearestCells {
    int targets[DITHER_TARGETS][3] = {};
    bool made = false;
    uint16_t candidates[CELLS * CELLS * CELLS] = {};  // a bit a target
    uint8_t sole[CELLS * CELLS * CELLS] = {};          // the one candidate, MANY, or NOT_YET
};

uint16_t cell_candidates(const NearestCells& n, int cell) {
    const int corner[3] = {(cell / (CELLS * CELLS)) * CELL_SIZE, (cell / CELLS % CELLS) * CELL_SIZE,
                           (cell % CELLS) * CELL_SIZE};
    long nearest[DITHER_TARGETS], farthest_best = -1;
    for (int i = 0; i < DITHER_TARGETS; ++i) {
        long near = 0, far = 0;
        for (int c = 0; c < 3; ++c) {
            const int lo = corner[c], hi = corner[c] + CELL_SIZE - 1, t = n.targets[i][c];
            const long d_near = t < lo ? lo - t : t > hi ? t - hi : 0;
            const long d_far = t - lo > hi - t ? t - lo : hi - t;
            near += d_near * d_near;
            far += d_far * d_far;
        }
        nearest[i] = near;
        if (farthest_best < 0 || far < farthest_best) farthest_best = far;
    }
    uint16_t mask = 0;
    for (int i = 0; i < DITHER_TARGETS; ++i)
        if (nearest[i] <= farthest_best) mask = uint16_t(mask | 1u << i);
    return mask;
}

int nearest_target(const int value[3], NearestCells& n) {
    const int cell = (value[0] >> CELL_SHIFT) * CELLS * CELLS + (value[1] >> CELL_SHIFT) * CELLS + (value[2] >> CELL_SHIFT);
    const uint8_t sole = n.sole[cell];
    if (sole < DITHER_TARGETS) return sole;
    uint16_t mask = n.candidates[cell];
    if (sole == NOT_YET) {
        mask = n.candidates[cell] = cell_candidates(n, cell);
        n.sole[cell] = (mask & (mask - 1)) ? uint8_t(MANY) : uint8_t(__builtin_ctz(mask));
        if (n.sole[cell] != MANY) return n.sole[cell];
    }
    int best = __builtin_ctz(mask);
    mask = uint16_t(mask & (mask - 1));
    long best_sum = distance(value, n.targets[best]);
    for (; mask; mask = uint16_t(mask & (mask - 1))) {
        const int i = __builtin_ctz(mask);
        const long sum = distance(value, n.targets[i]);
        if (sum < best_sum) best_sum = sum, best = i;  // the lower index wins a tie
    }
    return best;
}

// Kept from one call to the next while the targets stay the same (the installer's 16 colours).
NearestCells& cells_for(const Palette& targets) {
    static thread_local std::unique_ptr<NearestCells> cells(new NearestCells());  // given back as the thread ends
    NearestCells& n = *cells;
    bool same = n.made;
    for (int i = 0; i < DITHER_TARGETS && same; ++i)
        for (int c = 0; c < 3; ++c) same = same && n.targets[i][c] == targets.rgb[i][c];
    if (!same) {
        for (int i = 0; i < DITHER_TARGETS; ++i)
            for (int c = 0; c < 3; ++c) n.targets[i][c] = targets.rgb[i][c];
        std::memset(n.sole, NOT_YET, sizeof n.sole);
        n.made = true;
    }
    return n;
}

}  // namespace

int dither_to_palette(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                      void (*progress)(int percent)) {
    // The error rows hold 640 entries; a wider picture has no place in them.
    if (!raster || width < 1 || width > DITHER_MAX_WIDTH || height < 1) return 0;
    // Per thread: the content kit converts several pictures at once.
    static thread_local int rows[2][3][DITHER_MAX_WIDTH];
    std::memset(rows, 0, sizeof rows);
    int (*this_row)[DITHER_MAX_WIDTH] = rows[0];
    int (*next_row)[DITHER_MAX_WIDTH] = rows[1];
    const int last = DITHER_MAX_WIDTH - 1;
    NearestCells& cells = cells_for(targets);
    for (int y = 0; y < height; ++y) {
        if (progress && (y % 10 == 0 || y == height - 1)) progress(y * 100 / height);
        uint8_t* line = raster + (long)y * width;
        // What pixel x - 1 passes to x, and what x - 1 and x have gathered for the row below,
        // are kept in registers; this_row holds what the row above left. Nothing is written past
        // the row's end, where nothing is read.
        int ahead[3] = {0, 0, 0}, below_left[3] = {0, 0, 0}, below[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            int value[3];
            const int* from = source.rgb[line[x]];
            for (int c = 0; c < 3; ++c) {
                value[c] = clamp_channel(from[c] + this_row[c][x] + ahead[c]);
                this_row[c][x] = 0;
            }
            const int t = nearest_target(value, cells);
            line[x] = (uint8_t)t;
            for (int c = 0; c < 3; ++c) {
                const int e = value[c] - targets.rgb[t][c];
                ahead[c] = x < last ? 7 * e / 16 : 0;
                if (x > 0) next_row[c][x - 1] = below_left[c] + 3 * e / 16;
                below_left[c] = below[c] + 5 * e / 16;
                below[c] = x < last ? e / 16 : 0;
            }
        }
        for (int c = 0; c < 3; ++c) next_row[c][width - 1] = below_left[c];
        int (*swap)[DITHER_MAX_WIDTH] = this_row;
        this_row = next_row;
        next_row = swap;
    }
    return 1;
}
