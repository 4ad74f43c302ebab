// Floyd-Steinberg onto a fixed 16-colour palette, in integers, as the installer converts pictures.
#include "installer/dither_to_palette.h"

#include <cstring>

#include "display/screen.h"

namespace {

int clamp_channel(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

int nearest_target(const int value[3], const Palette& targets) {
    int best = 0;
    long best_sum = -1;
    for (int i = 0; i < DITHER_TARGETS; ++i) {
        long sum = 0;
        for (int c = 0; c < 3; ++c) {
            long d = value[c] - targets.rgb[i][c];
            sum += d * d;
        }
        if (best_sum < 0 || sum < best_sum) best_sum = sum, best = i;  // the lower index wins a tie
    }
    return best;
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
    for (int y = 0; y < height; ++y) {
        if (progress && (y % 10 == 0 || y == height - 1)) progress(y * 100 / height);
        uint8_t* line = raster + (long)y * width;
        for (int x = 0; x < width; ++x) {
            int value[3];
            for (int c = 0; c < 3; ++c) {
                value[c] = clamp_channel(source.rgb[line[x]][c] + this_row[c][x]);
                this_row[c][x] = 0;
            }
            int t = nearest_target(value, targets);
            line[x] = (uint8_t)t;
            for (int c = 0; c < 3; ++c) {
                int e = value[c] - targets.rgb[t][c];
                if (x < last) this_row[c][x + 1] += 7 * e / 16;
                if (x > 0) next_row[c][x - 1] += 3 * e / 16;
                next_row[c][x] += 5 * e / 16;
                if (x < last) next_row[c][x + 1] += e / 16;
            }
        }
        int (*swap)[DITHER_MAX_WIDTH] = this_row;
        this_row = next_row;
        next_row = swap;
    }
    return 1;
}
