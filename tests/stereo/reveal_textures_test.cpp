// Revealing the classic engine's pictures over the title's own patterns, whose smooth parts
// match themselves at many periods once near colours count as one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "platform/dos.h"
#include "support/depth_scenes.h"

namespace {

BackgroundTile title_tile(int number, int colours) {
    BackgroundTile tile{};
    char name[32];
    std::snprintf(name, sizeof name, colours == 16 ? "cyob%02dv.bmp" : "cyob%02d.btm", number);
    const std::string path = std::string(VTP_BINARY_DIR) + "/disc/VANTAPOL/cyo/" + name;
    DosFile* f = dos_open_host(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        EXPECT_EQ(read_background_tile(f, colours, &tile), 1) << path;
        dos_close(f);
    }
    return tile;
}

struct Score {
    long counted = 0, right = 0, nearer = 0;
    int most_nearer = 0;  // the largest distance by which a pixel came out nearer
};

// Interior pixels: 120 or more columns from the left edge, no other level within two columns.
Score reveal_and_score(const BackgroundTile& tile, const std::function<int(int, int)>& value) {
    const std::vector<uint8_t> bytes = depth_map_from(tile.colours, value);
    const DepthMap depth{bytes.data(), tile.colours};
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(depth, tile, picture.data());
    std::vector<uint16_t> periods(picture.size());
    EXPECT_EQ(reveal_periods(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, RevealOptions{},
                             periods.data()),
              1);
    Score s;
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(depth, y, levels);
        for (int x = 120; x + 2 < STEREOGRAM_WIDTH; ++x) {
            bool steady = true;
            for (int d = -2; d <= 2; ++d) steady = steady && levels[x + d] == levels[x];
            if (!steady) continue;
            const int truth = 120 - levels[x], found = periods[y * STEREOGRAM_WIDTH + x];
            ++s.counted;
            s.right += found == truth;
            if (found && found < truth) ++s.nearer, s.most_nearer = std::max(s.most_nearer, truth - found);
        }
    }
    return s;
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

// Each of the title's twelve patterns in both colour modes, under plateaus and a dome.
// The aim is 99.5% right and none nearer for every pattern; these hold the best figures reached
// (before the copies were followed: 99.21, 95.70, 98.76 and 91.58% at worst, and 974, 5,233,
// 4,146 and 30,775 pixels nearer).
TEST(RevealTextures, TheTitlesPatternsUnderPlateausAndADome) {
    struct Case { const char* name; int (*value)(int, int); int colours; double worst; long nearer; };
    const Case cases[] = {{"plateaus", plateaus, 256, 99.30, 350}, {"dome", dome, 256, 95.95, 1900},
                          {"plateaus", plateaus, 16, 98.80, 2200}, {"dome", dome, 16, 92.30, 14100}};
    for (const Case& shape : cases) {
        const int colours = shape.colours;
        double worst = 100.0;
        long nearer = 0;
        std::string line;
        for (int number = 1; number <= 12; ++number) {
            const Score s = reveal_and_score(title_tile(number, colours), shape.value);
            const double percent = 100.0 * s.right / s.counted;
            worst = std::min(worst, percent);
            nearer += s.nearer;
            char cell[48];  // pattern:percent right, and /N pixels nearer, by up to M as "nM"
            std::snprintf(cell, sizeof cell, " %2d:%.2f%s", number, percent,
                          s.nearer ? ("/" + std::to_string(s.nearer) + "n" + std::to_string(s.most_nearer)).c_str() : "");
            line += cell;
        }
        std::printf("%-8s %3d colours: worst %.2f%%, %ld nearer;%s\n", shape.name, colours, worst, nearer, line.c_str());
        EXPECT_GE(worst, shape.worst) << shape.name << " at " << colours << " colours";
        EXPECT_LE(nearer, shape.nearer) << shape.name << " at " << colours << " colours";
    }
}

}  // namespace
