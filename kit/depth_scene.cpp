// Reliefs from distance transforms, analytic solids, and a simple lighting model for plain views.
#include "kit/depth_scene.h"

#include <algorithm>
#include <cmath>

#include "kit/distance.h"

namespace {

// Builds a height field out of masks and analytic solids, then turns it into depth bytes or a lit
// picture. Reliefs send a mask's inside distances through profile_at, while the solids work out a
// height at each pixel centre and hand it to put. Both paths set z, colour and solid together, so
// the three arrays describe the same surface at a pixel. depth_values and shade_scene just read
// the finished scene.
float profile_at(Profile p, float d, float bevel, float dmax) {
    switch (p) {
    case PROFILE_FLAT: return 1;
    case PROFILE_ROUND: {
        // The floor of 0.5 keeps the division defined for a bevel of 0. With bevel 4 and d 2, t is
        // 0.5 and the result sqrt(0.75), about 0.87.
        float t = std::min(1.f, d / std::max(bevel, 0.5f));
        return std::sqrt(std::max(0.f, 1 - (1 - t) * (1 - t)));
    }
    case PROFILE_BEVEL: return std::min(1.f, d / std::max(bevel, 0.5f));
    case PROFILE_DOME: {
        float t = std::min(1.f, d / std::max(dmax, 0.5f));
        return std::sqrt(std::max(0.f, 1 - (1 - t) * (1 - t)));
    }
    case PROFILE_RIDGE: return std::min(1.f, d / std::max(dmax, 0.5f));
    }
    return 1;
}

void relief(DepthScene& s, const Mask& shape, float base, float height, Profile p, float bevel, Rgb colour, bool paste) {
    std::vector<float> inside = distance_inside(shape);
    float dmax = 0;
    for (size_t i = 0; i < inside.size(); ++i)
        if (shape.a[i] >= 0.5f) dmax = std::max(dmax, inside[i]);
    // Mask and scene share their top left corner but may differ in size, hence the double bounds
    // and the two separate indexes.
    for (int y = 0; y < s.height && y < shape.height; ++y)
        for (int x = 0; x < s.width && x < shape.width; ++x) {
            size_t si = (size_t)y * shape.width + x, di = (size_t)y * s.width + x;
            if (shape.a[si] < 0.5f) continue;
            // An edge pixel has an inside distance of 0.5, so the added half makes it 1 and lifts
            // it off the base. With base 10, height 16 and a straight bevel of 4, the heights
            // inwards are 14, 18, 22 and 26.
            float z = base + height * profile_at(p, inside[si] + 0.5f, bevel, dmax + 0.5f);
            // An empty pixel takes the surface whatever its height; on a tie the earlier surface
            // stays unless pasting.
            if (paste || !s.solid[di] || z > s.z[di]) {
                s.z[di] = z;
                s.colour[di] = colour;
                s.solid[di] = 1;
            }
        }
}

void put(DepthScene& s, int x, int y, float z, Rgb colour) {
    // Clipping here lets the solids loop over boxes that reach outside the scene.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    size_t i = (size_t)y * s.width + x;
    if (!s.solid[i] || z > s.z[i]) {
        s.z[i] = z;
        s.colour[i] = colour;
        s.solid[i] = 1;
    }
}

}  // namespace

void add_relief(DepthScene& s, const Mask& shape, float base, float height, Profile p, float bevel, Rgb colour) {
    relief(s, shape, base, height, p, bevel, colour, false);
}

void paste_relief(DepthScene& s, const Mask& shape, float base, float height, Profile p, float bevel, Rgb colour) {
    relief(s, shape, base, height, p, bevel, colour, true);
}

void add_ellipsoid(DepthScene& s, float cx, float cy, float rx, float ry, float base, float height, Rgb colour) {
    // The extra pixel on each side makes up for the cast's truncation; the test on q decides what
    // is really covered.
    for (int y = (int)(cy - ry) - 1; y <= (int)(cy + ry) + 1; ++y)
        for (int x = (int)(cx - rx) - 1; x <= (int)(cx + rx) + 1; ++x) {
            // q is 0 at the centre and 1 on the outline. Both radii are divisors and must be
            // positive. Halfway along rx, q is 0.25 and the surface stands at 0.87 of the height.
            float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry, q = u * u + v * v;
            if (q <= 1) put(s, x, y, base + height * std::sqrt(1 - q), colour);
        }
}

void add_sphere(DepthScene& s, float cx, float cy, float r, float base, float height, Rgb colour) {
    add_ellipsoid(s, cx, cy, r, r, base, height, colour);
}

void add_torus(DepthScene& s, float cx, float cy, float rx, float ry, float tube, float base, float height, Rgb colour) {
    for (int y = (int)(cy - ry - tube) - 1; y <= (int)(cy + ry + tube) + 1; ++y)
        for (int x = (int)(cx - rx - tube) - 1; x <= (int)(cx + rx + tube) + 1; ++x) {
            float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            float rr = std::sqrt(u * u + v * v);
            // Distance from the ring's centre line, measured in pixels along the radius.
            float scale_r = rr > 1e-4f ? distance_of(u * rx, v * ry) / rr : std::min(rx, ry);
            // rr is 1 on the centre line and scale_r is the pixels per unit of rr along this ray.
            // For a circle of radius 10, a pixel 12 away has rr 1.2, scale 10 and d 2.
            float d = std::fabs(rr - 1) * scale_r;
            if (d <= tube) put(s, x, y, base + height * std::sqrt(1 - (d / tube) * (d / tube)), colour);
        }
}

void add_rod(DepthScene& s, Pt a, Pt b, float r, float base, float height, Rgb colour) {
    float x0 = std::min(a.x, b.x) - r - 1, x1 = std::max(a.x, b.x) + r + 1;
    float y0 = std::min(a.y, b.y) - r - 1, y1 = std::max(a.y, b.y) + r + 1;
    float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    for (int y = (int)y0; y <= (int)y1; ++y)
        for (int x = (int)x0; x <= (int)x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // t is the nearest point's position along the segment. Clamping it gives the rod
            // rounded ends, and when a equals b it stays 0, which leaves a round dome.
            float t = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.f, 1.f) : 0;
            float d = distance_of(px - (a.x + t * dx), py - (a.y + t * dy));
            if (d <= r) put(s, x, y, base + height * std::sqrt(1 - (d / r) * (d / r)), colour);
        }
}

void add_text(DepthScene& s, const TextStyle& style, const std::string& text, float cx, float baseline, float base,
              float height, Profile profile, float bevel, Rgb colour) {
    Mask m(s.width, s.height);
    draw_text_centred(m, style, text, cx, baseline);
    add_relief(s, m, base, height, profile, bevel, colour);
}

std::vector<uint8_t> depth_values(const DepthScene& s, float max_value) {
    std::vector<uint8_t> out(s.z.size());
    // Heights are rounded and clamped, not stretched: 70.2 becomes 63 and a negative height 0.
    // max_value must not exceed 255, or the byte cast wraps.
    for (size_t i = 0; i < s.z.size(); ++i)
        out[i] = (uint8_t)std::clamp(std::lround(s.z[i]), 0L, (long)max_value);
    return out;
}

Image shade_scene(const DepthScene& s, const ColourAt& plane, float relief_scale) {
    int w = s.width, h = s.height;
    Image img(w, h);
    // Soft shadow: the heights cast down and to the right onto the plane.
    Mask shadow(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float z = s.at(x, y);
            if (z <= 0) continue;
            // At height 40 and scale 1 the shadow lands 12 pixels right and down, with strength
            // 0.35 + 40/90, about 0.79. Where several fall on one pixel, the strongest counts.
            int off = (int)std::lround(z * 0.25f * relief_scale) + 2;
            int sx = x + off, sy = y + off;
            if (sx < w && sy < h) shadow.at(sx, sy) = std::max(shadow.at(sx, sy), std::min(1.f, 0.35f + z / 90.f));
        }
    shadow = blur(shadow, 9);
    // Normals from slightly smoothed heights: the reliefs' whole-pixel distance steps would
    // otherwise show as fine stripes in the light.
    Mask heights(w, h);
    for (size_t i = 0; i < heights.a.size(); ++i) heights.a[i] = s.z[i];
    heights = blur(heights, 2);
    // The vector points towards the light; y grows downwards, so a negative ly means up. Its
    // length is almost exactly 1, which is why it is used without normalising.
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = (size_t)y * w + x;
            if (!s.solid[i]) {
                Rgb base = plane(x, y);
                img.px[i] = scale(base, 1 - 0.55f * shadow.a[i]);
                continue;
            }
            // Clamping the coordinates lets border pixels use themselves as the missing neighbour.
            auto zat = [&](int xx, int yy) {
                xx = std::clamp(xx, 0, w - 1), yy = std::clamp(yy, 0, h - 1);
                return heights.a[(size_t)yy * w + xx] * relief_scale;
            };
            float gx = (zat(x + 1, y) - zat(x - 1, y)) / 2, gy = (zat(x, y + 1) - zat(x, y - 1)) / 2;
            // The normal of a height field is (-dz/dx, -dz/dy, 1), so a slope rising to the right
            // faces left, into the light.
            float nx = -gx, ny = -gy, nz = 1;
            float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl, ny /= nl, nz /= nl;
            float diffuse = std::max(0.f, nx * lx + ny * ly + nz * lz);
            // Blinn highlight with the viewer straight in front.
            float hx = lx, hy = ly, hz = lz + 1, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            // The high power keeps the highlight to slopes facing the half vector: a level surface
            // has a cosine near 0.89 and gets about 0.01.
            float spec = std::pow(std::max(0.f, (nx * hx + ny * hy + nz * hz) / hl), 40.f);
            Rgb c = s.colour[i];
            float lift = 0.85f + 0.25f * std::min(1.f, s.z[i] / 63.f);  // nearer is a little brighter
            Rgb lit = scale(c, (0.28f + 0.85f * diffuse) * lift);
            img.px[i] = add(lit, Rgb{255 * 0.45f * spec, 255 * 0.45f * spec, 255 * 0.45f * spec});
        }
    return img;
}
