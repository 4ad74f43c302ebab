// The renderer's row loop: margins, levels per colour mode, tile rows, both depth map layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/stereogram_render.h"

namespace {

// A depth map buffer in either layout, with its picture buffer header.
struct MapBuffer {
    int colours;
    std::vector<uint8_t> bytes;
    // The bytes start as zeros, an empty map. The members are set in the order they are declared,
    // colours first.
    explicit MapBuffer(int c) : colours(c), bytes(DEPTH_MAP_HEADER_BYTES + depth_map_pixel_bytes(c), 0) {}
    DepthMap map() const { return depth_map_in_buffer(bytes.data(), colours); }
    uint8_t* row(int y) { return bytes.data() + DEPTH_MAP_HEADER_BYTES + y * depth_map_row_bytes(colours); }
    // Sets values[x0..x1) of row y; at 16 colours the value is the level, as the 16-colour paste writes it.
    void fill(int y, int x0, int x1, int value) {
        // The row is unpacked, changed and packed again because a planar byte holds one bit of
        // eight different pixels; writing only x0..x1 directly would disturb their neighbours or
        // need masks. Pixels outside the range keep their values.
        uint8_t values[DEPTH_MAP_WIDTH];
        if (colours == 16) unpack_planar_row(values, row(y), DEPTH_MAP_WIDTH);
        else std::memcpy(values, row(y), DEPTH_MAP_WIDTH);
        for (int x = x0; x < x1; ++x) values[x] = static_cast<uint8_t>(value);
        if (colours == 16) pack_planar_row(row(y), values, DEPTH_MAP_WIDTH);
        else std::memcpy(row(y), values, DEPTH_MAP_WIDTH);
    }
};

// Tile pixel values are source positions, so a rendered pixel says where it came from.
BackgroundTile positional_tile(int colours) {
    // All rows of the tile are alike, so what a test expects doesn't depend on y.
    BackgroundTile tile{};
    tile.colours = colours;
    for (int r = 0; r < TILE_HEIGHT; ++r)
        for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = static_cast<uint8_t>(k);
    return tile;
}

std::vector<uint8_t> render_row(const MapBuffer& buffer, const BackgroundTile& tile, int y) {
    std::vector<uint8_t> out(STEREOGRAM_WIDTH);
    render_stereogram_row(buffer.map(), tile, y, out.data());
    return out;
}

TEST(StereogramRender, EmptyMapAtSixteenColoursRepeatsEvery120) {
    MapBuffer buffer(16);
    const BackgroundTile tile = positional_tile(16);
    for (int y : {0, 1, 223, 445}) {
        std::vector<uint8_t> out = render_row(buffer, tile, y);
        // The strip steps before it reads, so column 0 shows position 1 and column 119 is the
        // first to show position 0.
        for (int x = 0; x < STEREOGRAM_WIDTH; ++x) ASSERT_EQ(out[x], (x + 1) % 120) << "row " << y << " column " << x;
    }
}

TEST(StereogramRender, EmptyMapAt256ColoursStandsOneLevelInFront) {
    MapBuffer buffer(256);
    std::vector<uint8_t> out = render_row(buffer, positional_tile(256), 7);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(out[x], x + 1);
    // Value 0 is level 1 here, so the strip loses one entry at column 80, where the map begins.
    // Column 79 showed 80; that entry goes, 81 is stepped over and 82 follows.
    EXPECT_EQ(out[80], 82);
    for (int x = 80; x + 119 <= 599; ++x) ASSERT_EQ(out[x + 119], out[x]) << "column " << x;
    EXPECT_NE(out[80 + 118], out[80 - 1]);  // position 81 fills the gap one repeat on
    // At column 600 the level falls back to 0. One entry is put in at the cursor, and the next
    // step lands on the pixel that was just shown.
    EXPECT_EQ(out[600], out[599]);
    for (int x = 601; x < 640; ++x) ASSERT_EQ(out[x], out[x - 120]) << "column " << x;
}

TEST(StereogramRender, ValueSixtyThreeGivesLevelsSixteenAndFifteen) {
    struct Case { int colours; int stored; int level; int repeat; };
    // The 16-colour map holds what the paste writes for value 63: (63 >> 2) & 15.
    const Case cases[] = {{256, 63, 16, 104}, {16, (63 >> 2) & 15, 15, 105}};
    for (const Case& c : cases) {
        MapBuffer buffer(c.colours);
        buffer.fill(30, 0, DEPTH_MAP_WIDTH, c.stored);
        uint8_t levels[STEREOGRAM_WIDTH];
        // The map is 520 wide and lies at columns 80 to 599. The four checks below take the
        // columns on either side of each of its ends, where the level must change at once.
        stereogram_row_levels(buffer.map(), 30, levels);
        EXPECT_EQ(levels[79], 0);
        EXPECT_EQ(levels[80], c.level);
        EXPECT_EQ(levels[599], c.level);
        EXPECT_EQ(levels[600], 0);
        std::vector<uint8_t> out = render_row(buffer, positional_tile(c.colours), 30);
        // The first repeat inside the map ends here: at level 16 the strip has 120 - 16 = 104
        // entries, so column 184 is the first that can be compared with one at the same level.
        for (int x = 80 + c.repeat; x < 600; ++x) {
            ASSERT_EQ(out[x], out[x - c.repeat]) << c.colours << " colours, column " << x;
            // Positions in the strip are all different, so a match one column off would mean a
            // wrong repeat.
            ASSERT_NE(out[x], out[x - c.repeat - 1]);
            ASSERT_NE(out[x], out[x - c.repeat + 1]);
        }
    }
}

TEST(StereogramRender, LevelsFromEachValueAt256Colours) {
    const int values[] = {0, 3, 4, 7, 8, 60, 63, 252, 255};
    const int levels[] = {1, 1, 2, 2, 3, 16, 16, 64, 64};
    // At 256 colours the level is the value divided by 4, plus 1: 63 gives 15 + 1 = 16 and 255
    // gives 64. At 16 colours the stored value is the level as it is.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(depth_level(256, values[i]), levels[i]) << values[i];
    for (int v = 0; v < 16; ++v) EXPECT_EQ(depth_level(16, v), v);
}

TEST(StereogramRender, RowYUsesTileRowYModFifty) {
    BackgroundTile tile{};
    tile.colours = 256;
    // One value fills a whole tile row, so the depth put in row 100 can shift pixels but not
    // change what is seen; only a wrong tile row can. The highest value, 149, fits in a byte.
    for (int r = 0; r < TILE_HEIGHT; ++r) std::memset(tile.pixels[r], 100 + r, TILE_WIDTH);
    MapBuffer buffer(256);
    buffer.fill(100, 10, 400, 40);
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(buffer.map(), tile, picture.data());
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y)
        for (int x = 0; x < STEREOGRAM_WIDTH; ++x)
            ASSERT_EQ(picture[y * STEREOGRAM_WIDTH + x], 100 + y % 50) << "row " << y;
    EXPECT_EQ(picture[445 * STEREOGRAM_WIDTH], 100 + 45);
}

TEST(StereogramRender, MarginColumnsAreTheSourceWhateverTheMapHolds) {
    for (int colours : {256, 16}) {
        MapBuffer buffer(colours);
        uint32_t seed = 99;
        for (int y = 0; y < DEPTH_MAP_HEIGHT; ++y)
            for (int x = 0; x < DEPTH_MAP_WIDTH; x += 8) {
                // The product is unsigned and may wrap, which gives the same map in each run.
                seed = seed * 1664525u + 1013904223u;
                // Blocks of 8 pixels make the level change often. The values stay below 16 or 64,
                // so the level is at most 15 or 16.
                buffer.fill(y, x, x + 8, static_cast<int>(seed >> 24) % (colours == 16 ? 16 : 64));
            }
        BackgroundTile tile{};
        tile.colours = colours;
        // 7 is odd, so the 120 pixels of a tile row all differ after the cut to a byte, and a row
        // shifted by even one column is noticed.
        for (int r = 0; r < TILE_HEIGHT; ++r)
            for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = static_cast<uint8_t>((k * 7 + r * 13) & 255);
        std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
        render_stereogram_rows(buffer.map(), tile, picture.data());
        for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
            // A row rendered alone must equal the same row of the whole picture, so nothing may be
            // carried over from the row above.
            std::vector<uint8_t> row = render_row(buffer, tile, y);
            ASSERT_EQ(0, std::memcmp(row.data(), &picture[y * STEREOGRAM_WIDTH], STEREOGRAM_WIDTH)) << "row " << y;
            // Up to column 79 the strip is still whole and hands out positions 1 to 80.
            for (int x = 0; x < 80; ++x) ASSERT_EQ(row[x], tile.pixels[y % 50][x + 1]) << "row " << y;
        }
    }
}

TEST(StereogramRender, PlanarRowsRoundTrip) {
    uint8_t values[DEPTH_MAP_WIDTH], row[4 * DEPTH_PLANE_BYTES], back[DEPTH_MAP_WIDTH];
    for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) values[x] = static_cast<uint8_t>((x * 5 + x / 7) & 15);
    pack_planar_row(row, values, DEPTH_MAP_WIDTH);
    unpack_planar_row(back, row, DEPTH_MAP_WIDTH);
    EXPECT_EQ(0, std::memcmp(values, back, DEPTH_MAP_WIDTH));
    // Pixel 0 is bit 7 of byte 0 of each plane; plane 0 carries the value's bit 3.
    uint8_t single[4 * DEPTH_PLANE_BYTES] = {};
    single[0] = 0x80;                      // plane 0: value 8
    single[3 * DEPTH_PLANE_BYTES + 1] = 1;  // plane 3, pixel 15: value 1
    unpack_planar_row(back, single, DEPTH_MAP_WIDTH);
    EXPECT_EQ(back[0], 8);
    EXPECT_EQ(back[15], 1);
    EXPECT_EQ(back[1], 0);
    // The left pixel of a pair is the high nibble, so 0x3C gives 3 and then 12.
    const uint8_t packed[2] = {0x3C, 0xF0};
    uint8_t nibbles[4];
    unpack_nibble_row(nibbles, packed, 4);
    EXPECT_EQ(nibbles[0], 3);
    EXPECT_EQ(nibbles[1], 12);
    EXPECT_EQ(nibbles[2], 15);
    EXPECT_EQ(nibbles[3], 0);
}

}  // namespace
