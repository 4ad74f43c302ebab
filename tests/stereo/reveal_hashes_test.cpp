// Reveal's periods, byte for byte, on a spread of pictures: the classic engine over the title's
// patterns and random dots, symmetric renders (dots, cross-eyed, odd sizes), with the range found
// and given. The hashes were taken before reveal was made faster; a change of speed keeps them.
// A change of what reveal reads makes new ones: VTP_REVEAL_HASHES=print prints the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/stereogram_render.h"
#include "platform/dos.h"
#include "support/depth_scenes.h"
#include "tools/stereo/reveal_threads.h"
#include "tools/stereo/symmetric_render.h"

namespace {

// Each period goes in as two bytes taken by shifts, low byte first: 0x0130 as 0x30, then 0x01. The
// result is thus the same on machines of either byte order. The stored table depends on both
// constants and on this order.
uint64_t fnv(const uint16_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 2; ++b) h = (h ^ ((p[i] >> (8 * b)) & 0xFF)) * 1099511628211ull;
    return h;
}

// The tile follows from the seed alone, with its own generator and not the library's, so it is the
// same on every platform. The palette is drawn before the pixels; another order of draws would
// change every hash made from it.
BackgroundTile dot_tile(int colours, uint32_t seed) {
    BackgroundTile tile{};
    // Tiles come in 16 or 256 colours only: 2, 3 and 16 dots give a 16-colour tile, 256 dots a
    // 256-colour one.
    tile.colours = colours > 16 ? 256 : 16;
    uint32_t s = seed;
    auto below = [&](int n) {
        s = s * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat quickly in such a generator. The lowest
        // one simply alternates, so two colours would come out as regular stripes.
        return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 3; ++c) tile.palette.rgb[i][c] = static_cast<uint8_t>(below(256));
    for (int r = 0; r < TILE_HEIGHT; ++r)
        for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = static_cast<uint8_t>(below(colours));
    return tile;
}

DepthPicture depth_dome(int w, int h) {
    DepthPicture d;
    d.width = w, d.height = h, d.bits = 16;
    d.depth.resize(size_t(w) * h);
    const double cx = w / 2.0, cy = h / 2.0, r = 0.45 * std::min(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The squared distance from the centre, with the radius as 1. At the centre the depth
            // is 65535, at half the radius 65535 * sqrt(0.75), about 56755, and from the rim
            // outwards 0.
            const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
            d.depth[size_t(y) * w + x] = r2 >= 1 ? 0 : uint16_t(std::lround(65535 * std::sqrt(1 - r2)));
        }
    return d;
}

DepthPicture depth_steps(int w, int h) {
    DepthPicture d;
    d.width = w, d.height = h, d.bits = 16;
    d.depth.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = y > h / 5 && y < h - h / 5;
            // Four columns of equal width at 0, 20000, 40000 and 60000, with edges at x = 160, 320
            // and 480 when w is 640. The top and bottom fifths stay at 0.
            d.depth[size_t(y) * w + x] = inside ? uint16_t(std::min(3, 4 * x / w) * 20000) : 0;
        }
    return d;
}

struct Case {
    std::string name;
    uint64_t hash;
};

uint64_t reveal_hash(const uint8_t* pixels, int w, int h, const Palette& palette, const RevealOptions& o,
                     int threads = 1) {
    std::vector<uint16_t> periods(size_t(w) * h);
    EXPECT_EQ(reveal_periods_threaded(pixels, w, h, palette, o, threads, periods.data()), 1);
    return fnv(periods.data(), periods.size());
}

// The results are compared with the table by position, so the order here is part of the test. It
// makes 48 title cases, 1 with the range given, 12 of dots, 9 symmetric ones and 1 on three
// threads, 71 in all.
std::vector<Case> all_cases() {
    std::vector<Case> out;
    RevealOptions given;
    given.min_period = 48, given.max_period = 130;  // wider than any found here
    // One buffer serves all classic cases, as each picture is hashed before the next is drawn over
    // it.
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    auto classic = [&](const std::string& name, const BackgroundTile& tile, int (*value)(int, int),
                       const RevealOptions& o) {
        const std::vector<uint8_t> bytes = depth_map_from(tile.colours, value);
        // The map only points into bytes, which must therefore live until the rendering is done.
        const DepthMap map{bytes.data(), tile.colours};
        render_stereogram_rows(map, tile, picture.data());
        out.push_back({name, reveal_hash(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, o)});
    };
    for (int colours : {256, 16})
        for (int n = 1; n <= 12; ++n) {
            const BackgroundTile tile = title_tile(n, colours);
            const std::string base = "title " + std::to_string(n) + " at " + std::to_string(colours);
            classic(base + ", plateaus", tile, plateaus, RevealOptions{});
            classic(base + ", dome", tile, dome, RevealOptions{});
        }
    classic("title 3 at 256, dome, given", title_tile(3, 256), dome, given);
    for (int colours : {2, 3, 16, 256}) {
        const BackgroundTile tile = dot_tile(colours, 7);
        const std::string base = "dots of " + std::to_string(colours);
        classic(base + ", plateaus", tile, plateaus, RevealOptions{});
        classic(base + ", dome", tile, dome, RevealOptions{});
        classic(base + ", dome, given", tile, dome, given);
    }
    struct Symmetric { int w, h, dots; bool cross, steps; RevealOptions o; };
    RevealOptions cross;
    // The cross-eyed picture is read twice: once with default options, and once with reveal told
    // that it is crossed.
    cross.cross = 1;
    const Symmetric symmetric[] = {{640, 446, 256, false, false, {}}, {640, 446, 256, false, false, given},
                                   {640, 446, 2, false, false, {}},   {640, 446, 3, false, true, {}},
                                   {640, 446, 16, true, false, {}},   {640, 446, 16, true, false, cross},
                                   {333, 201, 256, false, false, {}}, {1001, 257, 2, false, true, {}},
                                   {97, 61, 16, false, false, {}}};
    for (const Symmetric& s : symmetric) {
        SymmetricOptions options;
        options.dots = s.dots;
        options.cross = s.cross;
        IndexedPicture image;
        render_symmetric(s.steps ? depth_steps(s.w, s.h) : depth_dome(s.w, s.h), nullptr, options, &image, 1);
        char name[96];
        std::snprintf(name, sizeof name, "symmetric %dx%d, dots of %d%s%s%s", s.w, s.h, s.dots, s.cross ? ", cross" : "",
                      s.steps ? ", steps" : ", dome", s.o.min_period ? ", given" : s.o.cross > 0 ? ", told cross" : "");
        out.push_back({name, reveal_hash(image.pixels.data(), s.w, s.h, image.palette, s.o)});
        // Picks one picture, 640 wide with two dots, and reads it again on three threads under a
        // name of its own.
        if (s.w == 640 && s.dots == 2)
            out.push_back({std::string(name) + ", 3 threads",
                           reveal_hash(image.pixels.data(), s.w, s.h, image.palette, s.o, 3)});
    }
    return out;
}

const Case expected[] = {
#include "reveal_hashes.inc"
};

TEST(RevealHashes, PeriodsAsBefore) {
    const std::vector<Case> cases = all_cases();
    const char* mode = std::getenv("VTP_REVEAL_HASHES");
    if (mode && std::string(mode) == "print") {
        // Prints each case in the form of a table row, ready to go into reveal_hashes.inc. This
        // mode compares nothing.
        for (const Case& c : cases) std::printf("    {\"%s\", 0x%016llxull},\n", c.name.c_str(), (unsigned long long)c.hash);
        return;
    }
    // Stops here when the counts differ, since the loop would otherwise read past the end of the
    // shorter list.
    ASSERT_EQ(cases.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        // With the names compared as well, a row added or moved in only one of the lists shows up
        // as such and not just as a wrong hash.
        EXPECT_EQ(cases[i].name, expected[i].name);
        EXPECT_EQ(cases[i].hash, expected[i].hash) << cases[i].name;
    }
}

}  // namespace
