// Shape Seeker's play: a stereogram a question, four shapes to choose from, the depth shown after.
#pragma once

#include "games/common/game_screens.h"

PlayResult play_shape_seeker();
