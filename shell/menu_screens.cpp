// The screens behind the main menu's tiles: the one place where a tile meets its screen.
#include "shell/menu_screens.h"

#include "animation/animation_player.h"
#include "editor/editor.h"
#include "gallery/gallery.h"
#include "gallery/game_menu.h"
#include "gallery/picture_index.h"
#include "help/help.h"
#include "options/options.h"

namespace {

void (*const kMenuScreens[MENU_SCREEN_COUNT])() = {
    run_gallery,
    run_animation_player,
    run_game_menu,
    run_editor,
    run_options,
    run_help,
};

}  // namespace

void run_menu_screen(int which) {
    if (which >= 0 && which < MENU_SCREEN_COUNT) kMenuScreens[which]();
}

void load_start_up_indexes() { load_index_files(); }
