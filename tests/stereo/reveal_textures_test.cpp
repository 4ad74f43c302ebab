// Revealing the classic engine's pictures over the title's own patterns, whose smooth parts
// match themselves at many periods once near colours count as one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/stereogram_render.h"
#include "platform/dos.h"
#include "support/depth_scenes.h"

namespace {

// Interior pixels: 120 or more columns from the left edge, no other level within two columns.
bool interior(const uint8_t* levels, int x) {
    if (x < 120 || x + 2 >= STEREOGRAM_WIDTH) return false;
    for (int d = -2; d <= 2; ++d)
        if (levels[x + d] != levels[x]) return false;
    return true;
}

// The columns of a row whose depth the row's pixels cannot tell: moving one change of level
// that far towards its nearer side makes the very same pixels (the strip drops or repeats one
// of two equal pixels). There the picture is as much that of the farther depth, and a reveal
// that is never nearer than the depth must read the farther one.
std::vector<bool> farther_alike(const uint8_t* levels, const uint8_t* source) {
    uint8_t picture[STEREOGRAM_WIDTH], moved[STEREOGRAM_WIDTH], other[STEREOGRAM_WIDTH];
    render_levels_row(levels, source, picture);
    std::vector<bool> alike(STEREOGRAM_WIDTH, false);
    for (int e = 1; e < STEREOGRAM_WIDTH; ++e) {
        if (levels[e] == levels[e - 1]) continue;
        const bool nearer_right = levels[e] > levels[e - 1];
        std::memcpy(moved, levels, sizeof moved);
        for (int k = 1;; ++k) {
            const int x = nearer_right ? e + k - 1 : e - k;  // the column that turns farther
            if (x < 0 || x >= STEREOGRAM_WIDTH || levels[x] != (nearer_right ? levels[e] : levels[e - 1])) break;
            moved[x] = nearer_right ? levels[e - 1] : levels[e];
            render_levels_row(moved, source, other);
            if (std::memcmp(other, picture, sizeof picture) != 0) break;
            alike[x] = true;
        }
    }
    return alike;
}

struct Score {
    long counted = 0, decided = 0, right = 0, decided_right = 0, nearer = 0;
    int most_nearer = 0;  // the largest distance by which a pixel came out nearer
};

Score reveal_and_score(const BackgroundTile& tile, const std::function<int(int, int)>& value) {
    const std::vector<uint8_t> bytes = depth_map_from(tile.colours, value);
    const DepthMap depth{bytes.data(), tile.colours};
    std::vector<uint16_t> periods;
    EXPECT_EQ(render_and_reveal(depth, tile, &periods), 1);
    Score s;
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(depth, y, levels);
        const std::vector<bool> alike = farther_alike(levels, tile.pixels[y % TILE_HEIGHT]);
        for (int x = 0; x < STEREOGRAM_WIDTH; ++x) {
            if (!interior(levels, x)) continue;
            const int truth = 120 - levels[x], found = periods[y * STEREOGRAM_WIDTH + x];
            ++s.counted;
            s.right += found == truth;
            if (!alike[x]) ++s.decided, s.decided_right += found == truth;
            if (found && found < truth) ++s.nearer, s.most_nearer = std::max(s.most_nearer, truth - found);
        }
    }
    return s;
}

// Two depths, one picture: over the smooth parts of a pattern a change of depth can sit in
// several columns and the pixels come out the same, so no reveal can tell where it is.
TEST(RevealTextures, SomeDepthsMakeTheSamePicture) {
    const BackgroundTile tile = title_tile(4, 16);
    const std::vector<uint8_t> bytes = depth_map_from(16, dome);
    const DepthMap depth{bytes.data(), 16};
    long alike = 0, interior_pixels = 0;
    bool shown = false;  // one row in full: the first change that moves three columns
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(depth, y, levels);
        const uint8_t* source = tile.pixels[y % TILE_HEIGHT];
        const std::vector<bool> same = farther_alike(levels, source);
        for (int x = 0; x < STEREOGRAM_WIDTH; ++x)
            if (interior(levels, x)) ++interior_pixels, alike += same[x];
        for (int x = 120; x + 3 < STEREOGRAM_WIDTH && !shown; ++x) {
            if (!(same[x] && same[x + 1] && same[x + 2]) || levels[x - 1] == levels[x] || levels[x] < levels[x - 1]) continue;
            uint8_t moved[STEREOGRAM_WIDTH], a[STEREOGRAM_WIDTH], b[STEREOGRAM_WIDTH];
            std::memcpy(moved, levels, sizeof moved);
            moved[x] = moved[x + 1] = moved[x + 2] = levels[x - 1];
            render_levels_row(levels, source, a);
            render_levels_row(moved, source, b);
            EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "row " << y << ", column " << x;
            shown = true;
        }
    }
    EXPECT_TRUE(shown);
    // 8.5% of this picture's interior: a reveal never nearer than the depth reads at most 91.5% right.
    EXPECT_GT(alike * 100, interior_pixels * 8) << alike << " of " << interior_pixels;
}

TEST(RevealTextures, ExactCopiesAreReadWithoutTheColourTolerance) {
    const Score s = reveal_and_score(title_tile(1, 256), dome);
    // With near colours as one this picture read 89.6% right, 9,105 pixels nearer (up to 42).
    EXPECT_GE(s.right * 1000, s.counted * 990) << s.right << " of " << s.counted;
    EXPECT_LE(s.nearer * 1000, s.counted * 2) << s.nearer;
}

// Each of the title's twelve patterns in both colour modes, under plateaus and a dome: of the
// pixels the picture decides, the share read right at worst, and the pixels read nearer than
// the depth. Figures before rows were settled (the aim is 99.5% and none): 96.26, 97.99, 99.28
// and 97.99% at worst; 338, 1,848, 2,179 and 14,091 pixels nearer.
TEST(RevealTextures, TheTitlesPatternsUnderPlateausAndADome) {
    struct Case { const char* name; int (*value)(int, int); int colours; double worst; long nearer; };
    const Case cases[] = {{"plateaus", plateaus, 256, 99.75, 20}, {"dome", dome, 256, 99.00, 750},
                          {"plateaus", plateaus, 16, 98.75, 350}, {"dome", dome, 16, 98.35, 5000}};
    for (const Case& shape : cases) {
        const int colours = shape.colours;
        double worst = 100.0;
        long nearer = 0;
        std::string line;
        for (int number = 1; number <= 12; ++number) {
            const Score s = reveal_and_score(title_tile(number, colours), shape.value);
            const double percent = 100.0 * s.decided_right / s.decided;
            worst = std::min(worst, percent);
            nearer += s.nearer;
            char cell[96];  // pattern: share decided, percent right of those (of all), /N nearer by up to M
            std::snprintf(cell, sizeof cell, " %2d:%.1f%%:%.2f(%.2f)%s", number, 100.0 * s.decided / s.counted, percent,
                          100.0 * s.right / s.counted,
                          s.nearer ? ("/" + std::to_string(s.nearer) + "n" + std::to_string(s.most_nearer)).c_str() : "");
            line += cell;
        }
        std::printf("%-8s %3d colours: worst %.2f%% of decided pixels, %ld nearer;%s\n", shape.name, colours, worst, nearer,
                    line.c_str());
        EXPECT_GE(worst, shape.worst) << shape.name << " at " << colours << " colours";
        EXPECT_LE(nearer, shape.nearer) << shape.name << " at " << colours << " colours";
    }
}

}  // namespace
