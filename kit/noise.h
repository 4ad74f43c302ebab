// Deterministic noise that repeats with whole periods, for seamless pattern tiles.
#pragma once
#include <cstdint>

uint32_t hash3(int x, int y, int seed);
float hash_unit(int x, int y, int seed);  // 0..1

// Gradient noise of about -1..1 with cells `cell` pixels wide, repeating every period_x by
// period_y cells.
float periodic_noise(float x, float y, int period_x, int period_y, int seed);
// Sum of octaves, each twice as fine; the periods double with them, so the sum repeats too.
float periodic_fbm(float x, float y, int period_x, int period_y, int octaves, int seed);

// A small deterministic generator for layouts (xorshift).
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return (next() >> 8) / 16777216.f; }
    float range(float a, float b) { return a + (b - a) * unit(); }
    int below(int n) { return (int)(next() % (uint32_t)n); }
};
