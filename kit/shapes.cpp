// Signed distance functions and their anti-aliased coverage.
#include "kit/shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Describes shapes as functions from a point to a signed distance, and turns them into mask
// coverage. The makers work out their constants once and return closures that hold copies of their
// arguments, so a shape can outlive what it was built from. Shapes nest through min and max, and
// nothing is evaluated until add_shape samples the finished function at the pixel centres. The
// point functions supply outlines for sdf_polygon, with angles in degrees and smaller y upwards.
const float kPi = 3.14159265358979f;

float seg_distance(float px, float py, Pt a, Pt b) {
    float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // Clamping t makes an end point the nearest one for points beyond the segment: from
    // (0,0)-(10,0), the point (13,4) has t 1.3, cut to 1, and distance 5. A segment of no length
    // counts as the point a.
    float t = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.f, 1.f) : 0.f;
    float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Sdf sdf_circle(float cx, float cy, float r) {
    return [=](float x, float y) { return distance_of(x - cx, y - cy) - r; };
}

Sdf sdf_ellipse(float cx, float cy, float rx, float ry, float angle) {
    float c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
    return [=](float x, float y) {
        float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
        // Distance estimate: the level-set value scaled by its gradient length.
        float k0 = distance_of(u / rx, v / ry);
        // For radii 10 and 5 and a point 20 along the long axis, k0 is 2 and k1 is 0.2, giving 2 *
        // 1 / 0.2 = 10, the true distance there.
        float k1 = distance_of(u / (rx * rx), v / (ry * ry));
        // At the centre the gradient vanishes and the division would fail; the shorter radius is
        // the depth.
        if (k1 < 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1) / k1;
    };
}

Sdf sdf_round_box(float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](float x, float y) {
        // The box is shrunk by r and the result grown by r again, which rounds the corners. In a
        // 20 x 10 box with r 2 the centre gives qx -8 and qy -3, so -3 - 2 = -5, the depth to the
        // nearest side.
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return distance_of(ox, oy) + std::min(std::max(qx, qy), 0.f) - r;
    };
}

Sdf sdf_polygon(std::vector<Pt> pts) {
    return [pts](float x, float y) {
        float d = 1e30f;
        bool inside = false;
        size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            d = std::min(d, seg_distance(x, y, pts[j], pts[i]));
            // Even-odd crossing test. Comparing with > on both ends counts a shared vertex once
            // and rules out level edges, so the division never meets a zero.
            if (((pts[i].y > y) != (pts[j].y > y)) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Sdf sdf_capsule(Pt a, Pt b, float r) {
    return [=](float x, float y) { return seg_distance(x, y, a, b) - r; };
}

Sdf sdf_ring(float cx, float cy, float r, float t) {
    // The thickness lies half on either side of r: radius 10 and thickness 4 cover 8 to 12.
    return [=](float x, float y) { return std::fabs(distance_of(x - cx, y - cy) - r) - t / 2; };
}

Sdf sdf_union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf sdf_minus(Sdf a, Sdf b) {
    // Negating b turns it inside out, so the maximum is negative only inside a and outside b.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf sdf_intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf sdf_rounded(Sdf a, float r) {
    return [=](float x, float y) { return a(x, y) - r; };
}

Mask shape_mask(int w, int h, const Sdf& sdf) {
    Mask m(w, h);
    add_shape(m, sdf);
    return m;
}

void add_shape(Mask& m, const Sdf& sdf) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // Coverage falls across one pixel around the outline: distance -0.5 gives 1, 0 gives
            // 0.5 and 0.5 gives 0.
            float c = std::clamp(0.5f - sdf(x + 0.5f, y + 0.5f), 0.f, 1.f);
            float& a = m.at(x, y);
            // Taking the maximum keeps overlapping soft edges from adding up, and makes the order
            // of shapes irrelevant.
            a = std::max(a, c);
        }
}

std::vector<Pt> star_points(float cx, float cy, float outer, float inner, int tips, float rot) {
    std::vector<Pt> p;
    for (int i = 0; i < tips * 2; ++i) {
        // Outer and inner points alternate at half the tip spacing, 36 degrees for five tips.
        float a = (rot + 180.f * i / tips) * kPi / 180, r = (i % 2) ? inner : outer;
        p.push_back(Pt{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<Pt> regular_polygon(float cx, float cy, float r, int sides, float rot) {
    std::vector<Pt> p;
    for (int i = 0; i < sides; ++i) {
        float a = (rot + 360.f * i / sides) * kPi / 180;
        p.push_back(Pt{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<Pt> heart_points(float cx, float cy, float size) {
    std::vector<Pt> p;
    for (int i = 0; i < 120; ++i) {
        float t = 2 * kPi * i / 120;
        float x = 16 * std::pow(std::sin(t), 3.f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve is 32 units wide, so the outline comes out 32/34 of size across. Its y points
        // up and is flipped here.
        p.push_back(Pt{cx + x * size / 34, cy - y * size / 34});
    }
    return p;
}

std::vector<Pt> transformed(const std::vector<Pt>& pts, float sx, float sy, float dx, float dy) {
    std::vector<Pt> out;
    // Scaling is about the origin, so an outline centred elsewhere moves as well as grows.
    for (Pt p : pts) out.push_back(Pt{p.x * sx + dx, p.y * sy + dy});
    return out;
}
