// The gallery's control bar and the bar helpers the animation player and options screen share.
#include "gallery/gallery_bar.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/bar_icons.h"

namespace {

// Draws the control bar under the picture, on rows 446 to 479, from lines, rectangles, characters
// and small digit icons. The bar's background and frames go down first, then each button, then the
// glyph or icon on top of it. Buttons are borders without a fill, so one can be redrawn pressed or
// raised without harming what is inside. The colours come from g_ui, which must already suit the
// current palette.
void hline(int colour, int x1, int x2, int y) {
    set_pen(PEN_REPLACE, colour);
    draw_line(x1, y, x2, y);
}

void vline(int colour, int x, int y1, int y2) {
    set_pen(PEN_REPLACE, colour);
    draw_line(x, y1, x, y2);
}

void draw_centred_bar_text(const char* text) {
    if (!text) return;
    set_pen(PEN_REPLACE, g_ui.black);
    // Characters are taken as 8 pixels wide, so half the text is 4 a character: ten characters
    // start at 321 - 40 = 281.
    draw_text(text, 321 - 4 * int(strlen(text)), 460);
}

}  // namespace

// The bevel is two pixels deep, and pressing swaps its light and dark sides. Both edges are
// inclusive: x 9 and width 24 give r = 32.
void draw_bar_button(int x, int y, int w, int h, int pressed) {
    const int r = x + w - 1, b = y + h - 1;
    // The outline leaves its four corner pixels out.
    hline(g_ui.black, x + 1, r - 1, y);
    hline(g_ui.black, x + 1, r - 1, b);
    vline(g_ui.black, x, y + 1, b - 1);
    vline(g_ui.black, r, y + 1, b - 1);
    const int first_top = pressed ? g_ui.dark_grey : g_ui.white;
    const int second_top = pressed ? g_ui.dark_grey : g_ui.light_grey;
    const int first_bottom = pressed ? g_ui.white : g_ui.dark_grey;
    const int second_bottom = pressed ? g_ui.light_grey : g_ui.dark_grey;
    hline(first_top, x + 1, r - 1, y + 1);
    vline(first_top, x + 1, y + 1, b - 1);
    hline(second_top, x + 2, r - 2, y + 2);
    vline(second_top, x + 2, y + 2, b - 2);
    // Drawn after the top and left edges, so the shared corners at top right and bottom left take
    // these colours.
    hline(first_bottom, x + 1, r - 1, b - 1);
    vline(first_bottom, r - 1, y + 1, b - 1);
    hline(second_bottom, x + 2, r - 2, b - 2);
    vline(second_bottom, r - 2, y + 2, b - 2);
}

void draw_bar_glyph(int x, int y, int glyph) {
    set_pen(PEN_REPLACE, g_ui.black);
    // For a number x is the centre, not the button's left edge as for the other glyphs. 256 + 12
    // prints "12", starting at x - 8.
    if (glyph >= BAR_GLYPH_NUMBER) {
        char digits[16];
        snprintf(digits, sizeof digits, "%d", glyph - BAR_GLYPH_NUMBER);
        draw_text(digits, x - 4 * int(strlen(digits)), y + 7);
        return;
    }
    switch (glyph) {
    case BAR_GLYPH_LEFT:
        fill_triangle(x + 4, y + 11, x + 9, y + 6, x + 9, y + 16);
        fill_rect(x + 6, y + 9, x + 17, y + 13);
        break;
    case BAR_GLYPH_RIGHT:
        fill_triangle(x + 19, y + 11, x + 14, y + 6, x + 14, y + 16);
        fill_rect(x + 6, y + 9, x + 17, y + 13);
        break;
    case BAR_GLYPH_EXIT:
        fill_triangle(x + 12, y + 5, x + 17, y + 10, x + 7, y + 10);
        fill_rect(x + 7, y + 12, x + 17, y + 14);
        break;
    default:
        break;
    }
}

// A row ends at its first character outside '0' to '3', the terminator included, so rows may
// differ in length.
void draw_icon(const char* const* rows, int row_count, int x, int y) {
    const int colours[4] = {g_ui.black, g_ui.dark_grey, g_ui.light_grey, g_ui.white};
    for (int r = 0; r < row_count; ++r)
        for (int c = 0; rows[r][c] >= '0' && rows[r][c] <= '3'; ++c) {
            set_pen(PEN_REPLACE, colours[rows[r][c] - '0']);
            draw_line(x + c, y + r, x + c, y + r);
        }
}

void draw_eyes_toggle(int pressed) {
    draw_bar_button(EYES_X, BAR_BUTTON_Y, SMALL_BUTTON_WIDTH, BAR_BUTTON_HEIGHT, pressed);
}

void draw_gallery_bar(int entry, const char* text, int second_on, int second_exists) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(0, 446, 639, 479);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(0, 446, 639, 479);
    frame_rect(3, 449, 636, 476);
    // The separators rely on the pen still being black from the frames above.
    for (int x : {96, 546, 603}) draw_line(x, 449, x, 476);
    draw_sunken_frame(100, 452, 542, 473);

    const int y = BAR_BUTTON_Y, h = BAR_BUTTON_HEIGHT;
    draw_bar_button(PREVIOUS_X, y, SMALL_BUTTON_WIDTH, h, 0);
    draw_bar_glyph(PREVIOUS_X, y, BAR_GLYPH_LEFT);
    draw_bar_button(LIST_X, y, LIST_BUTTON_WIDTH, h, 0);
    // Entries count from 0 but show from 1: entry 4 prints "5", centred on column 33 + 17 = 50.
    if (entry >= 0) draw_bar_glyph(LIST_X + LIST_BUTTON_WIDTH / 2, y, BAR_GLYPH_NUMBER + entry + 1);
    draw_bar_button(NEXT_X, y, SMALL_BUTTON_WIDTH, h, 0);
    draw_bar_glyph(NEXT_X, y, BAR_GLYPH_RIGHT);
    draw_bar_button(EXIT_X, y, SMALL_BUTTON_WIDTH, h, 0);
    draw_bar_glyph(EXIT_X, y, BAR_GLYPH_EXIT);
    draw_bar_button(PRINT_X, y, SMALL_BUTTON_WIDTH, h, 0);
    draw_icon(kPrintIcon, PRINT_ICON_ROWS, PRINT_X + 3, y + 3);
    // second_on alone is not enough: without a second file the first picture is on show, so the
    // button stays raised.
    draw_eyes_toggle(second_on && second_exists);
    draw_icon(kEyesIcon, EYES_ICON_ROWS, EYES_X + 3, y + 3);
    draw_centred_bar_text(text);
}

// Clears just the inside of the sunken frame, leaving its edges and the buttons alone. A null text
// leaves the panel blank.
void bar_message(const char* text) {
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(101, 453, 541, 472);
    draw_centred_bar_text(text);
}
