// Depth Ladder's rules: plateaus at different depths, clicked from the nearest to the farthest.
#pragma once

#include "games/common/game_random.h"

enum { LADDER_LEVELS = 8, LADDER_ROUNDS = 2, LADDER_LIVES = 3, LADDER_MAX_PLATEAUS = 6 };

struct LadderLevel {
    int plateaus;            // how many
    int step;                // the least depth between two of them (depth values, 4 = one level)
    int radius;              // their size
    int calm_from, calm_to;  // the backgrounds offered, as thousandths of the calm order
    const char* news;        // what the level brings, said as it begins
};

const LadderLevel& ladder_level(int level);

struct Plateau {
    int x, y;    // centre in the depth canvas
    int radius;
    int depth;   // 8..60, a multiple of 4, so both colour modes see the same order
};

struct LadderRound {
    int count;
    Plateau plateaus[LADDER_MAX_PLATEAUS];  // nearest first
    int background;                          // position in the calm order
};

// 1 with a round whose plateaus lie apart inside the canvas's first visible_rows rows.
int make_ladder_round(GameRandom* random, int background_count, int level, int visible_rows, LadderRound* round);
// The plateau under a point of the depth canvas (with a little slack round each), or -1.
int plateau_at(const LadderRound& round, int x, int y);

struct LadderGame {
    int level = 0;   // 0-based
    int round = 0;   // within the level
    int next = 0;    // the plateau to click next in this round
    int score = 0;
    int lives = LADDER_LIVES;
    int over = 0;    // 1 when the lives ran out, 2 when every level was played
};

enum { LADDER_RIGHT = 1, LADDER_WRONG = 2, LADDER_ROUND_DONE = 3 };
// A click on plateau (0 = the nearest). Returns LADDER_RIGHT, or LADDER_ROUND_DONE after the
// last one (the next round begins), or LADDER_WRONG (a life lost; the round ends). *points gets
// what the click won.
int ladder_click(LadderGame* game, const LadderRound& round, int plateau, int* points);
