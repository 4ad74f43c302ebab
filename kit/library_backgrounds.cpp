// The editor's twelve backgrounds: tile, thumbnail and 16-colour tile of each.
#include "kit/library.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "kit/disc.h"
#include "kit/library_formats.h"
#include "kit/preview.h"
#include "kit/tiles.h"

namespace {

// Renders twelve patterns and writes each one as four library files: a 256-colour tile, a
// 16-colour bitmap, and one thumbnail in two layouts. Each reduction starts again from the
// full-colour tile, so the losses of one never reach another. A failed write clears the result but
// does not stop the loop. When previews are wanted, the reduced tiles are also expanded again and
// collected on two contact sheets.
std::string numbered(const char* stem_format, int n, const char* suffix) {
    char name[32];
    snprintf(name, sizeof name, stem_format, n);
    return std::string("cyo\\") + name + suffix;
}

// 16 colours ordered dark to light, so that a thumbnail's values read as greys too (the editor
// shows the 16-colour thumbnails under its grey palette).
Indexed sorted_by_light(const Indexed& in) {
    std::vector<int> order(in.colours);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return luminance(palette_colour(in.palette, a)) < luminance(palette_colour(in.palette, b));
    });
    // The inverse of `order`: if old colour 5 is the darkest, order[0] is 5 and new_index[5] is 0.
    // The palette is read through `order`, the pixels through its inverse, so each pixel keeps its
    // colour.
    std::vector<int> new_index(256, 0);
    Indexed out = in;
    for (int k = 0; k < in.colours; ++k) {
        new_index[order[k]] = k;
        for (int c = 0; c < 3; ++c) out.palette.rgb[k][c] = in.palette.rgb[order[k]][c];
    }
    for (auto& p : out.px) p = (uint8_t)new_index[p];
    return out;
}

}  // namespace

int make_library_backgrounds(std::vector<Image>* tiles_out) {
    // Must hold at least twelve designs, since the loop reads entries 0..11.
    auto designs = library_patterns();
    int ok = 1;
    Image sheet256(3 * 250, 4 * 110, hex(0x303030)), sheet16(3 * 250, 4 * 110, hex(0x303030));
    for (int n = 1; n <= 12; ++n) {
        // The zero belongs to the format: 9 gives "cyob09", 10 gives "cyob10".
        const char* stem = n < 10 ? "cyob0%d" : "cyob%d";
        Image tile = render_pattern(designs[n - 1].colour);
        if (tiles_out) tiles_out->push_back(tile);
        Indexed t256 = tile_256(tile);
        ok &= disc_write_bytes(numbered(stem, n, ".btm"), tile_btm(t256.palette, t256.px.data()));

        Indexed t16 = quantize(tile, 16, interface_greys(), 0.6f);
        ok &= disc_write_bmp(numbered(stem, n, "v.bmp"), t16.px.data(), TILE_W, TILE_H, t16.palette, 4);

        // One thumbnail serves both files below; only the layout of its pixels differs.
        Indexed thumb = sorted_by_light(quantize(tile, 16, {}, 0.5f));
        ok &= disc_write_bytes(numbered(stem, n, "m.btm"), thumbnail_btm(thumb.palette, thumb.px.data(), 256));
        ok &= disc_write_bytes(numbered(stem, n, "v.btm"), thumbnail_btm(thumb.palette, thumb.px.data(), 16));

        if (previews_wanted()) {
            Image a = tiled(indexed_to_image(t256.px.data(), TILE_W, TILE_H, t256.palette), 2, 2);
            Image b = tiled(indexed_to_image(t16.px.data(), TILE_W, TILE_H, t16.palette), 2, 2);
            // Three cells across: n = 5 falls in column 1, row 1, so its 240 x 100 picture starts
            // at (255, 115).
            int ox = ((n - 1) % 3) * 250 + 5, oy = ((n - 1) / 3) * 110 + 5;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) sheet256.at(ox + x, oy + y) = a.at(x, y), sheet16.at(ox + x, oy + y) = b.at(x, y);
            char name[64];
            snprintf(name, sizeof name, "tile%02d_%s.png", n, designs[n - 1].name.c_str());
            preview(name, tiled(indexed_to_image(t256.px.data(), TILE_W, TILE_H, t256.palette), 3, 3));
            snprintf(name, sizeof name, "tile%02d_16.png", n);
            preview(name, tiled(indexed_to_image(t16.px.data(), TILE_W, TILE_H, t16.palette), 3, 3));
            snprintf(name, sizeof name, "thumb%02d.png", n);
            preview_indexed(name, thumb.px.data(), TILE_W, TILE_H, thumb.palette);
        }
    }
    preview("tiles256.png", sheet256);
    preview("tiles16.png", sheet16);
    return ok;
}
