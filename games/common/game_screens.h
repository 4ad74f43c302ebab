// The screens both games share: the title screen, the best scores, the name of a new best
// score, the play panel's parts and the press feedback of their buttons.
#pragma once

#include "games/common/score_table.h"

struct PlayResult {
    int score;  // -1 when nothing could be played
    int level;  // the level reached, from 1
};

// The whole game: title screen, plays, scores; ends the process when the user leaves.
[[noreturn]] void run_game(PlayResult (*play)());

// The pointer is hidden outside the waits below, and every wait leaves it hidden again.
// A button's press feedback; the caller has hidden the pointer.
void press_button(int x, int y, int width, int height);
// Waits for a click or a key; the key (0 for a click). The pointer is shown while waiting
// and hidden again before it returns.
int wait_click_or_key();
// The play panel below the stereogram: frame, status line and Quit button.
enum { PANEL_TOP = 342, QUIT_X = 566, QUIT_Y = 446, QUIT_W = 60, QUIT_H = 22 };
void draw_play_panel();
int in_quit_button();
// One line of black text on the panel's light grey, cleared first.
void panel_text(const char* text, int x, int y, int width_chars);
// The status beside the choices: level, score, lives (drawn as small tokens).
void draw_status(int level, int score, int lives);
// A time bar of full (0..1000 thousandths); -1 draws the frame empty with "No time limit".
void draw_time_bar(int thousandths);
// The message line at the foot of the panel.
void panel_message(const char* text);
// A notice in a panel over the middle of the Screen (text at y 236, centred); waits for a
// click or a key.
void game_notice(const char* text);
// A best-score table over the current picture; waits for a click or a key.
void show_score_table(const ScoreTable& table, int highlight);
// After a game: the name for a new best score, the file updated, the table shown.
void record_score(const PlayResult& result);
