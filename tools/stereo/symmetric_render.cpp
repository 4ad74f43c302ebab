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

// lround's integer without the library call.
inline int round_half_away(double v) {
    const long whole = static_cast<long>(v);  // towards zero; v - whole is exact
    if (v >= 0) return static_cast<int>(v - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole);
    return static_cast<int>(static_cast<double>(whole) - v >= 0.5 ? whole - 1 : whole);
}

inline int separation_of(double eye, double mu, double z) {
    return round_half_away(eye * (1.0 - mu * z) / (2.0 - mu * z));
}

struct RowWork {
    std::vector<float> z, hidden_z, highest;
    std::vector<double> ahead;  // see row_links
    std::vector<int> left, separation;  // each finer point's pair
    std::vector<int> partner, nearest;  // each pixel's
    // Where each finer point's depth comes from: the same for every row.
    std::vector<int> from_a, from_b;
    std::vector<float> weight_a, weight_b;
    // Each finer position's pixel and its distance from that pixel's centre.
    std::vector<int> pixel_of, off_centre;
    RowWork(int count, int width, int n)
        : z(count), hidden_z(count), ahead(count), left(count), separation(count),
          partner(width), nearest(width), from_a(count), from_b(count), weight_a(count),
          weight_b(count), pixel_of(count), off_centre(count) {
        for (int i = 0; i < count; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f;
            const int x0 = static_cast<int>(std::floor(u));
            const float t = u - static_cast<float>(x0);
            from_a[i] = std::max(0, std::min(width - 1, x0));
            from_b[i] = std::max(0, std::min(width - 1, x0 + 1));
            weight_a[i] = 1.0f - t;
            weight_b[i] = t;
            pixel_of[i] = i / n;
            off_centre[i] = std::abs(i - (i / n * n + n / 2));
        }
    }
};

// Depth between pixel centres, for each oversampled point of row y.
void row_depths(const DepthPicture& depth, int y, const RowWork& work, int count, float* z) {
    const uint16_t* row = depth.depth.data() + static_cast<size_t>(y) * depth.width;
    if (count == depth.width) {  // no oversampling: every point is a pixel's centre
        for (int i = 0; i < count; ++i) z[i] = static_cast<float>(row[i]) / 65535.0f;
        return;
    }
    for (int i = 0; i < count; ++i)
        z[i] = (work.weight_a[i] * row[work.from_a[i]] + work.weight_b[i] * row[work.from_b[i]]) / 65535.0f;
}

enum { BLOCK = 16 };  // samples a row's highest-point table covers an entry

// Whether point i, at hide depth h whose rays rise `rise` a sample, is hidden from either eye:
// a point of the row stands above a ray before the ray reaches the nearest depth. A ray only
// rises, so a block of the row whose highest point lies below the ray where the ray enters it
// hides nothing, and is passed over whole.
inline bool ray_blocked(const float* hide, int count, int i, float h, float rise, const float* highest, bool ahead,
                        bool behind) {
    if (ahead)
        for (int j = i + 1; j < count;) {
            const float ray = h + rise * static_cast<float>(j - i);
            if (ray >= 1.0f) break;
            if (j % BLOCK == 0 && highest[j / BLOCK] <= ray) {
                j += BLOCK;
                continue;
            }
            if (hide[j] > ray) return true;
            ++j;
        }
    if (behind)
        for (int j = i - 1; j >= 0;) {
            const float ray = h + rise * static_cast<float>(i - j);
            if (ray >= 1.0f) break;
            if (j % BLOCK == BLOCK - 1 && highest[j / BLOCK] <= ray) {
                j -= BLOCK;
                continue;
            }
            if (hide[j] > ray) return true;
            --j;
        }
    return false;
}

// Links of points whose pairs come from `pairs` depths while `hide` depths say what hides
// what (the same depths, except for cross-eyed viewing).
//
// Most points are plainly seen, and walking their rays is what costs. With the row's least
// rise r, ahead[i] = max over j > i of hide[j] - r j, so a point with h > ahead[i] + r i stands
// above everything ahead of it even along the flattest ray; likewise behind. Only points
// within a margin (far wider than a float's rounding of a ray) walk their rays, so the links
// are exactly those of walking every ray.
void row_links(const float* pairs, const float* hide, int count, const SymmetricGeometry& g, int* left,
               int* separation, RowWork& work) {
    if (count <= 0) return;
    const float mu = static_cast<float>(g.mu), eye = static_cast<float>(g.eye);
    std::vector<float>& highest = work.highest;
    highest.assign(static_cast<size_t>(count / BLOCK + 1), 0.0f);
    for (int b = 0; b * BLOCK < count; ++b) {
        float top = 0.0f;
        for (int i = b * BLOCK; i < std::min(count, (b + 1) * BLOCK); ++i) top = std::max(top, hide[i]);
        highest[b] = top;
    }
    // Depths lie in 0..1 and the depth of field in 0..1, so separations are never negative
    // and round_half_away reduces to one comparison, which lets the loop run on vectors.
    float top = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float z = pairs[i];
        const double v = g.eye * (1.0 - g.mu * z) / (2.0 - g.mu * z);
        const int whole = static_cast<int>(v);
        separation[i] = whole + (v - static_cast<double>(whole) >= 0.5 ? 1 : 0);
        top = std::max(top, z);
    }
    // A ray's rise falls as its point nears (each step of the float sum rounds the same way),
    // so the nearest point has the least.
    auto rise_of = [&](float z) { return 2.0f * (2.0f - mu * z) / (mu * eye); };
    const double r = rise_of(top);
    double* ahead = work.ahead.data();
    const double none = -1e300;
    for (int i = 0; i < count; ++i) ahead[i] = hide[i] - r * i;
    double highest_ahead = none;
    for (int i = count - 1; i >= 0; --i) {
        const double here = ahead[i];
        ahead[i] = highest_ahead;
        highest_ahead = std::max(highest_ahead, here);
    }
    const double margin = 1e-5;
    double behind = none;  // max over j < i of hide[j] + r j
    for (int i = 0; i < count; ++i) {
        const double h = hide[i];
        const double behind_i = behind;
        behind = std::max(behind, h + r * i);
        const int s = separation[i];
        left[i] = -1;
        const int l = i - s / 2, rr = l + s;
        if (l < 0 || rr >= count) continue;
        const bool check_ahead = !(ahead[i] + r * i < h - margin);
        const bool check_behind = !(behind_i - r * i < h - margin);
        if ((check_ahead || check_behind) &&
            ray_blocked(hide, count, i, hide[i], rise_of(pairs[i]), highest.data(), check_ahead, check_behind))
            continue;
        left[i] = l;
    }
}

void render_row(const DepthPicture& depth, const IndexedPicture* texture, const SymmetricOptions& options,
                const SymmetricGeometry& g, int y, RowWork& work, uint8_t* out) {
    const int n = g.oversample, count = depth.width * n;
    row_depths(depth, y, work, count, work.z.data());
    const float* pairs = work.z.data();
    if (g.cross) {
        for (int i = 0; i < count; ++i) work.hidden_z[i] = 1.0f - work.z[i];
        pairs = work.hidden_z.data();
    }
    row_links(pairs, work.z.data(), count, g, work.left.data(), work.separation.data(), work);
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
        const int r = work.left[i] + work.separation[i], x = work.pixel_of[r];
        const int off = work.off_centre[r];
        if (off < nearest[x]) nearest[x] = off, partner[x] = work.pixel_of[work.left[i]];
    }
    // A pixel's partner lies to its left, so going rightwards a pixel joins the group of a
    // pixel already coloured, or starts a group of its own: a group's colour is then its
    // leftmost pixel's, the texture there or a dot.
    const uint8_t* tile_row =
        texture ? texture->pixels.data() + static_cast<size_t>(y % texture->height) * texture->width : nullptr;
    for (int x = 0; x < w; ++x) {
        const int p = partner[x];
        if (p >= 0 && p < x) out[x] = out[p];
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
    return separation_of(g.eye, g.mu, z);
}

void symmetric_row_links(const float* z, int count, const SymmetricGeometry& g, int* left, int* separation) {
    RowWork work(count, 1, 1);
    std::vector<float> pairs(z, z + std::max(count, 0));
    if (g.cross)
        for (float& p : pairs) p = 1.0f - p;
    row_links(pairs.data(), z, count, g, left, separation, work);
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
        RowWork work(depth.width * g.oversample, depth.width, g.oversample);
        for (int y = from; y < to; ++y)
            render_row(depth, texture, o, g, y, work, out->pixels.data() + static_cast<size_t>(y) * depth.width);
    });
}
