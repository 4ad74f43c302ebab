// Scripts and screen readings for the options screen tests.
#pragma once
#include <string>

#include "support/title_run.h"

std::string open_options();  // from the loader to the open dialog
// A click, then the pointer moved off the dialog (and a shot when named).
std::string click(int x, int y, const char* shot = nullptr);
std::string away(const char* shot);
std::string pick_row(int entry);  // in the list picker at top 40, hovering first as a user does
std::string click_ok();

struct UiSample {
    ShotColour black, white, light, dark;
};
UiSample ui_colours(const TitleShot& dialog);  // read off the dialog's own frames
bool pressed(const TitleShot& shot, int button_x, int button_y);  // the frame's first ring
int knob_x(const TitleShot& shot);  // the volume knob's left edge, -1 when none
// Pillow's verdict on a wallpaper against its gallery picture: "ok" or what differs.
std::string pillow_compare(const std::string& bmp, const std::string& gif, int colours);
