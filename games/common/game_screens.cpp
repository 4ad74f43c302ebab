// The screens both games share: the title screen, the best scores, the name of a new best
// score, the play panel's parts and the press feedback of their buttons.
#include "games/common/game_screens.h"

#include <cstdio>
#include <cstring>

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/press_feedback.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "games/common/game_session.h"
#include "pictures/picture_loaders.h"

namespace {

// Runs the loop of title, play and scores, and draws the panel parts that the plays use. run_game
// returns to the title after each play; a result goes through record_score, which ranks it, asks
// for a name, saves and shows the table. Notices, the title and the table all wait in
// wait_click_or_key, so they share its rule that 0 is a click. Text is laid out at eight pixels a
// character, which is why half a text's width is four times its length.
enum { BUTTON_Y = 407, BUTTON_W = 90, BUTTON_H = 30 };
struct TitleButton {
    int x;
    const char* label;
};
enum { PLAY, SCORES, QUIT, TITLE_BUTTONS };
const TitleButton kTitleButtons[TITLE_BUTTONS] = {{170, "Play"}, {275, "Scores"}, {380, "Quit"}};

// The kit's picture, or a plain grey screen with the name when it is missing.
void show_title_picture() {
    char path[40];
    int shown;
    if (g_game.colours == 256) {
        snprintf(path, sizeof path, "%s.gif", g_game.info->picture);
        shown = show_gif(path, g_palette);
    } else {
        snprintf(path, sizeof path, "%sv.gif", g_game.info->picture);
        shown = show_gif16_hidden(path, g_palette);
    }
    if (!shown) {
        Palette greys = {};
        // Steps of 17 spread the sixteen entries evenly from 0 to 255; entry 5 becomes 85.
        for (int i = 0; i < 16; ++i) greys.rgb[i][0] = greys.rgb[i][1] = greys.rgb[i][2] = i * 17;
        g_palette = greys;
        pick_ui_colours();
        force_ui_colours(g_palette);
        build_pointer_images();
        black_out_palette();
        set_pen(PEN_REPLACE, g_ui.dark_grey);
        clear_screen();
        draw_panel(150, 90, 490, 170, "R");
        draw_panel(158, 98, 482, 162, "sn");
        draw_centred_text(g_game.info->name, 118);
        set_pen(PEN_REPLACE, g_ui.black);
        // The text is 30 characters long, so this centres it on x 320.
        draw_text("(its title picture is missing)", 320 - 4 * 30, 140);
    }
    draw_panel(150, 392, 490, 452, "R");
    for (const TitleButton& b : kTitleButtons) draw_button(b.x, BUTTON_Y, BUTTON_W, BUTTON_H, 0, b.label);
    // The palette goes up after the panel and buttons are drawn. Without a picture it was blacked
    // out before the drawing, and this brings the finished screen up.
    upload_palette(g_screen.colour_count, g_palette);
}

// 1 to play, 0 to leave; the scores are shown on the way.
int title_screen() {
    for (;;) {
        // The score table is drawn over the title, so each pass paints the whole title again.
        show_title_picture();
        int chosen = -1;
        // Other keys, and clicks beside the buttons, leave chosen at -1 and the wait starts again.
        while (chosen < 0) {
            const int key = wait_click_or_key();
            if (key == 27) chosen = QUIT;
            else if (key == 13 || key == ' ') chosen = PLAY;
            else if (key == 0)
                for (int i = 0; i < TITLE_BUTTONS; ++i)
                    if (in_region(kTitleButtons[i].x, BUTTON_Y, kTitleButtons[i].x + BUTTON_W - 1,
                                  BUTTON_Y + BUTTON_H - 1)) {
                        press_button(kTitleButtons[i].x, BUTTON_Y, BUTTON_W, BUTTON_H);
                        chosen = i;
                    }
        }
        if (chosen == PLAY) return 1;
        if (chosen == QUIT) return 0;
        // Only the Scores button gets here. The table is loaded afresh each time, and -1
        // highlights no row.
        ScoreTable table;
        load_score_table(g_game.score_path, &table);
        show_score_table(table, -1);
    }
}

void draw_heading_panel(int x1, int y1, int x2, int y2, const char* heading) {
    draw_panel(x1, y1, x2, y2, "R");
    draw_panel(x1 + 8, y1 + 8, x2 - 8, y1 + 34, "sn");
    // For x 150 to 490 the centre is 320, and a heading of 17 characters starts at 252.
    const int cx = (x1 + x2 + 1) / 2;
    draw_shadow_text(heading, cx - 4 * int(strlen(heading)), y1 + 18);
}

// 1 with a name in name (SCORE_NAME_MAX + 1 bytes), 0 when the user gave none (Esc).
int ask_player_name(int score, char* name) {
    draw_heading_panel(150, 170, 490, 310, "A new best score!");
    char line[48];
    snprintf(line, sizeof line, "You scored %d points.", score);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(line, 320 - 4 * int(strlen(line)), 222);
    draw_text("Type your name and press Enter:", 196, 242);
    draw_sunken_frame(214, 258, 426, 280);
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(216, 260, 424, 278);
    const int got = edit_text_field(name, SCORE_NAME_MAX + 1, 222, 265, g_ui.white, g_ui.black, kScoreNameCharacters);
    if (got == -1) return 0;
    // Leading spaces are no part of a name; an empty one stands for the player.
    size_t lead = strspn(name, " ");
    // read_entry refuses a name that is empty or starts with a space, and the whole score file
    // with it, so both cases are settled before the name is stored. The two ranges overlap, hence
    // memmove; the extra byte carries the terminator.
    memmove(name, name + lead, strlen(name + lead) + 1);
    size_t n = strlen(name);
    while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
    if (n == 0) strcpy(name, "PLAYER");
    return 1;
}

}  // namespace

void press_button(int x, int y, int width, int height) { show_button_press(x, y, width, height); }

int wait_click_or_key() {
    // A button still held or a key still queued from the previous screen would otherwise answer
    // this wait at once.
    wait_release();
    flush_keys();
    show_pointer();
    int key = -1;
    while (key < 0) {
        poll_mouse();
        // The mouse is looked at first, so a click wins over a key in the same pass. Since
        // poll_key's 0 is passed over as no key, 0 is free to mean a click.
        if (g_pointer.buttons) key = 0;
        else {
            const int k = poll_key();
            if (k) key = k;
        }
    }
    hide_pointer();
    return key;
}

void draw_play_panel() {
    draw_panel(0, PANEL_TOP, 639, 479, "R");
    draw_sunken_frame(10, QUIT_Y - 2, QUIT_X - 12, QUIT_Y + QUIT_H + 1);
    draw_button(QUIT_X, QUIT_Y, QUIT_W, QUIT_H, 0, "Quit");
}

int in_quit_button() { return in_region(QUIT_X, QUIT_Y, QUIT_X + QUIT_W - 1, QUIT_Y + QUIT_H - 1); }

// The field is wiped over width_chars, not over the text's own length, so a shorter text leaves
// nothing of a longer one. The caller must pass a width that covers the longest text shown there.
void panel_text(const char* text, int x, int y, int width_chars) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(x, y, x + 8 * width_chars - 1, y + 8);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, x, y);
}

void draw_status(int level, int score, int lives) {
    char text[32];
    snprintf(text, sizeof text, "Level: %d", level);
    panel_text(text, 416, 356, 24);
    snprintf(text, sizeof text, "Score: %d", score);
    panel_text(text, 416, 372, 24);
    panel_text("Lives:", 416, 388, 24);
    // Beyond nine lives no more tokens are drawn; the ninth spans x 583 to 593.
    for (int i = 0; i < lives && i < 9; ++i) {
        const int x = 472 + 14 * i, y = 388;
        set_pen(PEN_REPLACE, g_ui.white);
        // Two triangles sharing the vertical middle line make a diamond, which the four black
        // lines then outline.
        fill_triangle(x + 4, y - 1, x + 9, y + 4, x + 4, y + 9);
        fill_triangle(x + 4, y - 1, x - 1, y + 4, x + 4, y + 9);
        set_pen(PEN_REPLACE, g_ui.black);
        draw_line(x + 4, y - 1, x + 9, y + 4);
        draw_line(x + 9, y + 4, x + 4, y + 9);
        draw_line(x + 4, y + 9, x - 1, y + 4);
        draw_line(x - 1, y + 4, x + 4, y - 1);
    }
}

void draw_time_bar(int thousandths) {
    draw_sunken_frame(416, 408, 626, 422);
    if (thousandths < 0) {
        set_pen(PEN_REPLACE, g_ui.light_grey);
        fill_rect(417, 409, 625, 421);
        set_pen(PEN_REPLACE, g_ui.dark_grey);
        draw_text("No time limit", 420, 411);
        return;
    }
    // The first column after the filled part: 500 thousandths give 417 + 104 = 521, so 417 to 520
    // are filled and the rest is dark grey. Values above 1000 count as full.
    const int end = 417 + (208 * (thousandths > 1000 ? 1000 : thousandths)) / 1000;
    // At a quarter or less the bar changes from white to black as a warning.
    set_pen(PEN_REPLACE, thousandths > 250 ? g_ui.white : g_ui.black);
    // Below 5 thousandths the division gives 0 and end stays at 417, so there is no column to
    // fill.
    if (end > 417) fill_rect(417, 409, end - 1, 421);
    set_pen(PEN_REPLACE, g_ui.dark_grey);
    if (end <= 625) fill_rect(end, 409, 625, 421);
}

void panel_message(const char* text) {
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(11, QUIT_Y - 1, QUIT_X - 13, QUIT_Y + QUIT_H);
    set_pen(PEN_REPLACE, g_ui.black);
    // A null text just clears the line.
    if (text) draw_text(text, 18, QUIT_Y + 7);
}

void game_notice(const char* text) {
    // The panel is at least 320 pixels wide and grows with the text: 40 characters give a half
    // width of 184, so x runs from 136 to 503. A text above 74 characters would push it past the
    // screen's edges.
    const int half = 4 * int(strlen(text)) + 24;
    const int x1 = 320 - (half > 160 ? half : 160), x2 = 639 - x1;
    draw_panel(x1, 200, x2, 290, "R");
    draw_panel(x1 + 8, 208, x2 - 8, 282, "sn");
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, 320 - 4 * int(strlen(text)), 236);
    draw_shadow_text("Click to go on", 320 - 4 * 14, 258);
    wait_click_or_key();
}

void show_score_table(const ScoreTable& table, int highlight) {
    draw_heading_panel(130, 90, 510, 390, "Best Scores");
    draw_panel(138, 132, 502, 350, "sn");
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text("   Name            Level    Score", 160, 142);
    // Unused ranks are drawn too, with a dash for the name, so the table keeps its height.
    for (int i = 0; i < SCORE_ENTRIES; ++i) {
        char line[64];
        if (i < table.count)
            snprintf(line, sizeof line, "%2d. %-12s    %3d  %9d", i + 1, table.entries[i].name, table.entries[i].level,
                     table.entries[i].score);
        else
            snprintf(line, sizeof line, "%2d. %-12s", i + 1, "-");
        set_pen(PEN_REPLACE, i == highlight ? g_ui.white : g_ui.black);
        draw_text(line, 160, 162 + 18 * i);
    }
    const char* hint = table.count ? "Click to go on" : "No scores yet - click to go on";
    draw_shadow_text(hint, 320 - 4 * int(strlen(hint)), 365);
    wait_click_or_key();
}

void record_score(const PlayResult& result) {
    ScoreTable table;
    load_score_table(g_game.score_path, &table);
    int rank = -1;
    char name[SCORE_NAME_MAX + 1] = "";
    // The name is asked for only when the score has a rank. After Esc rank stays -1: nothing is
    // inserted or saved, and the table appears without a highlight.
    if (score_rank(table, result.score) >= 0 && ask_player_name(result.score, name)) {
        rank = insert_score(&table, name, result.score, result.level);
        // When saving fails the new entry is still shown from memory, but the next load will not
        // have it.
        if (!save_score_table(g_game.score_path, table)) game_notice("The best scores could not be saved.");
    }
    show_score_table(table, rank);
}

void run_game(PlayResult (*play)()) {
    while (title_screen()) {
        const PlayResult result = play();
        // A negative score means nothing was played and leads straight back to the title. A score
        // of 0 passes here but gets no rank, so the table is merely shown.
        if (result.score >= 0) record_score(result);
    }
    end_game();
}
