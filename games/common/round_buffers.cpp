// What a game's rounds draw with, taken and given back as one.
#include "games/common/round_buffers.h"

#include <new>

#include "games/common/stereo_picture.h"

// Takes and frees a round's buffers as one: the chain stops at the first failure, and since the
// record is cleared beforehand, close_round_buffers can release whatever part of it was filled.
int open_round_buffers(RoundBuffers* b, int colours) {
    *b = RoundBuffers{};
    const int ok = open_game_library(&b->library, colours) && (b->canvas = new_depth_canvas()) &&
                   (b->pixels = new (std::nothrow) uint8_t[640 * CANVAS_HEIGHT]) &&
                   (b->tile = new (std::nothrow) BackgroundTile);
    if (!ok) close_round_buffers(b);
    return ok;
}

void close_round_buffers(RoundBuffers* b) {
    close_game_library(&b->library);
    delete[] b->canvas;
    delete[] b->pixels;
    delete b->tile;
    *b = RoundBuffers{};
}
