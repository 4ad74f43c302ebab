// Shape Seeker's play: a stereogram a question, four shapes to choose from, the depth shown after.
#include "games/shape_seeker/seeker_play.h"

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
#include "games/shape_seeker/seeker_rules.h"

namespace {

// Asks one question after another until the game is over or the player quits. For each, the right
// shape is pasted into the canvas and rendered as a stereogram above four icons; wait_for_answer
// returns a choice with the time left, seeker_answer scores it, and the same canvas is then shown
// as a depth picture with the choices marked. The Round ties this together: the question and marks
// change with each pass, while the panel functions read them. Negative answers stand for quitting
// and for time running out.
enum { CHOICE_Y = 354, CHOICE_SIDE = 72, ANSWER_QUIT = -2, ANSWER_TIMED_OUT = -1 };
// Lefts of 24, 120, 216 and 312: choices 72 wide with gaps of 24.
int choice_x(int i) { return 24 + 96 * i; }

enum Mark { MARK_NONE, MARK_RIGHT, MARK_WRONG };

// What the panel needs to draw a question. library and game are borrowed from play_shape_seeker,
// so a Round must not outlive them.
struct Round {
    const GameLibrary* library;
    SeekerGame* game;
    SeekerQuestion question;
    Mark marks[SEEKER_CHOICES];
};

void draw_mark(int i, Mark m) {
    const int x = choice_x(i), y = CHOICE_Y;
    // An unmarked choice gets its frame in light grey, so drawing it again wipes out an earlier
    // mark.
    set_pen(PEN_REPLACE, m == MARK_RIGHT ? g_ui.white : m == MARK_WRONG ? g_ui.black : g_ui.light_grey);
    // Two frames, 3 and 4 pixels outside the button, make a line two pixels thick that leaves the
    // icon untouched.
    for (int k = 3; k <= 4; ++k) frame_rect(x - k, y - k, x + CHOICE_SIDE - 1 + k, y + CHOICE_SIDE - 1 + k);
}

void draw_choices(const Round& r, int grey_shown) {
    for (int i = 0; i < SEEKER_CHOICES; ++i) {
        const int x = choice_x(i);
        draw_button(x, CHOICE_Y, CHOICE_SIDE, CHOICE_SIDE, 0, nullptr);
        // A 64-pixel icon set in by 4 sits in the middle of the 72-pixel button.
        draw_object_icon(*r.library->editor, r.question.choices[i], x + 4, CHOICE_Y + 4, grey_shown);
        char digit[2] = {char('1' + i), 0};
        set_pen(PEN_REPLACE, g_ui.black);
        draw_text(digit, x + CHOICE_SIDE / 2 - 4, CHOICE_Y + CHOICE_SIDE + 6);
        draw_mark(i, r.marks[i]);
    }
}

void draw_panel_of(const Round& r, int grey_shown, const char* message, int time_left) {
    draw_play_panel();
    draw_choices(r, grey_shown);
    draw_status(r.game->level + 1, r.game->score, r.game->lives);
    draw_time_bar(time_left);
    panel_message(message);
}

// A choice 0..3, or ANSWER_TIMED_OUT, or ANSWER_QUIT; *left is the share of time left.
int wait_for_answer(int seconds, int* left) {
    // Taken before the wait for the release, so a button still held down already uses up time.
    const long start = elapsed_hundredths();
    const long limit = seconds * 100L;
    // The panel has just been drawn with a full bar, so the first redraw waits for a change.
    int shown = 1000;
    *left = seconds ? 1000 : -1;
    wait_release();
    flush_keys();
    show_pointer();
    for (;;) {
        poll_mouse();
        const int key = poll_key();
        if (key == 27) break;
        // Keys and clicks are looked at before the clock, so an answer in the pass where time
        // would run out still counts, with the share left from the pass before.
        if (key >= '1' && key < '1' + SEEKER_CHOICES) {
            hide_pointer();
            return key - '1';
        }
        // There is no wait for a release here, because the clock must keep running. A button held
        // down elsewhere therefore picks a choice as soon as the pointer reaches it.
        if (g_pointer.buttons) {
            if (in_quit_button()) {
                hide_pointer();
                press_button(QUIT_X, QUIT_Y, QUIT_W, QUIT_H);
                return ANSWER_QUIT;
            }
            for (int i = 0; i < SEEKER_CHOICES; ++i)
                if (in_region(choice_x(i), CHOICE_Y, choice_x(i) + CHOICE_SIDE - 1, CHOICE_Y + CHOICE_SIDE - 1)) {
                    hide_pointer();
                    press_button(choice_x(i), CHOICE_Y, CHOICE_SIDE, CHOICE_SIDE);
                    return i;
                }
        }
        if (seconds) {
            // With 20 seconds the limit is 2000 hundredths; after 500 of them the share left is
            // 1000 - 250 = 750.
            const long gone = elapsed_hundredths() - start;
            *left = gone >= limit ? 0 : int(1000 - gone * 1000 / limit);
            // The bar moves in small steps, so it is redrawn only when it has changed.
            if (*left / 5 != shown / 5) {
                shown = *left;
                hide_pointer();
                draw_time_bar(*left);
                show_pointer();
            }
            if (*left == 0) {
                hide_pointer();
                return ANSWER_TIMED_OUT;
            }
        }
    }
    hide_pointer();
    return ANSWER_QUIT;
}

}  // namespace

PlayResult play_shape_seeker() {
    const int colours = g_game.colours;
    RoundBuffers buffers;
    if (!open_round_buffers(&buffers, colours)) {
        game_notice("The shapes or backgrounds are missing.");
        return {-1, 0};
    }
    GameLibrary& library = buffers.library;
    uint8_t* canvas = buffers.canvas;
    uint8_t* pixels = buffers.pixels;
    BackgroundTile* round_tile = buffers.tile;

    GameRandom random;
    seed_game_random(&random, game_seed());
    SeekerGame game;
    // r holds the address of game, so the panel shows new scores and lives without r being
    // updated.
    Round r{&library, &game, {}, {}};
    bool quit = false;
    while (!game.over && !quit) {
        // seeker_answer may raise game.level; the old value tells whether there is news to show.
        const int level = game.level;
        if (!make_seeker_question(&random, *library.editor, library.background_count, level, PLAY_ROWS, &r.question)) {
            game_notice("Not enough shapes are installed.");
            // Nothing was played: no table to show.
            if (game.score == 0) game.score = -1;
            break;
        }
        for (Mark& m : r.marks) m = MARK_NONE;
        // The previous question's shape would otherwise still be in the canvas and appear beside
        // the new one.
        memset(canvas, 0, CANVAS_WIDTH * CANVAS_HEIGHT);
        paste_canvas_object(canvas, *library.editor, r.question.choices[r.question.answer], r.question.x, r.question.y);
        Palette palette;
        prepare_round_palette(library.tiles[library.calm_order[r.question.background]], colours, round_tile, &palette);
        render_canvas(canvas, *round_tile, colours, pixels);

        // Black first, so the new picture isn't seen in the old colours, and the round's palette
        // before the panel, whose icons and frames take their slots from g_ui.
        black_out_palette();
        use_round_palette(palette);
        put_picture_rows(pixels, PLAY_ROWS);
        // 0 means a level without a clock; the bar and wait_for_answer then work with -1 as the
        // share left.
        const int seconds = seeker_level(level).seconds;
        draw_panel_of(r, 0, "Which shape is hidden in the picture? Click it, or press 1-4.", seconds ? 1000 : -1);
        upload_palette(g_screen.colour_count, palette);

        int left = 0;
        const int choice = wait_for_answer(seconds, &left);
        // Leaves before the answer is scored, so quitting costs no life.
        if (choice == ANSWER_QUIT) break;
        // Running out of time gives -1, which matches no choice and so counts as wrong.
        const int right = choice == r.question.answer;
        const int points = seeker_answer(&game, right, left);
        r.marks[r.question.answer] = MARK_RIGHT;
        // The test for choice >= 0 keeps a timeout from writing to marks[-1].
        if (choice >= 0 && !right) r.marks[choice] = MARK_WRONG;

        char message[80];
        if (right)
            snprintf(message, sizeof message, "Right! %d points. Here is its depth - click to go on.", points);
        else if (choice == ANSWER_TIMED_OUT)
            snprintf(message, sizeof message, "Time is up! It was the one in white - click to go on.");
        else
            snprintf(message, sizeof message, "Wrong! It was the one in white - click to go on.");
        // The end of the game replaces the message about the answer.
        if (game.over == 1) snprintf(message, sizeof message, "No lives left - game over. Click to go on.");
        if (game.over == 2) snprintf(message, sizeof message, "You have seen through every level! Click.");

        // The depth picture, so the player learns what the stereogram held.
        render_depth_picture(canvas, colours, pixels);
        black_out_palette();
        // The 256-colour palette already has the grey ramp; at 16 colours the pattern's palette
        // must give way to greys.
        if (colours == 16) {
            Palette greys;
            grey_palette(&greys);
            use_round_palette(greys);
        }
        put_picture_rows(pixels, PLAY_ROWS);
        // The time bar keeps what was left.
        draw_panel_of(r, colours == 16, message, seconds ? left : -1);
        upload_palette(g_screen.colour_count, g_palette);
        // Esc ends the game from here too; otherwise a changed level is announced, unless the game
        // is over.
        if (wait_click_or_key() == 27) quit = true;
        else if (!game.over && game.level != level) game_notice(seeker_level(game.level).news);
    }
    close_round_buffers(&buffers);
    return {game.score, game.level + 1};
}
