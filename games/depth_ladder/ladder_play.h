// Depth Ladder's play: plateaus hidden at different depths, clicked from the nearest down.
#pragma once

#include "games/common/game_screens.h"

PlayResult play_depth_ladder();
// The plateau a click on the Screen means: where the depth picture has it, or half a repeat
// to its left, where the eyes see it when they fuse the stereogram; -1 for none.
struct LadderRound;
int plateau_clicked(const LadderRound& round, int screen_x, int screen_y);
