// Shape Seeker's rules: the levels, the choice of shapes and background, the scoring.
#pragma once
#include <cstdint>

#include "games/common/game_random.h"

struct CyoEditor;

enum { SEEKER_LEVELS = 8, SEEKER_QUESTIONS = 4, SEEKER_LIVES = 3, SEEKER_CHOICES = 4 };

struct SeekerLevel {
    int pack;             // the object pack the shapes come from
    int look_alike;       // 1: the other choices look like the hidden one where the pack allows
    int seconds;          // time to answer; 0 = no limit
    int calm_from, calm_to;  // the backgrounds offered, as thousandths of the calm order
    const char* news;     // what the level brings, said as it begins
};

// Level 0..SEEKER_LEVELS-1.
const SeekerLevel& seeker_level(int level);

struct SeekerQuestion {
    int32_t choices[SEEKER_CHOICES];  // object ids as shown, left to right
    int answer;                       // which choice is hidden
    int background;                   // position in the calm order
    int x, y;                         // the hidden object's top-left in the depth canvas
};

// 1 with a question; 0 when no pack has four usable objects or there is no background.
int make_seeker_question(GameRandom* random, const CyoEditor& editor, int background_count, int level,
                         int visible_rows, SeekerQuestion* q);

struct SeekerGame {
    int level = 0;     // 0-based
    int question = 0;  // within the level
    int score = 0;
    int lives = SEEKER_LIVES;
    int over = 0;      // 1 when the lives ran out, 2 when every level was played
};

// Points for a right answer at this level with this share of the time left (0..1000; -1 no limit).
int seeker_points(int level, int thousandths_left);
// A right or wrong answer (a timed-out question is wrong); moves on to the next question.
// Returns the points won.
int seeker_answer(SeekerGame* game, int right, int thousandths_left);
