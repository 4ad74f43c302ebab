// Exact squared Euclidean distance transform, one dimension at a time (lower envelope of parabolas).
#include "kit/distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Finds each pixel's distance to the nearest target pixel by running transform_1d down the columns
// and then along the rows of that result. This works because a squared distance is the sum of its
// x and y parts; the root is taken once, at the end.
const float kFar = 1e20f;

// v holds the positions of the parabolas on the envelope and z the borders between them, so z
// needs n + 1 entries. f and d must be separate buffers.
void transform_1d(const float* f, int n, float* d, std::vector<int>& v, std::vector<float>& z) {
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            int p = v[k];
            // Where the two parabolas cross: with zero heights at p = 0 and q = 4, s is 16 / 8 =
            // 2.
            s = ((f[q] + (float)q * q) - (f[p] + (float)p * p)) / (2.f * q - 2.f * p);
            if (s <= z[k] && k > 0) --k;
            else break;
        }
        if (s <= z[k]) {  // k == 0 and the new parabola covers everything
            v[0] = q;
            z[1] = kFar;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        float dq = (float)(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Distances from every pixel to the nearest pixel where `target` holds.
std::vector<float> distances(const Mask& mask, bool inside_is_target) {
    int w = mask.width, h = mask.height, n = std::max(w, h);
    std::vector<float> grid((size_t)w * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        bool in = mask.a[i] >= 0.5f;
        grid[i] = (in == inside_is_target) ? 0.f : kFar;
    }
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[(size_t)y * w + x];
        transform_1d(f.data(), h, d.data(), v, z);
        for (int y = 0; y < h; ++y) grid[(size_t)y * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[(size_t)y * w + x];
        transform_1d(f.data(), w, d.data(), v, z);
        for (int x = 0; x < w; ++x) grid[(size_t)y * w + x] = d[x];
    }
    // Centres one pixel apart lie half a pixel from the shared edge, so 1 becomes 0.5; targets
    // would give -0.5 and are held at 0.
    for (float& g : grid) g = std::max(0.f, std::sqrt(g) - 0.5f);
    return grid;
}

}  // namespace

std::vector<float> distance_outside(const Mask& mask) { return distances(mask, true); }
std::vector<float> distance_inside(const Mask& mask) { return distances(mask, false); }
