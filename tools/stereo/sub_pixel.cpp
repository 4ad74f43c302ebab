// Neighbourhood averages of whole periods.
#include "tools/stereo/sub_pixel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Averages each known period with its close neighbours into 1/16-pixel steps, then stretches such
// periods into grey levels. The averaging reads rows beyond from .. to-1 but writes only its own,
// so the whole periods array must be complete and unchanging while bands run. A 0 stays unknown
// throughout and ends as black.
void sub_pixel_periods(const uint16_t* periods, int width, int height, int from, int to, uint32_t* fine) {
    for (int y = std::max(0, from); y < std::min(to, height); ++y) {
        const uint16_t* row = periods + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int p = row[x];
            uint32_t& out = fine[static_cast<size_t>(y) * width + x];
            if (!p) {
                out = 0;
                continue;
            }
            long sum = 0, count = 0;
            for (int yy = std::max(0, y - SUB_PIXEL_REACH_Y); yy <= std::min(height - 1, y + SUB_PIXEL_REACH_Y); ++yy) {
                const uint16_t* r = periods + static_cast<size_t>(yy) * width;
                for (int xx = std::max(0, x - SUB_PIXEL_REACH_X); xx <= std::min(width - 1, x + SUB_PIXEL_REACH_X); ++xx) {
                    const int q = r[xx];
                    if (q && std::abs(q - p) <= 1) sum += q, ++count;
                }
            }
            // The pixel counts itself, so count is at least 1. With 60 neighbours at 100 and 25 at
            // 101, (8525 * 16 + 42) / 85 gives 1605, about 100.3 pixels.
            out = static_cast<uint32_t>((sum * SUB_PIXEL_STEPS + count / 2) / count);
        }
    }
}

void fine_periods_to_grey(const uint32_t* fine, long count, uint8_t* grey, bool cross) {
    // Stretched between the periods that all but the rarest 1 in 4000 known pixels lie within,
    // so that a few strays at either end do not flatten the rest.
    std::vector<uint32_t> known;
    for (long i = 0; i < count; ++i)
        if (fine[i]) known.push_back(fine[i]);
    uint32_t lo = 0, hi = 0;
    if (!known.empty()) {
        // Below 4000 known pixels nothing is trimmed: a is the first index and b the last.
        const size_t a = known.size() / 4000, b = known.size() - 1 - known.size() / 4000;
        std::nth_element(known.begin(), known.begin() + long(a), known.end());
        lo = known[a];
        std::nth_element(known.begin(), known.begin() + long(b), known.end());
        hi = known[b];
    }
    for (long i = 0; i < count; ++i) {
        const uint32_t f = std::min(std::max(fine[i], lo), hi);
        // Tests fine[i], not f, because the clamp has already lifted an unknown 0 to lo. Known
        // pixels get 48 to 255, apart from black.
        if (!fine[i]) grey[i] = 0;
        else if (hi == lo) grey[i] = 128;
        else grey[i] = static_cast<uint8_t>(48 + (207ull * (cross ? f - lo : hi - f) + (hi - lo) / 2) / (hi - lo));
    }
}
