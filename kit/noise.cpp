// Hash-based gradient noise on a lattice wrapped to its period.
#include "kit/noise.h"

#include <cmath>

// Builds gradient noise from a stateless hash: a lattice corner's wrapped coordinates and the seed
// pick its gradient angle, and four corners are blended at each point. Summing octaves then adds
// finer detail. Equal input gives equal output, so a tile can be made again.
uint32_t hash3(int x, int y, int seed) {
    uint32_t h = (uint32_t)x * 0x8DA6B343u ^ (uint32_t)y * 0xD8163841u ^ (uint32_t)seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    return h;
}

float hash_unit(int x, int y, int seed) { return (hash3(x, y, seed) >> 8) / 16777216.f; }

namespace {

// The second modulo keeps negatives in range: with p = 4, -1 gives 3.
int wrap(int v, int p) { return ((v % p) + p) % p; }

float grad(int ix, int iy, int px, int py, int seed, float dx, float dy) {
    float a = hash_unit(wrap(ix, px), wrap(iy, py), seed) * 6.2831853f;
    return std::cos(a) * dx + std::sin(a) * dy;
}

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float periodic_noise(float x, float y, int px, int py, int seed) {
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    float a = grad(ix, iy, px, py, seed, fx, fy), b = grad(ix + 1, iy, px, py, seed, fx - 1, fy);
    float c = grad(ix, iy + 1, px, py, seed, fx, fy - 1), d = grad(ix + 1, iy + 1, px, py, seed, fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    // 1.41 brings the peak for unit gradients, about 0.71, up to about 1.
    return 1.41f * ((a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v);
}

float periodic_fbm(float x, float y, int px, int py, int octaves, int seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * periodic_noise(x, y, px, py, seed + o * 101);
        norm += amp;
        amp *= 0.5f;
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the range; octaves must be at
    // least 1.
    return sum / norm;
}
