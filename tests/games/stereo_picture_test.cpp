// A round's palette and pictures: pattern colours kept or mapped to their nearest, the greys in
// their own entries, plateaus and their rims, the depth picture in the ramp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "games/common/stereo_picture.h"

namespace {

// Red equals the entry's number, so no two palette entries share a colour and a remapped pixel can
// be traced by colour alone. The pixels count through colours_used values in turn, which uses each
// almost equally often.
BackgroundTile tile_with(int colours_used, int colours) {
    BackgroundTile t{};
    t.colours = colours;
    for (int i = 0; i < 256; ++i) {
        t.palette.rgb[i][0] = i;
        t.palette.rgb[i][1] = i / 2;
        t.palette.rgb[i][2] = 255 - i;
    }
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) t.pixels[y][x] = uint8_t((x + TILE_WIDTH * y) % colours_used);
    return t;
}

TEST(RoundPalette, FewColoursKeepTheirExactColours) {
    const BackgroundTile in = tile_with(120, 256);
    BackgroundTile out;
    Palette p;
    prepare_round_palette(in, 256, &out, &p);
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) {
            ASSERT_LT(out.pixels[y][x], TILE_COLOURS_MAX);
            // Colours are compared and not entry numbers, because the tile may be renumbered as
            // long as each pixel looks the same.
            for (int c = 0; c < 3; ++c) ASSERT_EQ(p.rgb[out.pixels[y][x]][c], in.palette.rgb[in.pixels[y][x]][c]);
        }
    // These are the interface's black, white, light grey and dark grey, in the fixed order in
    // which they follow UI_GREYS_AT.
    const int greys[4][3] = {{0, 0, 0}, {255, 255, 255}, {160, 160, 160}, {80, 80, 80}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p.rgb[UI_GREYS_AT + k][c], greys[k][c]);
    EXPECT_EQ(p.rgb[RAMP_AT][0], 0);
    // The ramp has 64 entries, one for each depth from 0 to 63, rising from black to full
    // brightness.
    EXPECT_EQ(p.rgb[RAMP_AT + 63][0], 255);
}

TEST(RoundPalette, ManyColoursGoToTheirNearestKeptOne) {
    // All 256 colours are in use, more than the round may keep, so some pixels have to change
    // colour.
    const BackgroundTile in = tile_with(256, 256);
    BackgroundTile out;
    Palette p;
    prepare_round_palette(in, 256, &out, &p);
    std::set<int> used;
    long exact = 0;
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) {
            used.insert(out.pixels[y][x]);
            ASSERT_LT(out.pixels[y][x], TILE_COLOURS_MAX);
            const int* a = p.rgb[out.pixels[y][x]];
            const int* b = in.palette.rgb[in.pixels[y][x]];
            exact += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
            // No kept colour lies nearer to the pattern's own.
            auto distance = [&](const int* c) {
                long d = 0;
                // Squared distance over the three channels is enough to compare which colour is
                // nearer, so no root is taken.
                for (int k = 0; k < 3; ++k) d += long(c[k] - b[k]) * (c[k] - b[k]);
                return d;
            };
            // Checks each pixel against the whole kept range. A tie passes, since only a strictly
            // nearer colour breaks the rule.
            for (int k = 0; k < TILE_COLOURS_MAX; ++k) ASSERT_GE(distance(p.rgb[k]), distance(a)) << x << "," << y;
        }
    EXPECT_EQ(used.size(), size_t(TILE_COLOURS_MAX));
    // The most used colours are the ones kept: here every colour but the rarest 68.
    EXPECT_GE(exact, TILE_WIDTH * TILE_HEIGHT * 188 / 256);
}

TEST(RoundPalette, SixteenColoursStayAsTheyAre) {
    const BackgroundTile in = tile_with(16, 16);
    BackgroundTile out;
    Palette p;
    prepare_round_palette(in, 16, &out, &p);
    // In this mode both the pixels and the whole palette must come through byte for byte, so no
    // greys or ramp may be written into it.
    EXPECT_EQ(0, memcmp(out.pixels, in.pixels, sizeof in.pixels));
    EXPECT_EQ(0, memcmp(p.rgb, in.palette.rgb, sizeof p.rgb));
}

TEST(DepthCanvas, PlateausSlopeAtTheirRimAndTheDepthPictureShowsThem) {
    std::vector<uint8_t> canvas(CANVAS_WIDTH * CANVAS_HEIGHT, 0);
    paste_canvas_disc(canvas.data(), 100, 100, 40, 48);
    // Centred on the corner itself, so three quarters of the disc lie outside and must be clipped,
    // not written before the buffer or into another row.
    paste_canvas_disc(canvas.data(), 0, 0, 20, 60);  // cut at the canvas's corner
    auto at = [&](int x, int y) { return int(canvas[y * CANVAS_WIDTH + x]); };
    EXPECT_EQ(at(100, 100), 48);
    // With radius 40 the top is still flat at 29 from the centre, slopes at 36 and has ended at
    // 41.
    EXPECT_EQ(at(100 + 29, 100), 48);
    EXPECT_GT(at(100 + 36, 100), 0);
    EXPECT_LT(at(100 + 36, 100), 48) << "the rim slopes";
    EXPECT_EQ(at(100 + 41, 100), 0);
    EXPECT_EQ(at(0, 0), 60);
    std::vector<uint8_t> picture(640 * CANVAS_HEIGHT);
    render_depth_picture(canvas.data(), 256, picture.data());
    // In 256 colours the depth is added to the ramp's start; in 16 colours, below, the picture
    // holds depth >> 2 directly, 48 giving 12.
    EXPECT_EQ(picture[100 * 640 + 100 + CANVAS_LEFT], RAMP_AT + 48);
    EXPECT_EQ(picture[100 * 640 + 10], RAMP_AT) << "the margins are the background's black";
    render_depth_picture(canvas.data(), 16, picture.data());
    EXPECT_EQ(picture[100 * 640 + 100 + CANVAS_LEFT], 12);
}

}  // namespace
