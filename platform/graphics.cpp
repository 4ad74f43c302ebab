// Our graphics library: the operations the title draws with, over the Framebuffer.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/framebuffer.h"

namespace {

// Drawing state that outlasts each call. gfx_move_to, gfx_line_to and gfx_draw_text move the
// position, plot and hspan read the action, and a successful mode change resets it all.
struct Pen {
    int colour = 15;
    int text_colour = 15;
    int action = GFX_REPLACE;
    int x = 0, y = 0;  // current position
};

Pen g_pen;

// The VGA's power-on colours: the 16 EGA colours, then a grey ramp and a colour cube.
void default_palette(Framebuffer& fb) {
    // Components run 0..63, in the order red, green, blue. Entry 6 halves the green to give brown
    // instead of dark yellow.
    static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 256; ++i) {
        int r, g, b;
        if (i < 16) {
            r = ega[i][0], g = ega[i][1], b = ega[i][2];
        } else if (i < 32) {
            // Multiplying before dividing keeps the ramp even in integers: entry 16 gives 0, entry
            // 17 gives 4 and entry 31 gives 63.
            r = g = b = (i - 16) * 63 / 15;
        } else {
            // Red changes fastest, then green, then blue. Entry 32 is k = 0, black; entry 255 is k
            // = 223, which splits into 7, 6 and 3, so all three components reach 63.
            int k = i - 32;  // 224 entries: 8 x 7 x 4 cube
            r = (k % 8) * 63 / 7;
            g = ((k / 8) % 7) * 63 / 6;
            b = (k / 56) * 63 / 3;
        }
        // Red goes in the low byte, the same layout gfx_remap_palette takes, so full white is
        // 0x3F3F3F.
        fb.palette_words[i] = uint32_t(r | (g << 8) | (b << 16));
    }
}

// Text mode has 0 colours and so gets 255 as well, but its zero size means nothing is plotted
// there.
inline int colour_mask() { return framebuffer().colours == 16 ? 15 : 255; }

inline uint8_t* active_pixels() {
    Framebuffer& fb = framebuffer();
    return fb.pixels[fb.active_page];
}

// The host compares this serial with the one it last presented and does nothing while they match,
// so a visible change without a bump would stay off the window.
void touch() { ++framebuffer().serial; }

// Drawing into the hidden page of the two-page mode changes nothing the window shows: only the
// visible page is presented, so a frame being drawn there is never seen half done.
void touch_drawn() {
    // Pixels drawn on the hidden page need no bump here, because gfx_set_visual_page makes its own
    // when the page is shown.
    const Framebuffer& fb = framebuffer();
    if (fb.active_page == fb.visual_page) touch();
}

// Does no clipping and no masking: the caller must have checked x and y and cut the colour to the
// mode's depth. Rows are packed at the mode's width, not at FB_MAX_WIDTH.
inline void plot(uint8_t* px, int width, int x, int y, int colour) {
    uint8_t& p = px[y * width + x];
    switch (g_pen.action) {
        case GFX_AND: p = uint8_t(p & colour); break;
        case GFX_OR: p = uint8_t(p | colour); break;
        case GFX_XOR: p = uint8_t(p ^ colour); break;
        default: p = uint8_t(colour); break;
    }
}

// The bounds test also refuses every point in text mode, where width and height are 0. The mask
// lets a colour such as -1 become 15 at 16 colours.
void plot_clipped(int x, int y, int colour) {
    Framebuffer& fb = framebuffer();
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return;
    plot(active_pixels(), fb.width, x, y, colour & colour_mask());
}

// Both ends are included and may come in either order; the part off the screen is dropped.
void hspan(int x1, int x2, int y, int colour) {
    Framebuffer& fb = framebuffer();
    if (y < 0 || y >= fb.height) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, fb.width - 1);
    // A span wholly off the screen ends up reversed: 650..700 at width 640 becomes 650..639.
    // Without this return the length passed to memset would be negative and turn into a huge
    // size_t.
    if (x1 > x2) return;
    uint8_t* px = active_pixels();
    colour &= colour_mask();
    if (g_pen.action == GFX_REPLACE) {
        // Only replacing can fill blindly; the other actions need the old value of each pixel.
        std::memset(px + y * fb.width + x1, colour, size_t(x2 - x1 + 1));
        return;
    }
    for (int x = x1; x <= x2; ++x) plot(px, fb.width, x, y, colour);
}

// Visits every pixel of the line from (x1,y1) to (x2,y2), both ends included.
template <typename F>
void walk_line(int x1, int y1, int x2, int y2, F&& visit) {
    // Bresenham's method, with dy kept negative so one error term serves every direction. From
    // (0,0) to (3,1), dx = 3, dy = -1 and err starts at 2; the pixels visited are (0,0), (1,0),
    // (2,1) and (3,1).
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Visiting before the end test gives a line of zero length its one pixel.
        visit(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        // Both tests must use this one value, taken before err changes; when both pass, the step
        // is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// One pixel into the four planes of a get-image row, which starts cleared.
inline void put_planar_pixel(uint8_t* row, int plane, int x, unsigned v) {
    // The leftmost pixel is the top bit: x = 10 lands in byte 1 as 0x20. Bits are only ever set,
    // hence the need for a cleared row.
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p)
        if (v & (8u >> p)) row[p * plane + x / 8] |= bit;
}

// Ten pixels take 4 * 2 = 8 bytes at 16 colours and 10 bytes otherwise. The answer follows the
// current mode and a picture buffer does not record its depth, so a picture must be put back at
// the depth it was taken.
int row_bytes(int width) {
    return framebuffer().colours == 16 ? 4 * ((width + 7) / 8) : width;
}

// Low byte first, read a byte at a time so the buffer needs no alignment. The result is 0..65535,
// never negative.
inline int read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline void write16(uint8_t* p, int v) {
    p[0] = uint8_t(v & 255);
    p[1] = uint8_t((v >> 8) & 255);
}

}  // namespace

// An unknown mode returns before anything is changed, so the current mode, picture and pen survive
// a refusal.
int gfx_set_video_mode(int library_mode) {
    Framebuffer& fb = framebuffer();
    int width, height, colours, pages, bios;
    switch (library_mode) {
        case GFX_MODE_VGA16: width = 640, height = 480, colours = 16, pages = 1, bios = 0x12; break;
        case GFX_MODE_SVGA256: width = 640, height = 480, colours = 256, pages = 1, bios = 0x101; break;
        case GFX_MODE_VGA350: width = 640, height = 350, colours = 16, pages = 2, bios = 0x10; break;
        case GFX_MODE_TEXT: width = 0, height = 0, colours = 0, pages = 1, bios = 3; break;
        default: return 0;
    }
    fb.width = width;
    fb.height = height;
    fb.colours = colours;
    fb.pages = pages;
    fb.bios_mode = bios;
    fb.active_page = fb.visual_page = 0;
    // Clears the whole store, so the second page starts blank too and nothing laid out at the
    // previous width remains.
    std::memset(fb.pixels, 0, sizeof fb.pixels);
    default_palette(fb);
    g_pen = Pen();
    touch();
    return 1;
}

int gfx_bios_video_mode() { return framebuffer().bios_mode; }
int gfx_is_svga() { return 1; }
int gfx_screen_width() { return framebuffer().width; }
int gfx_screen_height() { return framebuffer().height; }
int gfx_colour_count() { return framebuffer().colours; }
int gfx_page_count() { return framebuffer().pages; }

// Kept as given; the mask is applied when a pixel is drawn.
void gfx_set_colour(int colour) { g_pen.colour = colour; }
void gfx_set_text_colour(int colour) { g_pen.text_colour = colour; }
// A value outside the four actions falls back to replacing.
void gfx_set_plot_action(int action) { g_pen.action = (action >= 0 && action <= 3) ? action : GFX_REPLACE; }

void gfx_rectangle(int fill, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (fill) {
        for (int y = y1; y <= y2; ++y) hspan(x1, x2, y, g_pen.colour);
    } else {
        hspan(x1, x2, y1, g_pen.colour);
        // A rectangle one row high must be drawn once only: under GFX_XOR a second pass would undo
        // the first. The sides below skip the corner rows, and a single column is drawn once, for
        // the same reason.
        if (y2 != y1) hspan(x1, x2, y2, g_pen.colour);
        for (int y = y1 + 1; y < y2; ++y) {
            plot_clipped(x1, y, g_pen.colour);
            if (x2 != x1) plot_clipped(x2, y, g_pen.colour);
        }
    }
    touch_drawn();
}

// The outline goes through the pen and leaves it at the first point; the fill leaves the position
// alone. A single point gives one pixel either way.
void gfx_polygon(int fill, int count, const int16_t* points) {
    if (count < 1 || !points) return;
    if (!fill) {
        for (int i = 0; i < count; ++i) {
            int j = (i + 1) % count;
            gfx_move_to(points[2 * i], points[2 * i + 1]);
            gfx_line_to(points[2 * j], points[2 * j + 1]);
        }
        return;
    }
    // A convex polygon: each row spans from the leftmost to the rightmost pixel of its edges,
    // so the edges themselves are always part of the fill.
    int ymin = points[1], ymax = points[1];
    // The rows cover the whole polygon, on the screen or not; hspan does the clipping later. With
    // 16-bit coordinates there are at most 65536 of them.
    for (int i = 1; i < count; ++i) {
        ymin = std::min<int>(ymin, points[2 * i + 1]);
        ymax = std::max<int>(ymax, points[2 * i + 1]);
    }
    const int rows = ymax - ymin + 1;
    int* lo = new int[rows];
    int* hi = new int[rows];
    // Each row starts as an empty span, with lo far above hi, so the first pixel visited replaces
    // both.
    for (int r = 0; r < rows; ++r) lo[r] = 1 << 30, hi[r] = -(1 << 30);
    for (int i = 0; i < count; ++i) {
        // The modulo closes the shape: with four points, the last edge runs from point 3 back to
        // point 0.
        int j = (i + 1) % count;
        walk_line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], [&](int x, int y) {
            int r = y - ymin;
            lo[r] = std::min(lo[r], x);
            hi[r] = std::max(hi[r], x);
        });
    }
    // Each row is painted by a single hspan, so GFX_XOR and the other actions touch a filled pixel
    // once.
    for (int r = 0; r < rows; ++r)
        if (lo[r] <= hi[r]) hspan(lo[r], hi[r], ymin + r, g_pen.colour);
    delete[] lo;
    delete[] hi;
    touch_drawn();
}

void gfx_move_to(int x, int y) {
    g_pen.x = x;
    g_pen.y = y;
}

// Draws both end pixels and leaves the pen at the target, even when that is off the screen; the
// parts outside are walked but not plotted.
void gfx_line_to(int x, int y) {
    walk_line(g_pen.x, g_pen.y, x, y, [](int px, int py) { plot_clipped(px, py, g_pen.colour); });
    g_pen.x = x;
    g_pen.y = y;
    touch_drawn();
}

void gfx_set_pixel(int x, int y) {
    plot_clipped(x, y, g_pen.colour);
    touch_drawn();
}

// Reads the page being drawn on, which may not be the one shown.
int gfx_get_pixel(int x, int y) {
    Framebuffer& fb = framebuffer();
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
    return active_pixels()[y * fb.width + x] & colour_mask();
}

// The 6 is the three-word header. A 10 x 5 block needs 5 * 8 + 6 = 46 bytes at 16 colours and 56
// at 256.
long gfx_image_size(int x1, int y1, int x2, int y2) {
    int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    return long(h) * row_bytes(w) + 6;
}

// The buffer must hold what gfx_image_size gives for the same corners in the same mode.
void gfx_get_image(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    if (!buffer) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1, rb = row_bytes(w);
    write16(buffer, w);
    write16(buffer + 2, h);
    write16(buffer + 4, 0);
    uint8_t* out = buffer + 6;
    const Framebuffer& fb = framebuffer();
    const bool planar = fb.colours == 16;
    const int plane = (w + 7) / 8;
    // Pixels off the screen read as 0, as gfx_get_pixel gives them; the rest row by row.
    const int from = std::max(0, -x1), to = std::min(w, fb.width - x1);
    for (int y = 0; y < h; ++y, out += rb) {
        std::memset(out, 0, size_t(rb));
        const int sy = y1 + y;
        if (sy < 0 || sy >= fb.height) continue;
        const uint8_t* src = active_pixels() + sy * fb.width;
        if (!planar) {
            if (from < to) std::memcpy(out + from, src + x1 + from, size_t(to - from));
            continue;
        }
        // Bit 3 of each pixel into the first plane ... bit 0 into the fourth; eight at a time
        // where a whole byte of each plane is inside the screen.
        int x = from;
        // Single pixels up to a byte boundary, or to the end if no whole byte is left. With from =
        // 3 and to = 20, this takes 3..7, the next loop 8..15 and the last 16..19.
        for (; x < to && ((x & 7) || x + 8 > to); ++x) put_planar_pixel(out, plane, x, src[x1 + x]);
        for (; x + 8 <= to; x += 8) {
            uint8_t eight[8];
            std::memcpy(eight, src + x1 + x, 8);
            unsigned p0 = 0, p1 = 0, p2 = 0, p3 = 0;
            for (int k = 0; k < 8; ++k) {
                const unsigned v = eight[k];
                // After eight shifts the first pixel has reached bit 7, matching put_planar_pixel.
                p0 = p0 << 1 | ((v >> 3) & 1);
                p1 = p1 << 1 | ((v >> 2) & 1);
                p2 = p2 << 1 | ((v >> 1) & 1);
                p3 = p3 << 1 | (v & 1);
            }
            out[x / 8] = uint8_t(p0);
            out[plane + x / 8] = uint8_t(p1);
            out[2 * plane + x / 8] = uint8_t(p2);
            out[3 * plane + x / 8] = uint8_t(p3);
        }
        for (; x < to; ++x) put_planar_pixel(out, plane, x, src[x1 + x]);
    }
}

// Replace mode at 16 colours, eight pixels at a time: each plane byte spread to one bit in each
// of eight bytes, the four planes shifted into place. The animation player puts a whole frame
// this way every frame.
static void put_planar_rows(uint8_t* px, int x, int y, int w, int h, const uint8_t* row) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "eight pixels are stored as one little-endian word");
    // Built on the first call. Byte k of an entry is 1 where pixel k from the left is set: 0x80
    // gives a 1 in the lowest byte, which little-endian storage puts first, at the left.
    static const auto spread = [] {
        std::array<uint64_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                if (b & (0x80 >> k)) t[size_t(b)] |= uint64_t(1) << (8 * k);
        return t;
    }();
    const Framebuffer& fb = framebuffer();
    const int plane = (w + 7) / 8;
    for (int r = 0; r < h; ++r, row += 4 * plane) {
        const int sy = y + r;
        if (sy < 0 || sy >= fb.height) continue;
        uint8_t* dst = px + sy * fb.width;
        for (int g = 0; g < plane; ++g) {
            // Shifts of at most 3 keep each pixel inside its own byte, so the planes never run
            // together and the values stay 0..15. Plane bytes 0x80, 0, 0, 0x80 make the first
            // pixel 8 + 1 = 9.
            const uint64_t eight = spread[row[g]] << 3 | spread[row[plane + g]] << 2 | spread[row[2 * plane + g]] << 1 |
                                   spread[row[3 * plane + g]];
            const int c0 = 8 * g, sx0 = x + c0;
            // The quick store needs all eight pixels inside both the picture and the screen. At w
            // = 10 the second group holds just two real columns; the other six are padding and
            // must not be drawn.
            if (c0 + 8 <= w && sx0 >= 0 && sx0 + 8 <= fb.width) {
                std::memcpy(dst + sx0, &eight, 8);
                continue;
            }
            for (int k = 0; k < 8 && c0 + k < w; ++k) {
                const int sx = sx0 + k;
                if (sx >= 0 && sx < fb.width) dst[sx] = uint8_t(eight >> (8 * k));
            }
        }
    }
}

void gfx_put_image(int x, int y, const uint8_t* buffer, int action) {
    if (!buffer) return;
    Framebuffer& fb = framebuffer();
    const int w = read16(buffer), h = read16(buffer + 2), rb = row_bytes(w);
    const bool planar = fb.colours == 16;
    const int plane = (w + 7) / 8;
    // plot takes its action from the pen, so the pen's own is lent out here and has to be put back
    // on every way out.
    const int saved = g_pen.action;
    g_pen.action = (action == GFX_AND || action == GFX_OR || action == GFX_XOR) ? action : GFX_REPLACE;
    uint8_t* px = active_pixels();
    const uint8_t* row = buffer + 6;
    if (planar && g_pen.action == GFX_REPLACE) {
        put_planar_rows(px, x, y, w, h, row);
        g_pen.action = saved;
        touch_drawn();
        return;
    }
    // The slower path: 256 colours, or an action that combines with what is already there. Skipped
    // rows still advance the source pointer.
    for (int r = 0; r < h; ++r, row += rb) {
        const int sy = y + r;
        if (sy < 0 || sy >= fb.height) continue;
        for (int c = 0; c < w; ++c) {
            const int sx = x + c;
            if (sx < 0 || sx >= fb.width) continue;
            int v;
            if (planar) {
                v = 0;
                const uint8_t bit = uint8_t(0x80 >> (c & 7));
                for (int p = 0; p < 4; ++p)
                    if (row[p * plane + c / 8] & bit) v |= 8 >> p;
            } else {
                v = row[c];
            }
            plot(px, fb.width, sx, sy, v & colour_mask());
        }
    }
    g_pen.action = saved;
    touch_drawn();
}

// The rows and columns of a w x h block at (x, y) that lie on the Screen.
struct Span2 {
    // x1 and y1 are one past the end, unlike the inclusive corners of the shapes. A block wholly
    // outside gives an end at or below its start, which callers must treat as empty.
    int x0, x1, y0, y1;
};
static Span2 on_screen(int x, int y, int w, int h) {
    const Framebuffer& fb = framebuffer();
    return {std::max(x, 0), std::min(x + w, fb.width), std::max(y, 0), std::min(y + h, fb.height)};
}

// Parts of the block off the screen leave the caller's bytes untouched, where gfx_get_image would
// store 0. The buffer is w * h bytes, with rows w apart even when clipped.
void gfx_read_pixels(int x, int y, int w, int h, uint8_t* pixels) {
    if (!pixels || w <= 0 || h <= 0) return;
    const Framebuffer& fb = framebuffer();
    const Span2 s = on_screen(x, y, w, h);
    const uint8_t* px = fb.pixels[fb.active_page];
    for (int r = s.y0; r < s.y1; ++r)
        if (s.x1 > s.x0)
            std::memcpy(pixels + size_t(r - y) * size_t(w) + (s.x0 - x), px + r * fb.width + s.x0, size_t(s.x1 - s.x0));
}

// Ignores the plot action and stores the bytes unmasked, so they should come from gfx_read_pixels
// or already fit the mode's colours.
void gfx_write_pixels(int x, int y, int w, int h, const uint8_t* pixels) {
    if (!pixels || w <= 0 || h <= 0) return;
    Framebuffer& fb = framebuffer();
    const Span2 s = on_screen(x, y, w, h);
    uint8_t* px = active_pixels();
    // Here rows are equally long in the buffer and on the page, so they lie end to end in both.
    if (x == 0 && w == fb.width && s.y1 > s.y0) {  // whole rows: one copy
        std::memcpy(px + s.y0 * fb.width, pixels + size_t(s.y0 - y) * size_t(w), size_t(s.y1 - s.y0) * size_t(w));
        touch_drawn();
        return;
    }
    for (int r = s.y0; r < s.y1; ++r)
        if (s.x1 > s.x0)
            std::memcpy(px + r * fb.width + s.x0, pixels + size_t(r - y) * size_t(w) + (s.x0 - x), size_t(s.x1 - s.x0));
    touch_drawn();
}

void gfx_remap_palette(int index, long colour_word) {
    if (index < 0 || index > 255) return;
    // Keeps six bits of each component. Both pages share the palette, so the change shows at once.
    framebuffer().palette_words[index] = uint32_t(colour_word) & 0x3F3F3Fu;
    touch();
}

void gfx_remap_all_palette(const long* words) {
    if (!words) return;
    // The caller must supply 256 words at 256 colours; in other modes 16 are read and the
    // remaining entries stay as they were.
    const int n = framebuffer().colours == 256 ? 256 : 16;
    for (int i = 0; i < n; ++i) framebuffer().palette_words[i] = uint32_t(words[i]) & 0x3F3F3Fu;
    touch();
}

void gfx_draw_text(const char* text) {
    if (!text) return;
    // Read as unsigned so that codes 128..255 index the font instead of going negative.
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
        const uint8_t* glyph = kFont8x8[*s];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r] & (0x80 >> c)) plot_clipped(g_pen.x + c, g_pen.y + r, g_pen.text_colour);
        // The position is the top left of the next character and moves on even past the screen
        // edge. There is no wrapping, and a newline is drawn as a glyph like any other code.
        g_pen.x += 8;
    }
    touch_drawn();
}

// A page the mode lacks is ignored. No serial bump is needed, since choosing where to draw changes
// nothing on show.
void gfx_set_active_page(int page) {
    Framebuffer& fb = framebuffer();
    if (page >= 0 && page < fb.pages) fb.active_page = page;
}

int gfx_get_active_page() { return framebuffer().active_page; }

void gfx_set_visual_page(int page) {
    Framebuffer& fb = framebuffer();
    if (page >= 0 && page < fb.pages) fb.visual_page = page;
    // This bump is what brings a frame finished on the hidden page to the window. It also happens
    // when the page stays the same; the host compares pixels before presenting.
    touch();
}

int gfx_get_visual_page() { return framebuffer().visual_page; }
