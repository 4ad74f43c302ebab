// The installer's screens: the display choice, the options screen, and their helpers.
#pragma once

void press_button(int x, int y, int width, int height);
void swap_radio(int new_x, int new_y, int new_w, int new_h, int old_x, int old_y, int old_w, int old_h);
void draw_bullet_line(const char* text, int x, int y);
void centre_plain_text(const char* text, int y);
int ask_yes_no(const char* question);  // 1 Yes, 0 No
void show_title_picture();
void forget_title_picture();  // the copy of the title picture kept for later screens

void choose_display();            // sets Settings.svga
void draw_options_screen();
// Handles clicks until Cancel (returns 0) or Install (returns 1).
int options_screen_clicks();
// The whole installer after the host has started; gives the exit status.
int run_installer(int argc, const char* const* argv);
