// The gallery's control bar and the bar helpers the animation player and options screen share.
#pragma once

enum { BAR_GLYPH_LEFT = 0, BAR_GLYPH_RIGHT = 1, BAR_GLYPH_EXIT = 2, BAR_GLYPH_NUMBER = 256 };

// Bar buttons, 22 pixels high on rows 452..473.
enum {
    BAR_BUTTON_Y = 452, BAR_BUTTON_HEIGHT = 22,
    PREVIOUS_X = 9, LIST_X = 33, NEXT_X = 67, EYES_X = 550, PRINT_X = 574, EXIT_X = 609,
    SMALL_BUTTON_WIDTH = 24, LIST_BUTTON_WIDTH = 34,
};

void draw_bar_button(int x, int y, int width, int height, int pressed);
// A black glyph inside a 24 x 22 bar button; BAR_GLYPH_NUMBER + n draws n centred on x.
void draw_bar_glyph(int x, int y, int glyph);
void draw_icon(const char* const* rows, int row_count, int x, int y);

// entry -1 draws no number; text may be null.
void draw_gallery_bar(int entry, const char* text, int second_on, int second_exists);
void draw_eyes_toggle(int pressed);
void bar_message(const char* text);
