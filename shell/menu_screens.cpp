// The screens behind the main menu's tiles: the one place where a tile meets its screen.
#include "shell/menu_screens.h"

namespace {

// A screen that is not built yet returns at once; the menu then redraws itself.
void not_built_yet() {}

void (*const kMenuScreens[MENU_SCREEN_COUNT])() = {
    not_built_yet,  // gallery
    not_built_yet,  // animations
    not_built_yet,  // games
    not_built_yet,  // create
    not_built_yet,  // options
    not_built_yet,  // help
};

}  // namespace

void run_menu_screen(int which) {
    if (which >= 0 && which < MENU_SCREEN_COUNT) kMenuScreens[which]();
}

void load_start_up_indexes() {
    // The gallery and animation index files; until they are read, both lists are empty.
}
