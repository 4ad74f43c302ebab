// The shell's and the game menu's pictures in "bitmaps\" and "bitmap16\".
#pragma once

int make_menus();
