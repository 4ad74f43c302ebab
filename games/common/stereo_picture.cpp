// A fresh stereogram for a game round: a depth canvas, its rendering in a palette that leaves
// room for the interface greys and a grey ramp, and the Screen's top rows.
#include "games/common/stereo_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "display/pointer.h"
#include "engine/depth_map.h"
#include "engine/stereogram_render.h"
#include "pictures/gif_objects.h"
#include "platform/graphics.h"

namespace {

// Carries a round's picture from depth values to the Screen. Objects and discs are laid into a
// byte canvas; render_canvas hides it in a stereogram, using a tile whose colours
// prepare_round_palette has cut down, and render_depth_picture shows the same canvas openly. Both
// write 640 palette indices a row, which put_picture_rows wraps in an image block.
// use_round_palette has to run before icons are drawn, since they take their colours from g_ui and
// the ramp slots. Image blocks begin with the six bytes written here, width and height low byte
// first.
void put_header(uint8_t* b, int width, int height) {
    b[0] = uint8_t(width), b[1] = uint8_t(width >> 8);
    b[2] = uint8_t(height), b[3] = uint8_t(height >> 8);
    b[4] = b[5] = 0;
}

// A 16-level grey in the four interface greys, ordered-dithered so the icon keeps its shading.
int dithered_grey_slot(int value16, int x, int y) {
    // The factor 17 spreads 0..15 over 0..255, and the pixel takes one of the two greys around
    // that value by a threshold that varies over a 2 x 2 cell. For value 8, v is 136, between 80
    // and 160: t is 224 against thresholds 40, 120, 200 and 280, so three pixels in four turn
    // light grey and one dark grey.
    static const int kLevels[4] = {0, 80, 160, 255};
    static const int kBayer[2][2] = {{0, 2}, {3, 1}};
    const int slots[4] = {g_ui.black, g_ui.dark_grey, g_ui.light_grey, g_ui.white};
    const int v = value16 * 17;
    int k = 0;
    while (k < 2 && v > kLevels[k + 1]) ++k;
    const int t = (v - kLevels[k]) * 4, span = kLevels[k + 1] - kLevels[k];
    return slots[t > (2 * kBayer[y & 1][x & 1] + 1) * span / 2 ? k + 1 : k];
}

}  // namespace

uint8_t* new_depth_canvas() { return new (std::nothrow) uint8_t[CANVAS_WIDTH * CANVAS_HEIGHT](); }

int paste_canvas_object(uint8_t* canvas, const CyoEditor& editor, int32_t id, int x, int y) {
    const uint8_t* gif;
    size_t size;
    if (!object_gif(editor, id, &gif, &size)) return 0;
    return paste_gif_object(gif, size, canvas, CANVAS_HEIGHT, x, y) == 0;
}

void paste_canvas_disc(uint8_t* canvas, int cx, int cy, int radius, int depth) {
    // The edge slopes up over a few pixels: a cliff would show as a seam in the pattern and
    // give the plateau away without any depth seen.
    const int slope = 10;
    for (int y = std::max(0, cy - radius); y <= std::min(CANVAS_HEIGHT - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(CANVAS_WIDTH - 1, cx + radius); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > radius * radius) continue;
            // How far the pixel lies inside the rim. At depth 40 a pixel 5 inside gets 40 * 5 / 10
            // = 20, and from 10 inwards the full 40, so a disc of radius 56 is flat out to 46 from
            // its centre.
            const float in = float(radius) - std::sqrt(float(d2));
            const int v = in >= slope ? depth : int(float(depth) * in / slope + 0.5f);
            // The nearer value wins, so a sloping rim can't cut into what is already there. It
            // also means old depths stay until the canvas is cleared.
            canvas[y * CANVAS_WIDTH + x] = uint8_t(std::max<int>(canvas[y * CANVAS_WIDTH + x], v));
        }
}

// Colours are renumbered by how often the tile uses them. palette must not be the tile's own: its
// low slots are overwritten while tile.palette is still being read. The new pixel numbers belong
// with *palette, not with the palette copied into *out.
void prepare_round_palette(const BackgroundTile& tile, int colours, BackgroundTile* out, Palette* palette) {
    *out = tile;
    *palette = tile.palette;
    if (colours != 256) return;
    long used[256] = {};
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) ++used[tile.pixels[y][x]];
    int order[256];
    for (int i = 0; i < 256; ++i) order[i] = i;
    // Stable, so equally used colours stay in index order and a tile gets the same numbering each
    // time.
    std::stable_sort(order, order + 256, [&](int a, int b) { return used[a] > used[b]; });
    int kept = 0;
    while (kept < TILE_COLOURS_MAX && used[order[kept]] > 0) ++kept;
    int map[256];
    // -1 marks a colour without a new number. Unused colours keep it, and no pixel looks them up.
    for (int k = 0; k < 256; ++k) map[k] = -1;
    for (int k = 0; k < kept; ++k) {
        map[order[k]] = k;
        for (int c = 0; c < 3; ++c) palette->rgb[k][c] = tile.palette.rgb[order[k]][c];
    }
    for (int i = 0; i < 256; ++i) {
        if (map[i] >= 0 || used[i] == 0) continue;
        // -1 means no candidate yet. As k runs from the most used colour down, the strict
        // comparison gives a tie to the more used one.
        long best = -1;
        for (int k = 0; k < kept; ++k) {
            long d = 0;
            for (int c = 0; c < 3; ++c) {
                const long e = tile.palette.rgb[i][c] - palette->rgb[k][c];
                d += e * e;
            }
            if (best < 0 || d < best) best = d, map[i] = k;
        }
    }
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) out->pixels[y][x] = uint8_t(map[tile.pixels[y][x]]);
    for (int k = kept; k < UI_GREYS_AT; ++k) palette->rgb[k][0] = palette->rgb[k][1] = palette->rgb[k][2] = 0;
    const int greys[4] = {0, 255, 160, 80};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) palette->rgb[UI_GREYS_AT + k][c] = greys[k];
    // Depth 0 becomes black and 63 white; 32 gives 32 * 255 / 63 = 129.
    for (int v = 0; v < 64; ++v)
        for (int c = 0; c < 3; ++c) palette->rgb[RAMP_AT + v][c] = v * 255 / 63;
}

void render_canvas(const uint8_t* canvas, const BackgroundTile& tile, int colours, uint8_t* out) {
    if (colours == 16) {
        // The renderer reads 16-colour maps as bit planes of levels, as the editor keeps them.
        std::vector<uint8_t> planar(size_t(DEPTH_PLANE_BYTES) * 4 * CANVAS_HEIGHT);
        uint8_t levels[CANVAS_WIDTH];
        for (int y = 0; y < CANVAS_HEIGHT; ++y) {
            // Dropping two bits turns depths 8 and 12 into levels 2 and 3, but 8 and 11 both into
            // 2, so depths must differ by 4 to be sure of staying apart.
            for (int x = 0; x < CANVAS_WIDTH; ++x) levels[x] = (canvas[y * CANVAS_WIDTH + x] >> 2) & 15;
            pack_planar_row(&planar[size_t(y) * DEPTH_PLANE_BYTES * 4], levels, CANVAS_WIDTH);
        }
        render_stereogram_rows(DepthMap{planar.data(), 16}, tile, out);
    } else {
        render_stereogram_rows(DepthMap{canvas, 256}, tile, out);
    }
}

void render_depth_picture(const uint8_t* canvas, int colours, uint8_t* out) {
    for (int y = 0; y < CANVAS_HEIGHT; ++y)
        for (int x = 0; x < 640; ++x) {
            // The canvas covers Screen columns 80..599; the margins beside it count as depth 0.
            const int cx = x - CANVAS_LEFT;
            const int v = cx >= 0 && cx < CANVAS_WIDTH ? canvas[y * CANVAS_WIDTH + cx] & 63 : 0;
            out[y * 640 + x] = uint8_t(colours == 256 ? RAMP_AT + v : v >> 2);
        }
}

void grey_palette(Palette* palette) {
    *palette = Palette{};
    for (int i = 0; i < 16; ++i) palette->rgb[i][0] = palette->rgb[i][1] = palette->rgb[i][2] = i * 17;
}

void use_round_palette(const Palette& palette) {
    // The shared palette is replaced first, because the calls below are given no other one to
    // choose and set the interface colours from.
    g_palette = palette;
    pick_ui_colours();
    force_ui_colours(g_palette);
    build_pointer_images();
}

void put_picture_rows(const uint8_t* pixels, int rows) {
    const bool planes = g_screen.colour_count == 16;
    // Four bits a pixel make 320 bytes for 640 pixels; otherwise a pixel takes a whole byte.
    const size_t row_bytes = planes ? 320 : 640;
    std::vector<uint8_t> block(6 + row_bytes * size_t(rows));
    put_header(block.data(), 640, rows);
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = &block[6 + row_bytes * size_t(y)];
        if (planes)
            pack_planar_row(row, pixels + size_t(y) * 640, 640);
        else
            memcpy(row, pixels + size_t(y) * 640, 640);
    }
    gfx_put_image(0, 0, block.data(), GFX_REPLACE);
}

void draw_object_icon(const CyoEditor& e, int32_t id, int x, int y, int grey_shown) {
    // An id is the pack times 256 plus the place in it: 770 is pack 3, index 2.
    const int pack = id / 256, index = id % 256;
    const int icons = pack < 2 ? 2 : pack;  // packs 0 and 1 show the large shapes' icons
    const int bytes = menu_icon_bytes(e.colours);
    if (pack < 0 || pack >= CYO_PACKS || !e.menu_icons[icons] || index >= e.icon_counts[icons]) {
        set_pen(PEN_REPLACE, g_ui.black);
        fill_rect(x, y, x + 63, y + 63);
        return;
    }
    const uint8_t* icon = e.menu_icons[icons] + size_t(index) * bytes;
    std::vector<uint8_t> block(static_cast<size_t>(bytes));
    put_header(block.data(), MENU_ICON_SIDE, MENU_ICON_SIDE);
    if (e.colours == 256) {
        // Without the limit a value of 64 would give slot 256, which wraps to 0, a pattern colour.
        for (int i = 6; i < bytes; ++i) block[i] = uint8_t(RAMP_AT + std::min<int>(icon[i], 63));
    } else {
        uint8_t values[MENU_ICON_SIDE];
        for (int r = 0; r < MENU_ICON_SIDE; ++r) {
            unpack_planar_row(values, icon + 6 + 32 * r, MENU_ICON_SIDE);
            // Over a pattern's palette the raw values would pick pattern colours, so they are
            // traded for interface slots. In the grey palette a value is its own slot.
            if (!grey_shown)
                for (int c = 0; c < MENU_ICON_SIDE; ++c) values[c] = uint8_t(dithered_grey_slot(values[c], c, r));
            pack_planar_row(&block[6 + 32 * r], values, MENU_ICON_SIDE);
        }
    }
    gfx_put_image(x, y, block.data(), GFX_REPLACE);
}
