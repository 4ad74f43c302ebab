// The animation player's bar on the 640x350 Screen: 16-pixel buttons, glyphs and the text field.
#pragma once

enum {
    ANIM_BAR_TOP = 322,
    ANIM_BUTTON_Y = 328,
    ANIM_BUTTON_HEIGHT = 16,
    ANIM_PREVIOUS_X = 9,
    ANIM_LIST_X = 33,
    ANIM_NEXT_X = 67,
    ANIM_SAVE_X = 517,
    ANIM_PAUSE_X = 550,
    ANIM_PLAY_X = 574,
    ANIM_EXIT_X = 609,
    ANIM_BUTTON_WIDTH = 24,
    ANIM_LIST_WIDTH = 34
};

enum { ANIM_GLYPH_LEFT = 0, ANIM_GLYPH_RIGHT = 1, ANIM_GLYPH_EXIT = 2, ANIM_GLYPH_PAUSE = 3, ANIM_GLYPH_PLAY = 4,
       ANIM_GLYPH_NUMBER = 256 };

void draw_anim_button(int x, int width, int pressed);
// A black glyph in a 16-pixel bar button at (x, y); ANIM_GLYPH_NUMBER + n draws n centred on x.
void draw_anim_glyph(int x, int y, int glyph);
void draw_pause_play(int playing);  // the pressed one shows the state
// index -1 draws no number; title may be null.
void draw_animation_bar(int index, const char* title, int playing);
void animation_bar_message(const char* text);
void clear_bar_text();  // the text field's inside, light grey
