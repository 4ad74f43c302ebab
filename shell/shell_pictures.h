// The shell's own pictures (loader, main menu, exit) from "bitmaps\" or "bitmap16\".
#pragma once

// Shown with its palette revealed; in 16 colours hidden leaves the display palette black.
void show_shell_picture(const char* name, int hidden);
