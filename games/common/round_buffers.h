// What a game's rounds draw with: the library, the depth canvas, the rendered rows and the
// round's own copy of a tile.
#pragma once
#include <cstdint>

#include "engine/background_tile.h"
#include "games/common/game_library.h"

struct RoundBuffers {
    GameLibrary library;
    uint8_t* canvas = nullptr;          // CANVAS_WIDTH x CANVAS_HEIGHT depth values
    uint8_t* pixels = nullptr;          // 640 x CANVAS_HEIGHT palette indices
    BackgroundTile* tile = nullptr;     // the round's tile in its palette
};

// 1 with everything in place; 0 (and nothing held) when the library or memory is missing.
int open_round_buffers(RoundBuffers* buffers, int colours);
void close_round_buffers(RoundBuffers* buffers);
