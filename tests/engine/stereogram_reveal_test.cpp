// Revealing rendered stereograms: plateaus, a dome and large steps over random dots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"

namespace {

struct Random {
    uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
};

BackgroundTile random_dot_tile(int colours, uint32_t seed) {
    Random random{seed};
    BackgroundTile tile{};
    tile.colours = colours;
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 3; ++c) tile.palette.rgb[i][c] = random.below(256);
    for (int r = 0; r < TILE_HEIGHT; ++r)
        for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = static_cast<uint8_t>(random.below(colours));
    return tile;
}

// A depth map made from object values 0..63 per pixel, stored as the editor's paste stores them.
std::vector<uint8_t> depth_map_from(int colours, const std::function<int(int, int)>& value) {
    std::vector<uint8_t> bytes(depth_map_pixel_bytes(colours), 0);
    for (int y = 0; y < DEPTH_MAP_HEIGHT; ++y) {
        uint8_t values[DEPTH_MAP_WIDTH];
        for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) {
            const int v = value(x, y);
            values[x] = static_cast<uint8_t>(colours == 16 ? (v >> 2) & 15 : v);
        }
        uint8_t* row = bytes.data() + static_cast<size_t>(y) * depth_map_row_bytes(colours);
        if (colours == 16) pack_planar_row(row, values, DEPTH_MAP_WIDTH);
        else std::memcpy(row, values, DEPTH_MAP_WIDTH);
    }
    return bytes;
}

int plateaus(int x, int y) {
    struct Box { int x0, y0, x1, y1, v; };
    const Box boxes[] = {{40, 30, 200, 200, 20}, {230, 60, 360, 300, 40}, {380, 100, 500, 420, 63},
                         {100, 250, 300, 420, 10}, {150, 320, 260, 400, 50}, {10, 5, 510, 20, 32}};
    int v = 0;
    for (const Box& b : boxes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) v = b.v;
    return v;
}

int dome(int x, int y) {
    const double r2 = (x - 260.0) * (x - 260.0) + (y - 223.0) * (y - 223.0), radius = 210.0;
    return r2 >= radius * radius ? 0 : static_cast<int>(63.0 * std::sqrt(1.0 - r2 / (radius * radius)) + 0.5);
}

int step_up(int x, int) { return x < 200 ? 0 : 63; }
int step_down(int x, int) { return x < 300 ? 63 : 0; }

struct Score {
    long counted = 0, right = 0, nearer = 0, nearer_anywhere = 0;
};

Score reveal_and_score(int colours, const std::function<int(int, int)>& value, uint32_t seed) {
    const std::vector<uint8_t> bytes = depth_map_from(colours, value);
    const DepthMap map{bytes.data(), colours};
    const BackgroundTile tile = random_dot_tile(colours, seed);
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(map, tile, picture.data());
    std::vector<uint16_t> periods(picture.size());
    EXPECT_EQ(reveal_periods(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, RevealOptions{},
                             periods.data()),
              1);
    Score score;
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(map, y, levels);
        for (int x = 120; x < STEREOGRAM_WIDTH; ++x) {
            const int truth = 120 - levels[x];
            const int found = periods[y * STEREOGRAM_WIDTH + x];
            const bool near_change = [&] {
                for (int d = -2; d <= 2; ++d)
                    if (x + d < STEREOGRAM_WIDTH && levels[x + d] != levels[x]) return true;
                return false;
            }();
            if (found && found < truth) ++score.nearer_anywhere;
            if (near_change) continue;
            ++score.counted;
            if (found == truth) ++score.right;
            if (found && found < truth) ++score.nearer;
        }
    }
    return score;
}

void expect_revealed(const char* name, int colours, const std::function<int(int, int)>& value) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Score s = reveal_and_score(colours, value, seed);
        std::printf("%-10s %3d colours seed %u: %ld of %ld right (%.3f%%), %ld nearer, %ld nearer near edges\n", name,
                    colours, seed, s.right, s.counted, 100.0 * s.right / s.counted, s.nearer, s.nearer_anywhere);
        EXPECT_GE(s.right * 1000, s.counted * 995) << name << " at " << colours << " colours, seed " << seed;
        EXPECT_EQ(s.nearer, 0) << name << " at " << colours << " colours, seed " << seed;
    }
}

TEST(StereogramReveal, Plateaus) {
    expect_revealed("plateaus", 256, plateaus);
    expect_revealed("plateaus", 16, plateaus);
}

TEST(StereogramReveal, Dome) {
    expect_revealed("dome", 256, dome);
    expect_revealed("dome", 16, dome);
}

TEST(StereogramReveal, LargeSteps) {
    expect_revealed("step up", 256, step_up);
    expect_revealed("step up", 16, step_up);
    expect_revealed("step down", 256, step_down);
    expect_revealed("step down", 16, step_down);
}

}  // namespace
