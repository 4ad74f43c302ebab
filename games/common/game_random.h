// The games' random numbers: the jigsaw's generator, seeded once a game.
#pragma once
#include <cstdint>

struct GameRandom {
    uint32_t state = 1;
};

inline void seed_game_random(GameRandom* r, uint32_t seed) { r->state = seed; }
// 0..32767, bits 16..30 of the next state.
inline int game_random(GameRandom* r) {
    r->state = r->state * 1103515245u + 12345u;
    return int((r->state >> 16) & 0x7fff);
}
// 0..n-1; 0 when n is not positive.
inline int game_random_below(GameRandom* r, int n) { return n > 0 ? game_random(r) % n : 0; }
