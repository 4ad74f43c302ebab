// The animation player's bar: frame, separators, buttons with their glyphs, the text field.
#include "animation/animation_bar.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/bar_icons.h"
#include "gallery/gallery_bar.h"

namespace {

// Draws the player's bar below the frame area, in rows 322 to 349, at fixed coordinates.
// draw_animation_bar paints the whole bar from the grey background up, while draw_pause_play,
// clear_bar_text and animation_bar_message later repaint parts of it in place. Drawing goes to the
// page last chosen with set_draw_page, so a caller that needs both pages alike draws twice. Text
// is centred on x 292 by moving four pixels left per character: ten characters start at 252.
void draw_bar_text(const char* text) {
    if (!text) return;
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, 292 - 4 * int(std::strlen(text)), 331);
}

}  // namespace

void draw_anim_button(int x, int width, int pressed) {
    draw_bar_button(x, ANIM_BUTTON_Y, width, ANIM_BUTTON_HEIGHT, pressed);
}

void draw_anim_glyph(int x, int y, int glyph) {
    set_pen(PEN_REPLACE, g_ui.black);
    // Codes from 256 up carry a number instead of a shape: 256 + 13 prints "13", starting 8 pixels
    // left of x. For numbers x is the centre, for the shapes below it is the button's left edge.
    if (glyph >= ANIM_GLYPH_NUMBER) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", glyph - ANIM_GLYPH_NUMBER);
        draw_text(digits, x - 4 * int(std::strlen(digits)), y + 4);
        return;
    }
    switch (glyph) {
    case ANIM_GLYPH_LEFT:
        fill_triangle(x + 5, y + 7, x + 9, y + 3, x + 9, y + 11);
        fill_rect(x + 8, y + 5, x + 17, y + 9);
        break;
    case ANIM_GLYPH_RIGHT:
        fill_triangle(x + 18, y + 7, x + 14, y + 3, x + 14, y + 11);
        fill_rect(x + 6, y + 5, x + 15, y + 9);
        break;
    case ANIM_GLYPH_EXIT:
        fill_triangle(x + 12, y + 3, x + 17, y + 8, x + 7, y + 8);
        fill_rect(x + 7, y + 10, x + 17, y + 11);
        break;
    case ANIM_GLYPH_PAUSE:
        fill_rect(x + 8, y + 4, x + 10, y + 11);
        fill_rect(x + 13, y + 4, x + 15, y + 11);
        break;
    case ANIM_GLYPH_PLAY:
        fill_triangle(x + 8, y + 3, x + 16, y + 7, x + 8, y + 11);
        break;
    default:
        break;
    }
}

// Exactly one of the two looks pressed when playing is 0 or 1. The glyphs are not drawn here.
void draw_pause_play(int playing) {
    draw_anim_button(ANIM_PAUSE_X, ANIM_BUTTON_WIDTH, !playing);
    draw_anim_button(ANIM_PLAY_X, ANIM_BUTTON_WIDTH, playing);
}

void draw_animation_bar(int index, const char* title, int playing) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(0, ANIM_BAR_TOP, 639, 349);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(0, ANIM_BAR_TOP, 639, 349);
    frame_rect(3, 325, 636, 346);
    for (int x : {96, 513, 546, 603}) draw_line(x, 325, x, 346);
    draw_sunken_frame(100, 328, 509, 343);

    const int y = ANIM_BUTTON_Y;
    draw_anim_button(ANIM_PREVIOUS_X, ANIM_BUTTON_WIDTH, 0);
    draw_anim_glyph(ANIM_PREVIOUS_X, y, ANIM_GLYPH_LEFT);
    draw_anim_button(ANIM_LIST_X, ANIM_LIST_WIDTH, 0);
    // The index counts from 0 but is shown from 1, so index 0 passes 257 and prints "1" centred on
    // x 50.
    if (index >= 0) draw_anim_glyph(ANIM_LIST_X + ANIM_LIST_WIDTH / 2, y, ANIM_GLYPH_NUMBER + index + 1);
    draw_anim_button(ANIM_NEXT_X, ANIM_BUTTON_WIDTH, 0);
    draw_anim_glyph(ANIM_NEXT_X, y, ANIM_GLYPH_RIGHT);
    draw_anim_button(ANIM_SAVE_X, ANIM_BUTTON_WIDTH, 0);
    draw_icon(kSaveIcon, SAVE_ICON_ROWS, 520, 331);
    draw_pause_play(playing);
    draw_anim_glyph(ANIM_PAUSE_X, y, ANIM_GLYPH_PAUSE);
    draw_anim_glyph(ANIM_PLAY_X, y, ANIM_GLYPH_PLAY);
    draw_anim_button(ANIM_EXIT_X, ANIM_BUTTON_WIDTH, 0);
    draw_anim_glyph(ANIM_EXIT_X, y, ANIM_GLYPH_EXIT);
    draw_bar_text(title);
}

void clear_bar_text() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    // One pixel inside the sunken frame at 100, 328 to 509, 343, so erasing the text leaves the
    // frame whole.
    fill_rect(101, 329, 508, 342);
}

void animation_bar_message(const char* text) {
    // The erase and the new text follow the retrace directly, which keeps flicker down. A null
    // text just leaves the field empty.
    wait_retrace();
    clear_bar_text();
    draw_bar_text(text);
}
