// Pictures and masks: painting, blurring, growing, gradients.
#include "kit/image.h"

#include <algorithm>
#include <cmath>

#include "kit/distance.h"

// Provides the drawing basis for pictures with float colour channels, nominally 0 to 255, and for
// masks that hold the coverage of each pixel from 0 to 1. Shapes are first worked out as masks,
// which can be blurred, shifted, grown or combined, and only then painted into a picture. The mask
// operations return new masks and leave their inputs alone, while paint and fill change the
// picture they are given. Colour comes either as one value or as a function of the picture
// position, so gradients and flat colours share one blending loop. The colour arithmetic does not
// clamp, so results can leave the nominal range.
Rgb hex(uint32_t v) { return Rgb{(float)((v >> 16) & 255), (float)((v >> 8) & 255), (float)(v & 255)}; }
// A t of 0 gives a and a t of 1 gives b. Values outside that range run past the two colours, so
// callers clamp t where it could leave it.
Rgb mix(Rgb a, Rgb b, float t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb c, float k) { return Rgb{c.r * k, c.g * k, c.b * k}; }
Rgb add(Rgb a, Rgb b) { return Rgb{a.r + b.r, a.g + b.g, a.b + b.b}; }
// The weights add up to 1, so a grey keeps its own value: 100, 100, 100 gives 100.
float luminance(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Takes the hue in degrees, any number of turns, with s and v from 0 to 1, and returns channels
// from 0 to 255.
Rgb hsv(float h, float s, float v) {
    h = std::fmod(h, 360.f);
    // fmod keeps the sign of its input, so a hue of -30 is still negative here and becomes 330.
    if (h < 0) h += 360.f;
    // c is the strongest channel before the lift, x the one that rises or falls within a sixth of
    // the circle, and m the amount added to all three at the end. For h = 90 with s = v = 1, c is
    // 1, x is 0.5 and m is 0; the second branch then gives 127.5, 255, 0.
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return Rgb{(r + m) * 255, (g + m) * 255, (b + m) * 255};
}

// The width is widened to size_t before the multiplication, so a large picture does not overflow
// int.
Image::Image(int w, int h, Rgb fill) : width(w), height(h), px((size_t)w * h, fill) {}

// Wraps the colour in a function that ignores the position and leaves the blending to the overload
// below.
void paint(Image& image, const Mask& mask, Rgb colour, float opacity, int dx, int dy) {
    paint(image, mask, [colour](int, int) { return colour; }, opacity, dx, dy);
}

// Blends the colour into the picture by coverage times opacity. The offset moves the mask only;
// the colour is asked for at picture coordinates, so a gradient stays in place when the mask is
// shifted.
void paint(Image& image, const Mask& mask, const ColourAt& colour, float opacity, int dx, int dy) {
    for (int y = 0; y < mask.height; ++y) {
        int iy = y + dy;
        // Mask rows and columns that fall outside the picture are skipped, so a mask may be larger
        // than the picture or hang over its edge.
        if (iy < 0 || iy >= image.height) continue;
        for (int x = 0; x < mask.width; ++x) {
            int ix = x + dx;
            if (ix < 0 || ix >= image.width) continue;
            float a = mask.a[(size_t)y * mask.width + x] * opacity;
            // Leaving early on empty pixels also saves the call to the colour function, which
            // would otherwise run for the whole mask.
            if (a <= 0) continue;
            // An opacity above 1 strengthens soft edges; without this limit mix would run past the
            // target colour.
            if (a > 1) a = 1;
            Rgb& p = image.at(ix, iy);
            p = mix(p, colour(ix, iy), a);
        }
    }
}

void fill(Image& image, const ColourAt& colour) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.at(x, y) = colour(x, y);
}

namespace {

// Averages each row or column over 2r + 1 samples with a running sum, so the cost does not grow
// with r. Samples beyond the ends count as 0 but the divisor stays the same, so coverage fades at
// the borders: three samples of 1 with r = 1 become 2/3, 1 and 2/3.
void box_pass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    // The results go to a second buffer, because the running sum must later subtract the original
    // values and not the averaged ones.
    std::vector<float> out(v.size());
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        // Turns position i on line l into an index, so one loop serves both rows and columns.
        auto idx = [&](int i) { return horizontal ? (size_t)l * w + i : (size_t)i * w + l; };
        // Held in double, since rounding errors of the many additions and subtractions build up
        // along a line.
        double sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? v[idx(i)] : 0;
        for (int i = 0; i < n; ++i) {
            out[idx(i)] = (float)(sum / (2 * r + 1));
            // Moves the window from i to i + 1: the sample at i + r + 1 enters and the one at i -
            // r leaves. Samples outside the line were never added, so they must not be subtracted
            // either.
            int add_i = i + r + 1, sub_i = i - r;
            if (add_i < n) sum += v[idx(add_i)];
            if (sub_i >= 0) sum -= v[idx(sub_i)];
        }
    }
    v.swap(out);
}

}  // namespace

// Three box averages in each direction come close to a Gaussian blur. The box radius is half the
// one asked for: a radius of 4 gives boxes of 5 samples, which together spread coverage up to 6
// pixels each way. A radius of 0 or less returns an unchanged copy.
Mask blur(const Mask& mask, int radius) {
    Mask out = mask;
    if (radius <= 0) return out;
    // Halving a radius of 1 gives 0, which would blur nothing, so the box radius is kept at 1 or
    // more.
    int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(out.a, out.width, out.height, r, true);
        box_pass(out.a, out.width, out.height, r, false);
    }
    return out;
}

// Positive offsets move the content right and down, because each pixel looks back to its source at
// x - dx, y - dy. That source can lie outside the mask, which is why it is read with get and not
// with at. The size stays the same, so content pushed over the edge is lost.
Mask shifted(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) out.at(x, y) = mask.get(x - dx, y - dy);
    return out;
}

// Widens the covered area by radius pixels, with a soft edge one pixel wide. With a radius of 2.5,
// a pixel at distance 2 is fully covered, one at 2.75 gets 0.25 and one at 3 gets nothing. The
// maximum with the old mask makes sure that no pixel loses coverage.
Mask grown(const Mask& mask, float radius) {
    std::vector<float> outside = distance_outside(mask);
    Mask out(mask.width, mask.height);
    for (size_t i = 0; i < out.a.size(); ++i)
        out.a[i] = std::max(mask.a[i], std::clamp(radius + 0.5f - outside[i], 0.f, 1.f));
    return out;
}

// The larger coverage wins instead of the sum, so two edges of 0.5 stay at 0.5 and the result
// never exceeds its inputs. Both masks must have the same size, as b is read at the indices of a;
// the same holds for the two functions below.
Mask mask_union(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < out.a.size(); ++i) out.a[i] = std::max(a.a[i], b.a[i]);
    return out;
}

// Takes the coverage of b away from a and stops at 0, so 0.3 less 0.8 leaves an empty pixel and
// not a negative one.
Mask mask_minus(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < out.a.size(); ++i) out.a[i] = std::max(0.f, a.a[i] - b.a[i]);
    return out;
}

// Keeps only what both masks cover. Soft edges multiply: 0.5 and 0.5 leave 0.25.
Mask mask_times(const Mask& a, const Mask& b) {
    Mask out = a;
    for (size_t i = 0; i < out.a.size(); ++i) out.a[i] = a.a[i] * b.a[i];
    return out;
}

// Projects each pixel's centre onto the line from the first point to the second and mixes by how
// far along it lies; beyond either end the end colour holds. The returned function keeps copies of
// its values, so it can outlive this call.
ColourAt linear_gradient(float x0, float y0, Rgb c0, float x1, float y1, Rgb c1) {
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    return [=](int x, int y) {
        // When both points coincide the length is 0, and t is set to 0 to avoid the division,
        // which gives c0 everywhere.
        float t = len2 > 0 ? ((x + 0.5f - x0) * dx + (y + 0.5f - y0) * dy) / len2 : 0;
        return mix(c0, c1, std::clamp(t, 0.f, 1.f));
    };
}

// Colours each row by its place between the stops, which must be in ascending order and hold at
// least one entry. The list is copied into the returned function, so a caller can pass a temporary
// one.
ColourAt vertical_stops(const std::vector<std::pair<float, Rgb>>& stops) {
    return [stops](int, int y) {
        float fy = y + 0.5f;
        if (fy <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (fy <= stops[i].first) {
                // Reached only when fy lies above the previous stop's position and not above this
                // one's, so with ascending stops the divisor is greater than 0. Two stops at the
                // same position therefore make a hard step and not a division by 0.
                float t = (fy - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                return mix(stops[i - 1].second, stops[i].second, t);
            }
        return stops.back().second;
    };
}

// Averages blocks of factor by factor pixels into one. The factor must be at least 1; columns and
// rows left over by the division are dropped, so a width of 641 with factor 2 gives 320 and
// ignores the last column.
Image downsample(const Image& image, int factor) {
    Image out(image.width / factor, image.height / factor);
    // The weight of one pixel in its block, 1/16 for a factor of 4. The float numerator is needed,
    // as an integer division would give 0 for any factor above 1.
    float k = 1.f / (factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgb s;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) s = add(s, image.at(x * factor + i, y * factor + j));
            out.at(x, y) = scale(s, k);
        }
    return out;
}
