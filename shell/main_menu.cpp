// The main menu: its picture, its eight regions, the music strip and the exit question.
#include "shell/main_menu.h"

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "music/music_glue.h"
#include "shell/menu_screens.h"
#include "display/message_box.h"
#include "core/settings.h"
#include "shell/shell_pictures.h"
#include "shell/start_options.h"

namespace {

struct MenuRegion {
    int x1, y1, x2, y2;
    int screen;  // a menu screen, or one of the two below
};

enum { REGION_MUSIC = -1, REGION_EXIT = -2 };

// Tested in this order; the first that holds the click wins.
const MenuRegion kRegions[8] = {
    {0, 0, 639, 100, REGION_MUSIC},
    {23, 139, 208, 261, MENU_GALLERY},
    {227, 139, 412, 261, MENU_ANIMATIONS},
    {431, 139, 616, 261, MENU_GAMES},
    {23, 280, 208, 402, MENU_CREATE},
    {227, 280, 412, 402, MENU_OPTIONS},
    {431, 280, 616, 402, MENU_HELP},
    {23, 421, 616, 456, REGION_EXIT},
};

void play_music_strip() {
    hide_pointer();
    char failure[80] = "";
    if (begin_music("music\\space1.sng", failure, sizeof failure, 0)) message_box("Playing music...");
    else message_box(failure);
    wait_click();
    end_music();
}

void press_feedback(const MenuRegion& r) {
    hide_pointer();
    draw_bevel(r.x1, r.y1, r.x2, r.y2, 1);
    wait_release();
    delay_tenths(1);
    draw_bevel(r.x1, r.y1, r.x2, r.y2, 0);
    delay_tenths(2);
}

const MenuRegion* region_clicked() {
    for (const MenuRegion& r : kRegions)
        if (in_region(r.x1, r.y1, r.x2, r.y2)) return &r;
    return nullptr;
}

}  // namespace

void draw_main_menu() {
    if (g_settings.svga == 1) {
        show_shell_picture("mainmenu.gif", 0);
        return;
    }
    // Drawn while the palette is black, then revealed in one step.
    show_shell_picture("mainmenu.gif", 1);
    for (int i = 1; i < 8; ++i) draw_bevel(kRegions[i].x1, kRegions[i].y1, kRegions[i].x2, kRegions[i].y2, 0);
    upload_palette(16, g_palette);
}

void main_menu() {
    int done = 0;
    while (!done) {
        if (g_start_options.resume) {
            run_menu_screen(MENU_GAMES);
            g_start_options.resume = 0;
            continue;
        }
        draw_main_menu();
        // Keys left by the screen that handed back (an Esc where it did nothing) are dropped:
        // the menu reads a key after a click, and such an Esc would quit without the question.
        flush_keys();
        show_pointer();
        const MenuRegion* r = nullptr;
        // Keys are looked at only right after a click.
        while (!r) {
            wait_click();
            if (poll_key() == 27) {
                done = 1;
                break;
            }
            r = region_clicked();
        }
        if (done) break;
        if (r->screen == REGION_MUSIC) {
            play_music_strip();
            continue;
        }
        press_feedback(*r);
        if (r->screen == REGION_EXIT) done = exit_dialog();
        else run_menu_screen(r->screen);
    }
    hide_pointer();
}

int exit_dialog() {
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(0, 0, 639, 479);
    show_shell_picture("exit.gif", 0);
    pick_ui_colours();
    load_ui_colours();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(0, 446, 639, 479);
    // The trailing blanks shift the centred text left, clear of the buttons.
    draw_centred_text("Do you want to leave Vantapolis?        ", 459);
    draw_button(540, 448, 40, 30, 0, "Yes");
    draw_button(580, 448, 40, 30, 0, "No");
    show_pointer();
    int yes;
    for (;;) {
        wait_click();
        // Yes is tested first, so x = 580 counts as Yes.
        if (in_region(540, 448, 580, 478)) {
            yes = 1;
            break;
        }
        if (in_region(580, 448, 620, 478)) {
            yes = 0;
            break;
        }
    }
    const int x = yes ? 540 : 580;
    hide_pointer();
    draw_button(x, 448, 40, 30, 1, nullptr);
    wait_release();
    delay_ms(100);
    draw_button(x, 448, 40, 30, 0, nullptr);
    delay_ms(100);
    return yes;
}
