// Revealing rendered stereograms: plateaus, a dome and large steps over random dots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/stereogram_render.h"
#include "engine/reveal_settle.h"
#include "engine/stereogram_reveal.h"
#include "support/depth_scenes.h"

namespace {

struct Random {
    uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
};

// Dots of `colours` colours, or of `dots` of them when given (black-and-white dots: 2).
BackgroundTile random_dot_tile(int colours, uint32_t seed, int dots = 0) {
    Random random{seed};
    BackgroundTile tile{};
    tile.colours = colours;
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 3; ++c) tile.palette.rgb[i][c] = random.below(256);
    for (int r = 0; r < TILE_HEIGHT; ++r)
        for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = static_cast<uint8_t>(random.below(dots ? dots : colours));
    return tile;
}

int step_up(int x, int) { return x < 200 ? 0 : 63; }
int step_down(int x, int) { return x < 300 ? 63 : 0; }

struct Score {
    long counted = 0, right = 0, nearer = 0;
};

Score reveal_and_score(int colours, const std::function<int(int, int)>& value, uint32_t seed, int dots = 0) {
    const std::vector<uint8_t> bytes = depth_map_from(colours, value);
    const DepthMap map{bytes.data(), colours};
    const BackgroundTile tile = random_dot_tile(colours, seed, dots);
    std::vector<uint16_t> periods;
    EXPECT_EQ(render_and_reveal(map, tile, &periods), 1);
    Score score;
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        uint8_t levels[STEREOGRAM_WIDTH];
        stereogram_row_levels(map, y, levels);
        for (int x = 120; x < STEREOGRAM_WIDTH; ++x) {
            const int truth = 120 - levels[x];
            const int found = periods[y * STEREOGRAM_WIDTH + x];
            // Counted: 120 or more columns from the left edge, and no other level within two
            // columns on either side (3 or more columns from a change of level).
            const bool near_change = [&] {
                for (int d = -2; d <= 2; ++d)
                    if (x + d < STEREOGRAM_WIDTH && levels[x + d] != levels[x]) return true;
                return false;
            }();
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
        EXPECT_GE(s.right * 1000, s.counted * 995)
            << name << " at " << colours << " colours, seed " << seed << ": " << s.right << " of " << s.counted;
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

// Where a surface steps back the strip shows pixels it had dropped, and now and then two of
// them match at a nearer period by chance: these pictures once read a nearer sliver there.
TEST(StereogramReveal, ChanceMatchesWhereASurfaceStepsBack) {
    for (uint32_t seed : {16u, 25u}) {
        const Score s = reveal_and_score(16, plateaus, seed);
        EXPECT_EQ(s.nearer, 0) << "seed " << seed;
    }
}

TEST(StereogramReveal, LargeSteps) {
    expect_revealed("step up", 256, step_up);
    expect_revealed("step up", 16, step_up);
    expect_revealed("step down", 256, step_down);
    expect_revealed("step down", 16, step_down);
}

// Two colours say little a pixel; rows are then matched in bands, and flat surfaces still come
// out right (curved ones lose their narrowest rings).
TEST(StereogramReveal, BlackAndWhiteDots) {
    struct Case { const char* name; int (*value)(int, int); int per_mille; };
    const Case cases[] = {{"plateaus", plateaus, 995}, {"step up", step_up, 995}, {"dome", dome, 950}};
    for (const Case& c : cases) {
        const Score s = reveal_and_score(256, c.value, 9, 2);
        EXPECT_GE(s.right * 1000, s.counted * c.per_mille) << c.name << ": " << s.right << " of " << s.counted;
    }
}

// Another program's stereogram: the symmetric linking of the classic random-dot algorithm,
// where a point at depth links the pixels half a separation to its left and right, on a picture
// 800 wide. Looking left, a pixel then shows the depth half a separation to its left.
TEST(StereogramReveal, OtherProgramsSymmetricStereogram) {
    const int width = 800, height = 200;
    auto separation = [](int x, int y) {
        if (x >= 250 && x < 450) return 90;
        if (x >= 520 && x < 700 && y < 100) return 70;
        return 118;
    };
    Random random{42};
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = random.below(256);
    std::vector<uint8_t> picture(width * height);
    std::vector<int> same(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) same[x] = x;
        for (int x = 0; x < width; ++x) {
            const int s = separation(x, y);
            int left = x - s / 2, right = left + s;
            if (left < 0 || right >= width) continue;
            for (int k = same[left]; k != left && k != right; k = same[left]) {
                if (k < right) {
                    left = k;
                } else {
                    same[left] = right;
                    left = right;
                    right = k;
                }
            }
            same[left] = right;
        }
        uint8_t* row = &picture[y * width];
        for (int x = width - 1; x >= 0; --x) row[x] = same[x] == x ? static_cast<uint8_t>(random.below(256)) : row[same[x]];
    }
    std::vector<uint16_t> periods(picture.size());
    ASSERT_EQ(reveal_periods(picture.data(), width, height, palette, RevealOptions{}, periods.data()), 1);
    struct Span { int x0, x1, y0, y1, period; };
    const Span spans[] = {{130, 240, 0, 200, 118}, {300, 490, 0, 200, 90}, {565, 730, 0, 95, 70},
                          {560, 790, 105, 200, 118}};
    for (const Span& span : spans) {
        long checked = 0, right = 0;
        for (int y = span.y0; y < span.y1; ++y)
            for (int x = span.x0; x < span.x1; ++x, ++checked) right += periods[y * width + x] == span.period;
        EXPECT_GE(right * 100, checked * 99) << "period " << span.period << " at " << span.x0 << ".." << span.x1;
    }
}

}  // namespace

namespace {

// Settling passes over a row when neither it nor the rows beside it changed since it was last
// settled, and with memory starts again where they first changed; both must give exactly what
// settling every row in full gives.
TEST(StereogramReveal, SettlingPassesOverOnlyRowsThatWouldNotChange) {
    for (int colours : {16, 256}) {
        const std::vector<uint8_t> bytes = depth_map_from(colours, dome);
        const DepthMap map{bytes.data(), colours};
        const BackgroundTile tile = random_dot_tile(colours, 5);
        std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
        render_stereogram_rows(map, tile, picture.data());
        static RevealPlan plan;
        ASSERT_EQ(reveal_plan(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, RevealOptions{}, &plan), 1);
        ASSERT_TRUE(reveal_settles(plan));
        std::vector<uint16_t> passed(picture.size());
        ASSERT_EQ(reveal_rows(plan, picture.data(), 0, STEREOGRAM_HEIGHT, passed.data()), 1);
        ASSERT_EQ(reveal_across_rows(STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, passed.data()), 1);
        std::vector<uint16_t> every = passed, remembered = passed;
        std::vector<uint8_t> changed(STEREOGRAM_HEIGHT, 1), all(STEREOGRAM_HEIGHT), flags(STEREOGRAM_HEIGHT, 1);
        RevealSettleMemory memory;
        ASSERT_EQ(reveal_settle_memory(STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, &memory), 1);
        long later_changes = 0;  // rows changed after the first pass: what makes passing over matter
        for (int sweep = 0; sweep < REVEAL_SETTLE_SWEEPS; ++sweep)
            for (int parity = 0; parity < 2; ++parity) {
                ASSERT_EQ(reveal_settle_rows(plan, picture.data(), parity, 0, STEREOGRAM_HEIGHT, passed.data(), changed.data()), 1);
                std::fill(all.begin(), all.end(), 1);
                ASSERT_EQ(reveal_settle_rows(plan, picture.data(), parity, 0, STEREOGRAM_HEIGHT, every.data(), all.data()), 1);
                if (sweep || parity)
                    for (int y = parity; y < STEREOGRAM_HEIGHT; y += 2) later_changes += all[y];
                ASSERT_EQ(reveal_settle_rows(plan, picture.data(), parity, 0, STEREOGRAM_HEIGHT, remembered.data(),
                                             flags.data(), &memory),
                          1);
                ASSERT_TRUE(passed == every) << colours << " colours, sweep " << sweep << ", parity " << parity;
                ASSERT_TRUE(remembered == every) << colours << " colours, sweep " << sweep << ", parity " << parity;
            }
        EXPECT_GT(later_changes, 0) << colours << " colours";
    }
}

// Beside a step, a band read farther than the surfaces on both its sides takes the farther
// side's period, unless it copies as a surface seen through a slot does or is wider than the
// step between the sides (and two).
TEST(StereogramReveal, ABandReadFartherThanBothSidesTakesTheFartherSide) {
    struct Case { const char* name; bool cross; int left, band, right, width; bool copies; int expected; };
    const Case cases[] = {
        {"one eye's band", false, 46, 60, 57, 11, false, 57},
        {"a slot that copies", false, 46, 60, 57, 11, true, 60},
        {"wider than the step", false, 46, 60, 57, 15, false, 60},
        {"cross-eyed", true, 57, 40, 46, 11, false, 46},
    };
    const int w = 400, h = 4, at = 150;
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette.rgb[i][0] = palette.rgb[i][1] = palette.rgb[i][2] = uint8_t(i);
    for (const Case& c : cases) {
        Random random{11};
        std::vector<uint8_t> pixels(size_t(w) * h);
        std::vector<uint16_t> periods(pixels.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int q = x < at ? c.left : x < at + c.width ? c.band : c.right;
                const bool fresh = x < q || (x >= at && x < at + c.width && !c.copies);
                uint8_t* row = &pixels[size_t(y) * w];
                row[x] = fresh ? uint8_t(random.below(256)) : row[x - q];
                periods[size_t(y) * w + x] = uint16_t(q);
            }
        RevealOptions options;
        options.min_period = 36, options.max_period = 80, options.cross = c.cross, options.colour_tolerance = 0;
        static RevealPlan plan;
        ASSERT_EQ(reveal_plan(pixels.data(), w, h, palette, options, &plan), 1) << c.name;
        reveal_fill_one_eye(plan, pixels.data(), 0, h, periods.data());
        int other = 0;
        for (int y = 0; y < h; ++y)
            for (int x = at; x < at + c.width; ++x) other += periods[size_t(y) * w + x] != c.expected;
        EXPECT_EQ(other, 0) << c.name;
        EXPECT_EQ(periods[at - 1], c.left) << c.name;
        EXPECT_EQ(periods[at + c.width], c.right) << c.name;
    }
}

}  // namespace
