// Depth maps the reveal tests render.
#include "support/depth_scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>

#include "engine/depth_map.h"
#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "platform/dos.h"

// Gathers a full row of values before storing it, because pack_planar_row takes the row as a
// whole; other colour counts are copied one byte a pixel.
std::vector<uint8_t> depth_map_from(int colours, const std::function<int(int, int)>& value) {
    std::vector<uint8_t> bytes(depth_map_pixel_bytes(colours), 0);
    for (int y = 0; y < DEPTH_MAP_HEIGHT; ++y) {
        uint8_t values[DEPTH_MAP_WIDTH];
        for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) {
            const int v = value(x, y);
            // At 16 colours the low two bits are dropped, so 63 becomes 15 and 20 becomes 5.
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
    // There is no early exit, so the last box holding the point wins, even over a higher value:
    // (250, 270) lies in the boxes of 40 and 10 and gives 10.
    for (const Box& b : boxes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) v = b.v;
    return v;
}

int dome(int x, int y) {
    const double r2 = (x - 260.0) * (x - 260.0) + (y - 223.0) * (y - 223.0), radius = 210.0;
    // The radius test also keeps the square root's argument from going negative. The centre gives
    // 63; 126 pixels out, 63 * 0.8 + 0.5 = 50.9 is cut to 50.
    return r2 >= radius * radius ? 0 : static_cast<int>(63.0 * std::sqrt(1.0 - r2 / (radius * radius)) + 0.5);
}

int render_and_reveal(const DepthMap& depth, const BackgroundTile& tile, std::vector<uint16_t>* periods) {
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(depth, tile, picture.data());
    // Must come before the reveal, which writes through the raw pointer.
    periods->assign(picture.size(), 0);
    return reveal_periods(picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette, RevealOptions{},
                          periods->data());
}

BackgroundTile title_tile(int number, int colours) {
    BackgroundTile tile{};
    char name[32];
    std::snprintf(name, sizeof name, colours == 16 ? "cyob%02dv.bmp" : "cyob%02d.btm", number);
    const std::string path = std::string(VTP_BINARY_DIR) + "/disc/VANTAPOL/cyo/" + name;
    DosFile* f = dos_open_host(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    // EXPECT_NE does not stop the test, so a file that did not open is skipped here and the zeroed
    // tile is returned.
    if (f) {
        EXPECT_EQ(read_background_tile(f, colours, &tile), 1) << path;
        dos_close(f);
    }
    return tile;
}
