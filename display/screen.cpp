// The drawing layer: display modes, the pen, shapes and text, the palette and the interface greys.
#include "display/screen.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/graphics.h"

// Puts a thin layer over the graphics library and holds the display state that other code shares.
// set_screen_mode comes first, because pick_ui_colours reads the colour count it stores; that
// function then searches g_palette and leaves four indices in g_ui. load_ui_colours writes the
// greys to the display at those indices, while force_ui_colours writes them into a Palette for a
// later upload. Shapes and text use whatever pen set_pen last chose.
ScreenState g_screen;
Palette g_palette;
UiColours g_ui = {0, 15, 7, 8};

namespace {

struct ModeEntry {
    int kind;
    int library_mode;
    int colours;
    int pages;
};

const ModeEntry kModes[] = {
    {SCREEN_16, GFX_MODE_VGA16, 16, 1},
    {SCREEN_256, GFX_MODE_SVGA256, 256, 1},
    {SCREEN_TWO_PAGE, GFX_MODE_VGA350, 16, 2},
};

// In the order black, white, light grey, dark grey, which force_ui_colours relies on when it pairs
// its slots with these rows.
const int kGreys[4][3] = {{0, 0, 0}, {255, 255, 255}, {160, 160, 160}, {80, 80, 80}};

int component(int c) {
    // Out-of-range components would spill into the neighbouring colour's bits.
    if (c < 0) return 0;
    if (c > 255) return 63;
    // The VGA palette takes 6 bits per component, so 160 becomes 40.
    return c >> 2;
}

// Red goes in the low byte, then green, then blue: (160, 80, 0) gives 40 + 20 * 256 = 5160.
long colour_word(int r, int g, int b) {
    return (long)component(b) << 16 | (long)component(g) << 8 | (long)component(r);
}

// Picks the entry with the smallest squared distance, the lower index on a tie, and marks it so
// that no two interface colours share an index. The starting value is above the largest distance
// of 3 * 255 * 255 = 195075, so the first free entry is accepted.
int nearest_free(int range, const int target[3], bool* taken) {
    long best = 268435455L;
    int chosen = 0;
    for (int i = 0; i < range; i++) {
        if (taken[i]) continue;
        long dr = g_palette.rgb[i][0] - target[0];
        long dg = g_palette.rgb[i][1] - target[1];
        long db = g_palette.rgb[i][2] - target[2];
        long d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    taken[chosen] = true;
    return chosen;
}

}  // namespace

void save_start_mode() { g_screen.start_mode = gfx_bios_video_mode(); }

int set_screen_mode(int kind) {
    for (const ModeEntry& m : kModes) {
        if (m.kind != kind) continue;
        if (!gfx_set_video_mode(m.library_mode)) return 0;
        g_screen.colour_count = m.colours;
        g_screen.page_count = m.pages;
        return 1;
    }
    return 0;
}

void restore_start_mode() { gfx_set_video_mode(g_screen.start_mode); }

// The pen stays in force until the next call, so a run of shapes in one colour needs to set it
// just once.
void set_pen(int mode, int colour) {
    gfx_set_colour(colour);
    gfx_set_text_colour(colour);
    gfx_set_plot_action(mode);
}

void draw_line(int x1, int y1, int x2, int y2) {
    gfx_move_to(x1, y1);
    gfx_line_to(x2, y2);
}

void frame_rect(int x1, int y1, int x2, int y2) { gfx_rectangle(GFX_OUTLINE, x1, y1, x2, y2); }

void fill_rect(int x1, int y1, int x2, int y2) { gfx_rectangle(GFX_FILL, x1, y1, x2, y2); }

void fill_triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    // The library takes 16-bit coordinates, so values outside that range would be cut.
    const int16_t points[6] = {(int16_t)x1, (int16_t)y1, (int16_t)x2, (int16_t)y2, (int16_t)x3, (int16_t)y3};
    gfx_polygon(GFX_FILL, 3, points);
}

void draw_text(const char* text, int x, int y) {
    if (!text) return;
    gfx_move_to(x, y);
    gfx_draw_text(text);
}

void clear_screen() { fill_rect(0, 0, 639, 479); }

void set_draw_page(int page) { gfx_set_active_page(page); }

void set_palette_entry(int index, int r, int g, int b) { gfx_remap_palette(index, colour_word(r, g, b)); }

void upload_palette(int count, const Palette& palette) {
    // Entries from count on go out black, never as whatever the array held.
    long words[256] = {};
    if (count > 256) count = 256;
    for (int i = 0; i < count; i++) words[i] = colour_word(palette.rgb[i][0], palette.rgb[i][1], palette.rgb[i][2]);
    gfx_remap_all_palette(words);
}

// Darkens the display without changing g_palette, so uploading that palette brings the picture
// back.
void black_out_palette() {
    const long words[256] = {};
    gfx_remap_all_palette(words);
}

void pick_ui_colours() {
    const int range = g_screen.colour_count == 16 ? 16 : 256;
    bool taken[256] = {};
    // Order matters: black chooses first and white gets the best of what the other three left.
    // g_palette has to hold the picture's colours by now.
    g_ui.black = nearest_free(range, kGreys[0], taken);
    g_ui.dark_grey = nearest_free(range, kGreys[3], taken);
    g_ui.light_grey = nearest_free(range, kGreys[2], taken);
    g_ui.white = nearest_free(range, kGreys[1], taken);
}

void load_ui_colours() {
    set_palette_entry(g_ui.black, 0, 0, 0);
    set_palette_entry(g_ui.dark_grey, 80, 80, 80);
    set_palette_entry(g_ui.light_grey, 160, 160, 160);
    set_palette_entry(g_ui.white, 255, 255, 255);
}

void force_ui_colours(Palette& palette) {
    const int slots[4] = {g_ui.black, g_ui.white, g_ui.light_grey, g_ui.dark_grey};
    for (int s = 0; s < 4; s++) {
        // The mask keeps the index inside the 256 entries of the array.
        int i = slots[s] & 255;
        for (int c = 0; c < 3; c++) palette.rgb[i][c] = kGreys[s][c];
    }
}

void wait_retrace() { clock_wait_retrace(); }
