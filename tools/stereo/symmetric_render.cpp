// The symmetric method with hidden-surface removal.
//
// The eyes look at a point of the surface from straight in front of it, E apart; the far plane
// lies as far behind the screen as the eyes are in front of it, the nearest depth mu of the way
// from there to the screen. A point at depth z (0 far, 1 near) is then seen through two pixels
// E (1 - mu z) / (2 - mu z) apart. Each eye's ray to the point rises in z by 2 (2 - mu z) / (mu E)
// a pixel as it goes towards that eye; where the surface beside the point stands above a ray,
// that eye cannot see the point and its pixels are left free for the points it does see.
#include "tools/stereo/symmetric_render.h"

#include <algorithm>
#include <cmath>

#include "tools/stereo/parallel_rows.h"

namespace {

// The root of a pixel's group: the leftmost pixel linked to it (halving the path as it goes).
inline int root_of(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// A well-stirred hash of three numbers: a dot depends on the seed and its place alone, so a
// picture is the same on any number of threads.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

struct RowWork {
    std::vector<float> z, hidden_z, highest;
    std::vector<int> left, separation;  // each finer point's pair
    std::vector<int> partner, nearest, parent;  // each pixel's
    RowWork(int count, int width)
        : z(count), hidden_z(count), left(count), separation(count), partner(width), nearest(width), parent(width) {}
};

// Depth between pixel centres, for each oversampled point of row y.
void row_depths(const DepthPicture& depth, int y, int n, float* z) {
    const uint16_t* row = depth.depth.data() + static_cast<size_t>(y) * depth.width;
    const int w = depth.width;
    for (int i = 0; i < w * n; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f;
        const int x0 = static_cast<int>(std::floor(u));
        const float t = u - static_cast<float>(x0);
        const int a = std::max(0, std::min(w - 1, x0)), b = std::max(0, std::min(w - 1, x0 + 1));
        z[i] = ((1.0f - t) * row[a] + t * row[b]) / 65535.0f;
    }
}

enum { BLOCK = 16 };  // samples a row's highest-point table covers an entry

// Links of points whose pairs come from `pairs` depths while `hide` depths say what hides
// what (the same depths, except for cross-eyed viewing). A ray only rises, so a block of the
// row whose highest point lies below the ray where the ray enters it hides nothing, and is
// passed over whole.
void row_links(const float* pairs, const float* hide, int count, const SymmetricGeometry& g, int* left,
               int* separation, std::vector<float>& highest) {
    const float mu = static_cast<float>(g.mu), eye = static_cast<float>(g.eye);
    highest.assign(static_cast<size_t>(count / BLOCK + 1), 0.0f);
    for (int i = 0; i < count; ++i) highest[i / BLOCK] = std::max(highest[i / BLOCK], hide[i]);
    for (int i = 0; i < count; ++i) {
        const float z = pairs[i];
        const int s = symmetric_separation(g, z);
        separation[i] = s;
        left[i] = -1;
        const int l = i - s / 2, r = l + s;
        if (l < 0 || r >= count) continue;
        const float rise = 2.0f * (2.0f - mu * z) / (mu * eye);
        const float h = hide[i];
        bool hidden = false;
        for (int j = i + 1; j < count && !hidden;) {
            const float ray = h + rise * static_cast<float>(j - i);
            if (ray >= 1.0f) break;
            if (j % BLOCK == 0 && highest[j / BLOCK] <= ray) {
                j += BLOCK;
                continue;
            }
            hidden = hide[j] > ray;
            ++j;
        }
        for (int j = i - 1; j >= 0 && !hidden;) {
            const float ray = h + rise * static_cast<float>(i - j);
            if (ray >= 1.0f) break;
            if (j % BLOCK == BLOCK - 1 && highest[j / BLOCK] <= ray) {
                j -= BLOCK;
                continue;
            }
            hidden = hide[j] > ray;
            --j;
        }
        if (!hidden) left[i] = l;
    }
}

void render_row(const DepthPicture& depth, const IndexedPicture* texture, const SymmetricOptions& options,
                const SymmetricGeometry& g, int y, RowWork& work, uint8_t* out) {
    const int n = g.oversample, count = depth.width * n;
    row_depths(depth, y, n, work.z.data());
    const float* pairs = work.z.data();
    if (g.cross) {
        for (int i = 0; i < count; ++i) work.hidden_z[i] = 1.0f - work.z[i];
        pairs = work.hidden_z.data();
    }
    row_links(pairs, work.z.data(), count, g, work.left.data(), work.separation.data(), work.highest);
    // Each pixel, as the right pixel of a pair, takes the pair of the point whose right
    // position lies nearest its centre, and its partner is the pixel the left position falls
    // in: the separation to the nearest whole pixel, measured and tested for hidden surfaces
    // in steps of 1/n pixel. (Colouring the finer points themselves and showing the middle one
    // of every n would break the copies apart wherever a separation is not a whole number.)
    const int w = depth.width;
    std::vector<int>& partner = work.partner;
    std::vector<int>& nearest = work.nearest;
    std::fill(partner.begin(), partner.end(), -1);
    std::fill(nearest.begin(), nearest.end(), n);
    for (int i = 0; i < count; ++i) {
        if (work.left[i] < 0) continue;
        const int r = work.left[i] + work.separation[i], x = r / n;
        const int off = std::abs(r - (x * n + n / 2));
        if (off < nearest[x]) nearest[x] = off, partner[x] = work.left[i] / n;
    }
    std::vector<int>& parent = work.parent;
    for (int x = 0; x < w; ++x) parent[x] = x;
    for (int x = 0; x < w; ++x) {
        if (partner[x] < 0 || partner[x] == x) continue;
        const int a = root_of(parent, partner[x]), b = root_of(parent, x);
        if (a < b) parent[b] = a;
        else if (b < a) parent[a] = b;
    }
    // A group's colour is its leftmost pixel's: the texture there, or a dot.
    const uint8_t* tile_row =
        texture ? texture->pixels.data() + static_cast<size_t>(y % texture->height) * texture->width : nullptr;
    for (int x = 0; x < w; ++x) {
        const int r = root_of(parent, x);
        if (r < x) out[x] = out[r];
        else if (options.dots)
            out[x] = static_cast<uint8_t>(mix(options.seed, static_cast<uint32_t>(y), static_cast<uint32_t>(x)) %
                                          static_cast<uint32_t>(options.dots));
        else out[x] = tile_row[x % texture->width];
    }
}

Palette dot_palette(int dots, uint32_t seed) {
    Palette p{};
    if (dots == 2) {
        for (int c = 0; c < 3; ++c) p.rgb[1][c] = 255;
        return p;
    }
    for (int i = 0; i < dots; ++i)
        for (int c = 0; c < 3; ++c) p.rgb[i][c] = static_cast<int>(mix(seed, 0xC0105u + static_cast<uint32_t>(i), static_cast<uint32_t>(c)) & 255);
    return p;
}

}  // namespace

const char* symmetric_options_problem(const SymmetricOptions& o) {
    if (o.dpi < 10 || o.dpi > 4800) return "--dpi takes 10 .. 4800";
    if (!(o.eye_separation_mm >= 20 && o.eye_separation_mm <= 200)) return "--eye-separation takes 20 .. 200 (mm)";
    if (!(o.depth_of_field > 0.0 && o.depth_of_field <= 1.0)) return "--depth-of-field takes a fraction above 0, up to 1";
    if (o.oversample < 1 || o.oversample > 16) return "--oversample takes 1 .. 16";
    if (o.dots && (o.dots < 2 || o.dots > 256)) return "--dots takes 2 .. 256 colours";
    return nullptr;
}

SymmetricGeometry symmetric_geometry(const SymmetricOptions& o) {
    return SymmetricGeometry{o.eye_separation_mm / 25.4 * o.dpi * o.oversample, o.depth_of_field, o.oversample, o.cross};
}

int symmetric_separation(const SymmetricGeometry& g, double z) {
    return static_cast<int>(std::lround(g.eye * (1.0 - g.mu * z) / (2.0 - g.mu * z)));
}

void symmetric_row_links(const float* z, int count, const SymmetricGeometry& g, int* left, int* separation) {
    std::vector<float> highest;
    row_links(z, z, count, g, left, separation, highest);
}

void render_symmetric(const DepthPicture& depth, const IndexedPicture* texture, const SymmetricOptions& options,
                      IndexedPicture* out, int threads) {
    const SymmetricGeometry g = symmetric_geometry(options);
    out->width = depth.width;
    out->height = depth.height;
    out->pixels.assign(static_cast<size_t>(depth.width) * depth.height, 0);
    if (options.dots || !texture) {
        const int dots = options.dots ? options.dots : 2;
        out->colours = dots;
        out->palette = dot_palette(dots, options.seed);
    } else {
        out->colours = texture->colours;
        out->palette = texture->palette;
    }
    SymmetricOptions o = options;
    if (!texture && !o.dots) o.dots = 2;
    for_each_row_band(depth.height, threads, [&](int from, int to) {
        RowWork work(depth.width * g.oversample, depth.width);
        for (int y = from; y < to; ++y)
            render_row(depth, texture, o, g, y, work, out->pixels.data() + static_cast<size_t>(y) * depth.width);
    });
}
