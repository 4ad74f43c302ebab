// Rendering stereogram rows with a pattern strip.
#include "engine/stereogram_render.h"

#include "engine/pattern_strip.h"

void render_levels_row(const uint8_t* levels, const uint8_t* source, uint8_t* out) {
    PatternStrip strip;
    strip.reset(source);
    // The strip starts as a full 120-pixel repeat at level 0; a first column at level 5 cuts it to
    // 115.
    int a = 0;
    for (int x = 0; x < STEREOGRAM_WIDTH; ++x) {
        const int b = levels[x];
        if (b > a) {
            strip.remove(b - a);
        } else if (b < a) {
            strip.insert(source, a - b);
        }
        // The cursor moves before it is read, so a row at level 0 throughout starts with source[1]
        // and reaches source[0] at column 119.
        out[x] = static_cast<uint8_t>(strip.next());
        a = b;
    }
}

void render_stereogram_row(const DepthMap& map, const BackgroundTile& tile, int y, uint8_t* out) {
    uint8_t levels[STEREOGRAM_WIDTH];
    stereogram_row_levels(map, y, levels);
    render_levels_row(levels, tile.pixels[y % TILE_HEIGHT], out);
}

void render_stereogram_rows(const DepthMap& map, const BackgroundTile& tile, uint8_t* out) {
    // Each row resets its own strip, so no strip state carries over between rows.
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) render_stereogram_row(map, tile, y, out + y * STEREOGRAM_WIDTH);
}
