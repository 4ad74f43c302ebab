// The shell's and the game menu's pictures in "bitmaps\" and "bitmap16\".
#pragma once

int make_menus();
// "bitmaps\insttitl.gif": the installer's title picture, in 16 colours.
int make_install_title();
