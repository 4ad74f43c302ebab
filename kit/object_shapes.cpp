// Each shape as reliefs and solids; heights are given for a full 0..63 range.
#include "kit/object_shapes.h"

#include <cmath>

namespace {

// Models each named shape as reliefs, spheres, tori and rods added to a DepthScene. A shape
// function takes a centre and a size z and scales nearly every length by z, so one design serves
// at different sizes; y grows downwards. Outlines become masks through mask_of, and a relief
// raises them, while paste_relief sinks details into a surface already there and so has to come
// after it. The two whole numbers in a call are base and rise, and their sum stays within 63.
// object_shapes lists the functions by name for callers.
const Rgb kWhite = hex(0xe8e8e8);
const float kPi = 3.14159265f;

Mask mask_of(const DepthScene& s, const Sdf& sdf) { return shape_mask(s.width, s.height, sdf); }

void sphere(DepthScene& s, float cx, float cy, float z) { add_sphere(s, cx, cy, z * 0.48f, 10, 53, kWhite); }

void cube(DepthScene& s, float cx, float cy, float z) {
    float h = z * 0.42f;
    // The edge width grows with z, as for the other BEVEL and ROUND reliefs; RIDGE and DOME calls
    // pass 0 instead.
    add_relief(s, mask_of(s, sdf_round_box(cx - h, cy - h, cx + h, cy + h, z * 0.04f)), 12, 51, PROFILE_BEVEL, z * 0.16f, kWhite);
}

void pyramid(DepthScene& s, float cx, float cy, float z) {
    float h = z * 0.46f;
    add_relief(s, mask_of(s, sdf_polygon({{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}})), 6, 57,
               PROFILE_RIDGE, 0, kWhite);
}

void cone(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_circle(cx, cy, z * 0.47f)), 6, 57, PROFILE_RIDGE, 0, kWhite);
}

void torus(DepthScene& s, float cx, float cy, float z) {
    add_torus(s, cx, cy, z * 0.32f, z * 0.32f, z * 0.16f, 12, 51, kWhite);
}

void star(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_polygon(star_points(cx, cy + z * 0.04f, z * 0.5f, z * 0.21f, 5))), 10, 53, PROFILE_RIDGE, 0, kWhite);
}

void heart(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_polygon(heart_points(cx, cy + z * 0.02f, z * 0.98f))), 12, 51, PROFILE_DOME, 0, kWhite);
}

void arrow(DepthScene& s, float cx, float cy, float z) {
    float w = z * 0.5f;
    // Seven corners in order round the outline. At z = 100 the shaft is 55 long and 26 high, and
    // the head is 45 long and 66 high.
    std::vector<Pt> p = {{cx - w, cy - z * 0.13f}, {cx + w * 0.1f, cy - z * 0.13f}, {cx + w * 0.1f, cy - z * 0.33f},
                         {cx + w, cy},           {cx + w * 0.1f, cy + z * 0.33f}, {cx + w * 0.1f, cy + z * 0.13f},
                         {cx - w, cy + z * 0.13f}};
    add_relief(s, mask_of(s, sdf_polygon(p)), 12, 51, PROFILE_ROUND, z * 0.12f, kWhite);
}

void coin(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_circle(cx, cy, z * 0.47f)), 12, 38, PROFILE_ROUND, z * 0.08f, kWhite);
    // The disc tops out at 12 + 38 = 50, so the ring and the star start at 50 and stand 10 and 12
    // above its face.
    add_relief(s, mask_of(s, sdf_ring(cx, cy, z * 0.36f, z * 0.05f)), 50, 10, PROFILE_ROUND, z * 0.03f, kWhite);
    add_relief(s, mask_of(s, sdf_polygon(star_points(cx, cy, z * 0.22f, z * 0.09f, 5))), 50, 12, PROFILE_ROUND, z * 0.03f, kWhite);
}

void diamond(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_polygon({{cx, cy - z * 0.5f}, {cx + z * 0.36f, cy}, {cx, cy + z * 0.5f}, {cx - z * 0.36f, cy}})),
               8, 55, PROFILE_RIDGE, 0, kWhite);
}

void moon(DepthScene& s, float cx, float cy, float z) {
    // The cutting circle sits about 0.24 z to the upper right and reaches 0.64 z that way, past
    // the outer 0.48 z, so the crescent is open there and thickest, about 0.32 z, at the lower
    // left.
    Sdf c = sdf_minus(sdf_circle(cx, cy, z * 0.48f), sdf_circle(cx + z * 0.22f, cy - z * 0.1f, z * 0.4f));
    add_relief(s, mask_of(s, c), 12, 51, PROFILE_DOME, 0, kWhite);
}

void plus(DepthScene& s, float cx, float cy, float z) {
    float a = z * 0.47f, b = z * 0.15f;
    // The bars are joined before the relief is made, so the rounded edge follows the outline of
    // the whole cross and not that of each bar.
    Sdf c = sdf_union(sdf_round_box(cx - a, cy - b, cx + a, cy + b, b * 0.3f), sdf_round_box(cx - b, cy - a, cx + b, cy + a, b * 0.3f));
    add_relief(s, mask_of(s, c), 12, 51, PROFILE_ROUND, z * 0.14f, kWhite);
}

void hexagon(DepthScene& s, float cx, float cy, float z) {
    add_relief(s, mask_of(s, sdf_polygon(regular_polygon(cx, cy, z * 0.49f, 6, 0))), 12, 51, PROFILE_BEVEL, z * 0.18f, kWhite);
}

void bolt(DepthScene& s, float cx, float cy, float z) {
    // Corners are in units of the size around (0, 0); transformed scales them by z and moves them
    // to the centre.
    std::vector<Pt> p = {{0.10f, -0.50f}, {-0.28f, 0.06f}, {-0.02f, 0.06f}, {-0.14f, 0.50f},
                         {0.30f, -0.10f}, {0.04f, -0.10f}, {0.22f, -0.50f}};
    add_relief(s, mask_of(s, sdf_polygon(transformed(p, z, z, cx, cy))), 12, 51, PROFILE_ROUND, z * 0.08f, kWhite);
}

void egg(DepthScene& s, float cx, float cy, float z) { add_ellipsoid(s, cx, cy, z * 0.34f, z * 0.48f, 10, 53, kWhite); }

void drop(DepthScene& s, float cx, float cy, float z) {
    // The triangle's base corners lie 0.29 z out, where the circle is about 0.297 z wide to each
    // side. They stay just inside it, so the tip runs into the round part without a step.
    Sdf c = sdf_union(sdf_circle(cx, cy + z * 0.16f, z * 0.32f),
                      sdf_polygon({{cx, cy - z * 0.5f}, {cx + z * 0.29f, cy + z * 0.04f}, {cx - z * 0.29f, cy + z * 0.04f}}));
    add_relief(s, mask_of(s, c), 12, 51, PROFILE_DOME, 0, kWhite);
}

void club(DepthScene& s, float cx, float cy, float z) {
    float r = z * 0.19f;
    add_sphere(s, cx, cy - z * 0.24f, r, 12, 46, kWhite);
    add_sphere(s, cx - z * 0.22f, cy + z * 0.06f, r, 12, 46, kWhite);
    add_sphere(s, cx + z * 0.22f, cy + z * 0.06f, r, 12, 46, kWhite);
    // The two lower balls are 0.44 z apart but only 0.38 z across together, which leaves a gap of
    // 0.06 z. The stem starts at the centre and is wide enough to fill it.
    add_relief(s, mask_of(s, sdf_polygon({{cx - z * 0.05f, cy}, {cx + z * 0.05f, cy}, {cx + z * 0.16f, cy + z * 0.48f}, {cx - z * 0.16f, cy + z * 0.48f}})),
               12, 30, PROFILE_ROUND, z * 0.05f, kWhite);
}

void spade(DepthScene& s, float cx, float cy, float z) {
    auto hp = heart_points(cx, cy - z * 0.04f, z * 0.8f);
    // Mirrors about the same y that heart_points was given, so a change to that offset has to be
    // made in both places. With cy = 50 and z = 100 the axis is 46, and a point at 20 moves to 72.
    for (Pt& p : hp) p.y = 2 * (cy - z * 0.04f) - p.y;  // the heart upside down
    add_relief(s, mask_of(s, sdf_polygon(hp)), 12, 51, PROFILE_DOME, 0, kWhite);
    add_relief(s, mask_of(s, sdf_polygon({{cx - z * 0.04f, cy}, {cx + z * 0.04f, cy}, {cx + z * 0.15f, cy + z * 0.48f}, {cx - z * 0.15f, cy + z * 0.48f}})),
               12, 28, PROFILE_ROUND, z * 0.05f, kWhite);
}

void smiley(DepthScene& s, float cx, float cy, float z) {
    add_sphere(s, cx, cy, z * 0.48f, 10, 50, kWhite);
    // Features pressed into the face: drawn lower than the surface they replace.
    for (int side = -1; side <= 1; side += 2)
        paste_relief(s, mask_of(s, sdf_ellipse(cx + side * z * 0.16f, cy - z * 0.13f, z * 0.06f, z * 0.1f)), 36, 0, PROFILE_FLAT, 0, kWhite);
    // Only the top edge of the box cuts the ring, as its other sides lie well outside; the lower
    // arc that remains is the smile.
    Sdf mouth = sdf_intersect(sdf_ring(cx, cy, z * 0.28f, z * 0.08f), sdf_round_box(cx - z, cy + z * 0.05f, cx + z, cy + z, 0));
    paste_relief(s, mask_of(s, mouth), 36, 0, PROFILE_FLAT, 0, kWhite);
}

void flower(DepthScene& s, float cx, float cy, float z) {
    for (int k = 0; k < 6; ++k) {
        float a = k * kPi / 3;
        // Petal centres are 0.3 z apart and petals 0.34 z across, so neighbours overlap and the
        // ring has no gaps.
        add_ellipsoid(s, cx + std::cos(a) * z * 0.3f, cy + std::sin(a) * z * 0.3f, z * 0.17f, z * 0.17f, 12, 34, kWhite);
    }
    add_sphere(s, cx, cy, z * 0.18f, 24, 39, kWhite);
}

void house(DepthScene& s, float cx, float cy, float z) {
    float h = z * 0.5f;
    add_relief(s, mask_of(s, sdf_round_box(cx - h * 0.72f, cy - h * 0.05f, cx + h * 0.72f, cy + h, 1)), 12, 30, PROFILE_BEVEL, z * 0.06f, kWhite);
    // The roof ends 0.05 h below the centre and the walls begin 0.05 h above it; this overlap
    // keeps a gap from showing between them.
    add_relief(s, mask_of(s, sdf_polygon({{cx, cy - h}, {cx + h, cy + h * 0.05f}, {cx - h, cy + h * 0.05f}})), 12, 51, PROFILE_RIDGE, 0, kWhite);
    paste_relief(s, mask_of(s, sdf_round_box(cx - h * 0.16f, cy + h * 0.45f, cx + h * 0.16f, cy + h, 1)), 18, 0, PROFILE_FLAT, 0, kWhite);
}

void fish(DepthScene& s, float cx, float cy, float z) {
    Sdf body = sdf_ellipse(cx - z * 0.08f, cy, z * 0.34f, z * 0.22f);
    Sdf tail = sdf_polygon({{cx + z * 0.18f, cy}, {cx + z * 0.5f, cy - z * 0.24f}, {cx + z * 0.44f, cy}, {cx + z * 0.5f, cy + z * 0.24f}});
    // The body ends at 0.26 z and the tail starts at 0.18 z, so the two merge into one mask and
    // share one dome.
    add_relief(s, mask_of(s, sdf_union(body, tail)), 12, 51, PROFILE_DOME, 0, kWhite);
    paste_relief(s, mask_of(s, sdf_circle(cx - z * 0.26f, cy - z * 0.05f, z * 0.045f)), 30, 0, PROFILE_FLAT, 0, kWhite);
}

void note(DepthScene& s, float cx, float cy, float z) {
    add_ellipsoid(s, cx - z * 0.12f, cy + z * 0.32f, z * 0.17f, z * 0.13f, 12, 46, kWhite);
    add_rod(s, Pt{cx + z * 0.03f, cy + z * 0.3f}, Pt{cx + z * 0.03f, cy - z * 0.46f}, z * 0.045f, 12, 40, kWhite);
    add_relief(s, mask_of(s, sdf_polygon({{cx + z * 0.01f, cy - z * 0.5f}, {cx + z * 0.08f, cy - z * 0.5f}, {cx + z * 0.3f, cy - z * 0.22f},
                                          {cx + z * 0.22f, cy - z * 0.18f}, {cx + z * 0.05f, cy - z * 0.32f}})),
               12, 40, PROFILE_ROUND, z * 0.05f, kWhite);
}

void tree(DepthScene& s, float cx, float cy, float z) {
    // The trunk starts 0.06 z above the crown's lower edge and rises only to 37, against 63 for
    // the crown.
    add_relief(s, mask_of(s, sdf_round_box(cx - z * 0.07f, cy + z * 0.2f, cx + z * 0.07f, cy + z * 0.5f, 1)), 12, 25, PROFILE_ROUND, z * 0.05f, kWhite);
    add_relief(s, mask_of(s, sdf_polygon({{cx, cy - z * 0.5f}, {cx + z * 0.38f, cy + z * 0.26f}, {cx - z * 0.38f, cy + z * 0.26f}})), 12, 51,
               PROFILE_RIDGE, 0, kWhite);
}

void rod(DepthScene& s, float cx, float cy, float z) {
    // 0.36 z plus the radius of 0.14 z comes to half the size, the furthest the rod extends along
    // either axis.
    add_rod(s, Pt{cx - z * 0.36f, cy + z * 0.36f}, Pt{cx + z * 0.36f, cy - z * 0.36f}, z * 0.14f, 12, 51, kWhite);
}

void bell(DepthScene& s, float cx, float cy, float z) {
    std::vector<Pt> p;
    for (int i = 0; i <= 20; ++i) {
        // The power makes the side flare late: the half width is 0.16 at the top, about 0.22
        // halfway down and 0.44 at the rim.
        float t = i / 20.f, y = -0.38f + 0.76f * t, w = 0.16f + 0.28f * std::pow(t, 2.2f);
        p.push_back(Pt{cx + w * z, cy + y * z});
    }
    // Walks back up the left side so that the 42 points form one outline that doesn't cross
    // itself. The formula must match the loop above, or the bell turns lopsided.
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.f, y = -0.38f + 0.76f * t, w = 0.16f + 0.28f * std::pow(t, 2.2f);
        p.push_back(Pt{cx - w * z, cy + y * z});
    }
    add_relief(s, mask_of(s, sdf_rounded(sdf_polygon(p), z * 0.03f)), 12, 51, PROFILE_DOME, 0, kWhite);
    add_sphere(s, cx, cy + z * 0.43f, z * 0.07f, 12, 40, kWhite);
    add_torus(s, cx, cy - z * 0.42f, z * 0.06f, z * 0.06f, z * 0.03f, 12, 30, kWhite);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new shape needs its row here to be found.
const std::vector<ShapeDesign>& object_shapes() {
    static const std::vector<ShapeDesign> shapes = {
        {"sphere", sphere}, {"cube", cube},     {"pyramid", pyramid}, {"cone", cone},     {"torus", torus},
        {"star", star},     {"heart", heart},   {"arrow", arrow},     {"coin", coin},     {"diamond", diamond},
        {"moon", moon},     {"plus", plus},     {"hexagon", hexagon}, {"bolt", bolt},     {"egg", egg},
        {"drop", drop},     {"club", club},     {"spade", spade},     {"smiley", smiley}, {"flower", flower},
        {"house", house},   {"fish", fish},     {"note", note},       {"tree", tree},     {"rod", rod},
        {"bell", bell},
    };
    return shapes;
}
