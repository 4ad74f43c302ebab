// The jigsaw: 20 levels of swapping the pieces of a gallery stereogram back into place.
#include "gallery/jigsaw.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "display/pointer.h"
#include "display/press_feedback.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/game_menu.h"
#include "gallery/jigsaw_board.h"
#include "gallery/picture_index.h"
#include "pictures/picture_loaders.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "display/message_box.h"

namespace {

// Any negative value means the clock is used; zero and up are taken as the seed, so 0 is a valid
// fixed seed.
long g_fixed_seed = -1;

enum { QUIT_X1 = 10, QUIT_Y1 = 452, QUIT_X2 = 54, QUIT_Y2 = 474, QUIT_WIDTH = 44, QUIT_HEIGHT = 22 };
enum { PLAY_WON = 1, PLAY_QUIT = 0 };

uint32_t time_seed() {
    if (g_fixed_seed >= 0) return uint32_t(g_fixed_seed);
    // The time of day in whole seconds, rounded to the nearest.
    return uint32_t((clock_time_of_day_hundredths() + 50) / 100);
}

// The frame lies on the cell's own edge pixels, not outside them, so it overwrites picture pixels
// and travels with the piece when swap_pieces copies the cell.
void outline_cell(const Jigsaw* j, int c, int r, int colour) {
    set_pen(PEN_REPLACE, colour);
    const int x = j->cell_x[c][r], y = j->cell_y[c][r];
    frame_rect(x, y, x + j->piece_width - 1, y + j->piece_height - 1);
}

// Needs the cell positions from set_up_grid and the picture number already in j. Returns 0 before
// anything else is drawn when the picture cannot be loaded.
int show_level_picture(Jigsaw* j) {
    char path[40];
    const char* stem = g_stereogram_index.stem[j->picture];
    if (g_screen.colour_count == 256) {
        snprintf(path, sizeof path, "ograms\\%s.gif", stem);
        if (!show_gif(path, g_palette)) return 0;
        pick_ui_colours();
    } else {
        snprintf(path, sizeof path, "ograms16\\%s.gif", stem);
        if (!show_gif16(path, g_palette)) return 0;
    }
    // Blacks out what the grid leaves uncovered above and at the sides. The right strip mirrors
    // the left: x0 = 20 clears columns 0..19 and 620..639. Rows stop at 445 because the bar starts
    // at 446.
    const int x0 = j->cell_x[0][0], y0 = j->cell_y[0][0];
    set_pen(PEN_REPLACE, g_ui.black);
    if (y0 > 0) fill_rect(0, 0, 639, y0 - 1);
    if (x0 > 0) {
        fill_rect(0, 0, x0 - 1, 445);
        fill_rect(640 - x0, 0, 639, 445);
    }
    for (int r = 0; r < j->rows; ++r)
        for (int c = 0; c < j->columns; ++c) outline_cell(j, c, r, g_ui.black);
    // The picture has just been drawn whole, so the record must say that every piece is home
    // before the shuffle changes both.
    put_pieces_home(j);
    return 1;
}

void shuffle(Jigsaw* j) {
    jigsaw_message("Press mouse to shuffle the pieces...");
    // Without this, a button still held from an earlier click could start the shuffle at once.
    wait_release();
    wait_click();
    for (int i = 0; i < shuffle_swap_count(j); ++i) {
        int c1, r1, c2, r2;
        draw_shuffle_cells(j, &c1, &r1, &c2, &r2);
        // Record and screen are swapped with the same cells each time; is_solved looks only at j,
        // so the two must never drift apart.
        swap_recorded_pieces(j, c1, r1, c2, r2);
        swap_pieces(j, c1, r1, c2, r2);
    }
    // wait_for_press reacts to a button that is down, so the shuffle click must end before play
    // begins.
    wait_release();
}

enum { PRESS_QUIT = -1, PRESS_ELSEWHERE = 0, PRESS_CELL = 1 };

// Waits for a button to go down; Esc quits at once, whatever is selected.
int wait_for_press(const Jigsaw* j, int quit_live, int* column, int* row) {
    for (;;) {
        if (poll_key() == 27) return PRESS_QUIT;
        poll_mouse();
        if (g_pointer.buttons) break;
    }
    // With quit_live 0 a press on the Quit button is treated like any other point, while Esc still
    // quits.
    if (quit_live && in_region(QUIT_X1, QUIT_Y1, QUIT_X2, QUIT_Y2)) {
        hide_pointer();
        show_button_press(QUIT_X1, QUIT_Y1, QUIT_WIDTH, QUIT_HEIGHT);
        show_pointer();
        return PRESS_QUIT;
    }
    return cell_at_pointer(j, column, row) ? PRESS_CELL : PRESS_ELSEWHERE;
}

// The pointer is shown while playing; it is hidden again on the way out.
int play(Jigsaw* j) {
    show_pointer();
    for (;;) {
        int c1, r1, c2, r2;
        int press;
        // No release is awaited between tries, so a button pressed elsewhere and dragged onto a
        // cell selects that cell.
        while ((press = wait_for_press(j, 1, &c1, &r1)) == PRESS_ELSEWHERE) {
        }
        if (press == PRESS_QUIT) {
            hide_pointer();
            return PLAY_QUIT;
        }
        wait_release();
        hide_pointer();
        wait_retrace();
        outline_cell(j, c1, r1, g_ui.white);
        show_at_once();
        wait_release();
        // The second pick ignores presses outside the cells, each one waited out, and keeps the
        // first cell selected.
        do {
            press = wait_for_press(j, 0, &c2, &r2);
            if (press == PRESS_QUIT) {
                hide_pointer();
                return PLAY_QUIT;
            }
            wait_release();
        } while (press == PRESS_ELSEWHERE);
        hide_pointer();
        // Picking the selected cell again cancels the selection; nothing is swapped and the next
        // press is a first pick.
        if (c2 == c1 && r2 == r1) {
            wait_retrace();
            outline_cell(j, c1, r1, g_ui.black);
            show_pointer();
            continue;
        }
        wait_retrace();
        outline_cell(j, c2, r2, g_ui.white);
        delay_ms(250);
        wait_retrace();
        // Both frames go back to black before the swap, otherwise the white edges would be copied
        // along with the pieces.
        outline_cell(j, c1, r1, g_ui.black);
        outline_cell(j, c2, r2, g_ui.black);
        swap_recorded_pieces(j, c1, r1, c2, r2);
        swap_pieces(j, c1, r1, c2, r2);
        show_at_once();
        wait_release();
        if (is_solved(j)) {
            hide_pointer();
            return PLAY_WON;
        }
    }
}

// Messages are drawn with the pointer hidden, so that it never leaves a trace in the bar.
void message_then_click(const char* text) {
    wait_retrace();
    jigsaw_message(text);
    show_pointer();
    wait_click();
    hide_pointer();
}

// next_level counts from 0, so 4 shows "Level 5 coming up...". The pause ends at a press or after
// 400 hundredths, four seconds; the release before it keeps the previous click from cutting it
// short.
void next_level_pause(int next_level) {
    char text[48];
    snprintf(text, sizeof text, "Level %d coming up...", next_level + 1);
    jigsaw_message(text);
    show_pointer();
    wait_release();
    const long start = elapsed_hundredths();
    do poll_mouse();
    while (!g_pointer.buttons && elapsed_hundredths() - start < 400);
    wait_release();
    hide_pointer();
}

// Seeds once for the whole run, so a fixed seed and the same starting level repeat the same
// pictures and shuffles. Each level needs its grid before its picture, and the swap buffers before
// the shuffle. Returns 1 only after the last level is won.
int play_levels(Jigsaw* j, int level) {
    seed_jigsaw_random(j, time_seed());
    for (;; ++level) {
        j->picture = choose_jigsaw_picture(j, level);
        if (!set_up_grid(j, level)) return 0;
        if (!show_level_picture(j)) return 0;
        shuffle(j);
        draw_level_bar(j);
        // An Esc typed before the level began must not end it at once.
        flush_keys();
        if (play(j) == PLAY_QUIT) return 0;
        // The last level, index 19, skips the usual praise and goes to the closing messages.
        if (level == JIGSAW_LEVELS - 1) break;
        char text[64];
        snprintf(text, sizeof text, "Well Done! - You have completed level %d!", level + 1);
        message_then_click(text);
        next_level_pause(level + 1);
    }
    message_then_click("Amazing - You have completed level 20!");
    message_then_click("There are no more levels left - game over");
    return 1;
}

}  // namespace

void fix_jigsaw_seed(long seed) { g_fixed_seed = seed; }

// Takes one number from the same generator as the shuffle, so an extra call would change every
// later draw of a seeded game.
int choose_jigsaw_picture(Jigsaw* j, int level) {
    return pick_jigsaw_picture(g_stereogram_index.kind, g_stereogram_index.count, level, jigsaw_random(j));
}

// Clearing the pointers makes a repeated call harmless; on the first call they must already be
// null.
void free_swap_buffers(Jigsaw* j) {
    delete[] j->swap_a;
    delete[] j->swap_b;
    j->swap_a = j->swap_b = nullptr;
}

// Piece sizes can change with the level, so the old buffers go first. If only one allocation
// succeeds, that buffer stays in j until the next free_swap_buffers.
int set_up_grid(Jigsaw* j, int level) {
    free_swap_buffers(j);
    lay_out_grid(j, level);
    const long size = gfx_image_size(0, 0, j->piece_width - 1, j->piece_height - 1);
    j->swap_a = new (std::nothrow) uint8_t[size];
    j->swap_b = new (std::nothrow) uint8_t[size];
    return j->swap_a && j->swap_b;
}

// Moves pixels only; swap_recorded_pieces updates the record. Both cells are read before either is
// written, since the first write destroys the picture in cell 1.
void swap_pieces(Jigsaw* j, int c1, int r1, int c2, int r2) {
    const int w = j->piece_width - 1, h = j->piece_height - 1;
    const int x1 = j->cell_x[c1][r1], y1 = j->cell_y[c1][r1];
    const int x2 = j->cell_x[c2][r2], y2 = j->cell_y[c2][r2];
    gfx_get_image(x1, y1, x1 + w, y1 + h, j->swap_a);
    gfx_get_image(x2, y2, x2 + w, y2 + h, j->swap_b);
    wait_retrace();
    gfx_put_image(x1, y1, j->swap_b, GFX_REPLACE);
    gfx_put_image(x2, y2, j->swap_a, GFX_REPLACE);
}

namespace {

void draw_empty_bar() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(0, 446, 639, 479);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(0, 446, 639, 479);
    frame_rect(3, 449, 636, 476);
}

}  // namespace

void jigsaw_message(const char* text) {
    draw_empty_bar();
    // Centres the text on x 320, counting 8 pixels a character: 20 characters start at 320 - 80 =
    // 240.
    draw_text(text, 320 - 4 * int(strlen(text)), 460);
}

void draw_level_bar(const Jigsaw* j) {
    draw_empty_bar();
    // Divides the Quit button, which ends at x 54, from the level and title text.
    draw_line(61, 449, 61, 476);
    char text[48];
    snprintf(text, sizeof text, "Level: %d", j->level + 1);
    draw_text(text, 150, 460);
    snprintf(text, sizeof text, "Image: %s", g_stereogram_index.title[j->picture]);
    draw_text(text, 360, 460);
    draw_button(QUIT_X1, QUIT_Y1, QUIT_WIDTH, QUIT_HEIGHT, 0, "Quit");
}

int cell_at_pointer(const Jigsaw* j, int* column, int* row) {
    return cell_at(j, g_pointer.x, g_pointer.y, column, row);
}

int run_jigsaw() {
    // Nothing to cut up: say so over the game menu, which is drawn again after the click.
    if (g_stereogram_index.count == 0) {
        message_box("No stereograms are installed.");
        show_pointer();
        wait_click();
        hide_pointer();
        return 0;
    }
    // Zeroed so that the first free_swap_buffers, called from set_up_grid, finds null pointers.
    Jigsaw j{};
    const int level = jigsaw_menu();
    if (level < 0) return 0;
    const int finished = play_levels(&j, level);
    // Reached however the levels end, so the buffers are released after a win, a quit or a failed
    // set-up alike.
    free_swap_buffers(&j);
    return finished;
}
