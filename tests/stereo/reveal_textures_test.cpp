// Revealing the classic engine's pictures over the title's own patterns, whose smooth parts
// match themselves at many periods once near colours count as one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "platform/dos.h"

namespace {

int dome(int x, int y) {
    const double r2 = (x - 260.0) * (x - 260.0) + (y - 223.0) * (y - 223.0), radius = 210.0;
    return r2 >= radius * radius ? 0 : static_cast<int>(63.0 * std::sqrt(1.0 - r2 / (radius * radius)) + 0.5);
}

TEST(RevealTextures, ExactCopiesAreReadWithoutTheColourTolerance) {
    BackgroundTile tile;
    const std::string path = std::string(VTP_BINARY_DIR) + "/disc/VANTAPOL/cyo/cyob01.btm";
    DosFile* f = dos_open_host(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(read_background_tile(f, 256, &tile), 1);
    dos_close(f);
    std::vector<uint8_t> map(depth_map_pixel_bytes(256));
    for (int y = 0; y < DEPTH_MAP_HEIGHT; ++y)
        for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) map[y * DEPTH_MAP_WIDTH + x] = uint8_t(dome(x, y));
    const DepthMap depth{map.data(), 256};
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(depth, tile, picture.data());
    std::vector<uint16_t> periods(picture.size());
    ASSERT_EQ(reveal_periods(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, RevealOptions{},
                             periods.data()),
              1);
    long counted = 0, right = 0, nearer = 0;
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(depth, y, levels);
        for (int x = 120; x + 2 < STEREOGRAM_WIDTH; ++x) {
            bool steady = true;
            for (int d = -2; d <= 2; ++d) steady = steady && levels[x + d] == levels[x];
            if (!steady) continue;
            const int truth = 120 - levels[x], found = periods[y * STEREOGRAM_WIDTH + x];
            ++counted;
            right += found == truth;
            nearer += found && found < truth;
        }
    }
    // With near colours as one this picture read 89.6% right, 9,105 pixels nearer (up to 42).
    EXPECT_GE(right * 1000, counted * 990) << right << " of " << counted;
    EXPECT_LE(nearer * 1000, counted * 2) << nearer;
}

}  // namespace
