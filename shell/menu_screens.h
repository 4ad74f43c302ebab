// The screens behind the main menu's tiles, and the index files read at start-up.
#pragma once

enum { MENU_GALLERY, MENU_ANIMATIONS, MENU_GAMES, MENU_CREATE, MENU_OPTIONS, MENU_HELP, MENU_SCREEN_COUNT };

void run_menu_screen(int which);  // returns to the menu, which redraws itself
void load_start_up_indexes();     // the gallery and animation index files
