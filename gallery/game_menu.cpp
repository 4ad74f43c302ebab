// The game menu: two outside games handed over to by exit status, and the jigsaw.
#include "gallery/game_menu.h"

#include <cstdio>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/jigsaw.h"
#include "pictures/picture_loaders.h"
#include "core/shell_calls.h"

namespace {

struct Tile {
    int x1, y1, x2, y2;
};

// Both menus share the four regions, tested in this order.
enum { LEFT_TILE, MIDDLE_TILE, RIGHT_TILE, BACK_BAR, TILE_COUNT };
const Tile kTiles[TILE_COUNT] = {
    {23, 280, 208, 402}, {227, 280, 412, 402}, {431, 280, 616, 402}, {23, 421, 616, 456}};

void show_menu_picture(const char* name) {
    char path[40];
    if (g_screen.colour_count == 256) {
        snprintf(path, sizeof path, "bitmaps\\%s", name);
        show_gif(path, g_palette);
    } else {
        // Drawn while the palette is black, then revealed in one step.
        snprintf(path, sizeof path, "bitmap16\\%s", name);
        show_gif16_hidden(path, g_palette);
        for (const Tile& t : kTiles) draw_bevel(t.x1, t.y1, t.x2, t.y2, 0);
        upload_palette(16, g_palette);
    }
}

// Shows the menu and waits for a click on one of its regions; the pointer is left hidden.
int choose_tile(const char* picture) {
    show_menu_picture(picture);
    show_pointer();
    for (;;) {
        wait_click();
        for (int i = 0; i < TILE_COUNT; ++i) {
            const Tile& t = kTiles[i];
            if (!in_region(t.x1, t.y1, t.x2, t.y2)) continue;
            hide_pointer();
            draw_bevel(t.x1, t.y1, t.x2, t.y2, 1);
            wait_release();
            delay_tenths(1);
            draw_bevel(t.x1, t.y1, t.x2, t.y2, 0);
            delay_tenths(2);
            return i;
        }
    }
}

}  // namespace

int jigsaw_menu() {
    const int starts[TILE_COUNT] = {0, 4, 8, -1};
    return starts[choose_tile("jigmenu.gif")];
}

void run_game_menu() {
    for (;;) {
        switch (choose_tile("gamemenu.gif")) {
        case LEFT_TILE:
            quit_with_status(FIRST_GAME_STATUS);
        case MIDDLE_TILE:
            quit_with_status(SECOND_GAME_STATUS);
        case RIGHT_TILE:
            run_jigsaw();
            break;
        default:
            return;
        }
    }
}
