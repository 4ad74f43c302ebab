// A headless display in a known state for the drawing, pointer and dialog tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/pointer.h"
#include "display/screen.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/headless_host.h"

// Interface colours as the power-on palette has them: black 0, white 15, light grey 7, dark grey 8.
enum { BLACK = 0, WHITE = 15, LIGHT = 7, DARK = 8, BACKDROP = 1 };

inline void start_display(const std::string& script = "", int kind = SCREEN_16) {
    // A dialog whose script ran out waits for input for ever: end the run instead of hanging CI.
    alarm(60);
    start_headless_host(script);
    ASSERT_EQ(set_screen_mode(kind), 1);
    g_ui = {BLACK, WHITE, LIGHT, DARK};
    ASSERT_EQ(init_pointer(), 1);
    set_pen(PEN_REPLACE, BACKDROP);
    clear_screen();
}

inline int px(int x, int y) { return gfx_get_pixel(x, y); }

// A block of the active page, row by row.
struct Block {
    int x1, y1, x2, y2;
    std::vector<uint8_t> pixels;
    bool operator==(const Block& o) const { return pixels == o.pixels; }
};

inline Block grab(int x1, int y1, int x2, int y2) {
    Block b{x1, y1, x2, y2, {}};
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) b.pixels.push_back(uint8_t(gfx_get_pixel(x, y)));
    return b;
}

inline Block grab_screen() { return grab(0, 0, gfx_screen_width() - 1, gfx_screen_height() - 1); }

// The first pixel where two blocks differ, for failure messages.
inline std::string first_difference(const Block& a, const Block& b) {
    const int w = a.x2 - a.x1 + 1;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i])
            return "at (" + std::to_string(a.x1 + int(i) % w) + "," + std::to_string(a.y1 + int(i) / w) +
                   "): " + std::to_string(a.pixels[i]) + " vs " + std::to_string(b.pixels[i]);
    return a.pixels.size() == b.pixels.size() ? "none" : "sizes differ";
}

// Expects the block to hold exactly what `draw` puts on a background of `background` (the
// block is redrawn that way, so the screen is unchanged when the expectation holds).
template <typename Draw>
void expect_block_drawn_as(const Block& seen, int background, Draw draw) {
    set_pen(PEN_REPLACE, background);
    fill_rect(seen.x1, seen.y1, seen.x2, seen.y2);
    draw();
    const Block expected = grab(seen.x1, seen.y1, seen.x2, seen.y2);
    EXPECT_TRUE(seen == expected) << first_difference(seen, expected);
}

// Expects text in one colour at x, y on a plain background: the block holds nothing else.
inline void expect_text(const char* text, int x, int y, int colour, int background, int x2) {
    const Block seen = grab(x, y, x2, y + 7);
    expect_block_drawn_as(seen, background, [&] {
        set_pen(PEN_REPLACE, colour);
        draw_text(text, x, y);
    });
}
