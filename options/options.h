// The options screen: sound, volume, printer port, Windows folder, and the wallpaper maker.
#pragma once

enum { WALLPAPER_NAME_SIZE = 9 };  // at most 8 characters

void run_options();  // returns when "OK" is pressed
void draw_options(int top, int bottom, const char* wallpaper_name);
void edit_windows_path();
void edit_wallpaper_name(char* name);  // WALLPAPER_NAME_SIZE bytes
// Writes gallery stereogram `index` as "<name>.bmp" in the Windows folder. 1 written, 0 not.
int make_wallpaper(int index, const char* name);

// The two sound steps "OK" may take; tests count them here.
struct OptionsSoundSteps {
    int (*set_up)();
    int (*shut_down)();
};
extern OptionsSoundSteps g_options_sound_steps;
