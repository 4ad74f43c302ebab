// Depth Ladder's play: plateaus hidden at different depths, clicked from the nearest down.
#include "games/depth_ladder/ladder_play.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "games/common/game_library.h"
#include "games/common/game_session.h"
#include "games/common/round_buffers.h"
#include "games/common/stereo_picture.h"
#include "games/depth_ladder/ladder_rules.h"

namespace {

// Runs the game round by round until the lives or levels run out or the player quits.
// make_ladder_round places the plateaus, which go into the canvas and are rendered as a
// stereogram; wait_for_plateau then feeds clicks to ladder_click until the round ends, and the
// same canvas is shown as a numbered depth picture. ladder_click moves the LadderGame on to the
// next round at once, while the old round is still on the Screen, so the play function keeps
// copies of the level, round and rung it is showing.
enum { FUSED_SHIFT = 56, BADGE_W = 20, BADGE_H = 14, CLICK_QUIT = -2 };

// A small numbered badge centred on (x, y).
void draw_badge(int number, int x, int y, int colour) {
    char text[12];
    snprintf(text, sizeof text, "%d", number);
    const int x1 = x - BADGE_W / 2, y1 = y - BADGE_H / 2;
    set_pen(PEN_REPLACE, colour);
    fill_rect(x1, y1, x1 + BADGE_W - 1, y1 + BADGE_H - 1);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(x1, y1, x1 + BADGE_W - 1, y1 + BADGE_H - 1);
    // Half of 8 pixels a character to the left, and half of 8 up, centres the number on the point.
    draw_text(text, x - 4 * int(strlen(text)), y - 4);
}

// The rungs found so far, nearest first.
void draw_ladder(const LadderGame& g, const LadderRound& round) {
    panel_text("Click the plateaus from the nearest", 24, 356, 46);
    panel_text("to the farthest. Rungs found:", 24, 370, 46);
    for (int i = 0; i < LADDER_MAX_PLATEAUS; ++i) {
        const int x = 24 + 54 * i, y = 390;
        set_pen(PEN_REPLACE, g_ui.light_grey);
        // Cleared before the count is checked, so slots the round doesn't use are left blank.
        fill_rect(x, y, x + 45, y + 35);
        if (i >= round.count) continue;
        draw_button(x, y, 46, 36, i < g.next, nullptr);
        char text[12];
        snprintf(text, sizeof text, "%d", i + 1);
        set_pen(PEN_REPLACE, i < g.next ? g_ui.white : g_ui.dark_grey);
        draw_text(text, x + 19, y + 14);
    }
}

// round_shown: the round the picture belongs to (the game may have moved on).
void draw_panel_of(const LadderGame& g, const LadderRound& round, const char* message, int round_shown) {
    draw_play_panel();
    // Drawn after the panel, which would otherwise cover it.
    draw_ladder(g, round);
    draw_status(g.level + 1, g.score, g.lives);
    char text[32];
    snprintf(text, sizeof text, "Round: %d of %d", round_shown + 1, LADDER_ROUNDS);
    panel_text(text, 416, 410, 24);
    panel_message(message);
}

// The plateau clicked, -1 for a click on neither, CLICK_QUIT for Esc or Quit.
int wait_for_plateau(const LadderRound& round, int* x, int* y) {
    // The press that ended the last screen must not count as a click here, nor a key left over
    // from it as Esc.
    wait_release();
    flush_keys();
    show_pointer();
    for (;;) {
        poll_mouse();
        if (poll_key() == 27) break;
        if (!g_pointer.buttons) continue;
        if (in_quit_button()) {
            hide_pointer();
            press_button(QUIT_X, QUIT_Y, QUIT_W, QUIT_H);
            return CLICK_QUIT;
        }
        *x = g_pointer.x, *y = g_pointer.y;
        // Below the picture lies the panel, where a click outside Quit is ignored.
        if (*y < PLAY_ROWS) {
            const int p = plateau_clicked(round, *x, *y);
            if (p >= 0) {
                hide_pointer();
                wait_release();
                return p;
            }
            // The pointer is taken off while the panel is drawn under it, then put back.
            hide_pointer();
            panel_message("Nothing stands out there: click on a plateau.");
            show_pointer();
        }
        wait_release();
    }
    hide_pointer();
    return CLICK_QUIT;
}

}  // namespace

int plateau_clicked(const LadderRound& round, int screen_x, int screen_y) {
    // The true place is tried first and so wins when both match. A plateau at canvas x 200 stands
    // at Screen x 280 in the depth picture; a click at 224 misses it there, but 224 - 80 + 56 =
    // 200 finds it. Rows need no shift, as the canvas starts at the top of the Screen.
    const int at = plateau_at(round, screen_x - CANVAS_LEFT, screen_y);
    return at >= 0 ? at : plateau_at(round, screen_x - CANVAS_LEFT + FUSED_SHIFT, screen_y);
}

PlayResult play_depth_ladder() {
    const int colours = g_game.colours;
    RoundBuffers buffers;
    if (!open_round_buffers(&buffers, colours)) {
        game_notice("The backgrounds are missing.");
        // A score of -1 tells the caller that nothing was played.
        return {-1, 0};
    }
    GameLibrary& library = buffers.library;
    uint8_t* canvas = buffers.canvas;
    uint8_t* pixels = buffers.pixels;
    BackgroundTile* round_tile = buffers.tile;

    GameRandom random;
    seed_game_random(&random, game_seed());
    LadderGame game;
    bool quit = false;
    while (!game.over && !quit) {
        // Kept to notice, after the clicks, that ladder_click has moved to a new level.
        const int level = game.level;
        LadderRound round;
        // Passing PLAY_ROWS keeps the plateaus out of the rows that the panel hides.
        if (!make_ladder_round(&random, library.background_count, game.level, PLAY_ROWS, &round)) break;
        // Needed each round: discs are merged by the larger value, so old plateaus would show
        // through.
        memset(canvas, 0, CANVAS_WIDTH * CANVAS_HEIGHT);
        for (int i = 0; i < round.count; ++i)
            paste_canvas_disc(canvas, round.plateaus[i].x, round.plateaus[i].y, round.plateaus[i].radius,
                              round.plateaus[i].depth);
        Palette palette;
        prepare_round_palette(library.tiles[library.calm_order[round.background]], colours, round_tile, &palette);
        render_canvas(canvas, *round_tile, colours, pixels);

        // The palette is black while pixels and panel change, so the new picture isn't seen in the
        // old colours. use_round_palette comes before the panel because the panel is drawn with
        // g_ui.
        black_out_palette();
        use_round_palette(palette);
        put_picture_rows(pixels, PLAY_ROWS);
        char message[80];
        snprintf(message, sizeof message, "%d plateaus are hidden. Which one is the nearest?", round.count);
        // ladder_click may advance game.round before the panel is drawn again.
        const int round_shown = game.round;
        draw_panel_of(game, round, message, round_shown);
        upload_palette(g_screen.colour_count, palette);

        int result = LADDER_RIGHT, clicked = -1, points = 0;
        while (result == LADDER_RIGHT) {
            int x = 0, y = 0;
            clicked = wait_for_plateau(round, &x, &y);
            if (clicked == CLICK_QUIT) {
                quit = true;
                break;
            }
            // The click changes next, so the number for the badge, and the rungs to show after a
            // mistake, come from this copy.
            const LadderGame before = game;
            result = ladder_click(&game, round, clicked, &points);
            if (result == LADDER_RIGHT) {
                // The badge goes where the player clicked, which may be the fused place and not
                // the plateau's centre.
                draw_badge(before.next + 1, x, y, g_ui.white);
                draw_ladder(game, round);
                draw_status(game.level + 1, game.score, game.lives);
                snprintf(message, sizeof message, "Right! %d points. And the next one?", points);
                panel_message(message);
            } else {
                // The rungs stay as they were for the picture of the round.
                game.next = result == LADDER_ROUND_DONE ? round.count : before.next;
            }
        }
        if (quit) break;

        if (result == LADDER_ROUND_DONE)
            snprintf(message, sizeof message, "The whole ladder! %d points - click to go on.", points);
        else
            snprintf(message, sizeof message, "Wrong! That was number %d - click to go on.", clicked + 1);
        // The end of the game replaces the round's message, whichever way the round ended.
        if (game.over == 1) snprintf(message, sizeof message, "No lives left - game over. Click to go on.");
        if (game.over == 2) snprintf(message, sizeof message, "You have climbed every ladder! Click.");

        // The depth picture with each plateau's number, nearest first.
        render_depth_picture(canvas, colours, pixels);
        black_out_palette();
        // At 256 colours the round's palette already holds the grey ramp, so only 16 colours need
        // another one. Fresh interface colours come with it, in time for the badges and the panel.
        if (colours == 16) {
            Palette greys;
            grey_palette(&greys);
            use_round_palette(greys);
        }
        put_picture_rows(pixels, PLAY_ROWS);
        // Plateau centres are canvas columns, hence the added CANVAS_LEFT. The wrongly clicked one
        // stands out in dark grey.
        for (int i = 0; i < round.count; ++i)
            draw_badge(i + 1, round.plateaus[i].x + CANVAS_LEFT, round.plateaus[i].y,
                       i == clicked && result == LADDER_WRONG ? g_ui.dark_grey : g_ui.white);
        draw_panel_of(game, round, message, round_shown);
        upload_palette(g_screen.colour_count, g_palette);
        // next was set above just to draw the rungs. Left at 3, say, it would make the next round
        // expect the fourth plateau first.
        game.next = 0;
        if (wait_click_or_key() == 27) quit = true;
        else if (!game.over && game.level != level) game_notice(ladder_level(game.level).news);
    }
    close_round_buffers(&buffers);
    return {game.score, game.level + 1};
}
