// Depth scenes: solid shapes modelled as height over a background plane, with a colour each.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/image.h"
#include "kit/shapes.h"
#include "kit/text.h"

// Heights in depth units: 0 is the background plane, 63 the nearest the title can show.
struct DepthScene {
    int width = 0, height = 0;
    std::vector<float> z;
    std::vector<Rgb> colour;    // the surface's colour where something stands
    std::vector<uint8_t> solid;  // 1 where an object stands
    DepthScene(int w, int h) : width(w), height(h), z((size_t)w * h, 0.f), colour((size_t)w * h), solid((size_t)w * h, 0) {}
    float at(int x, int y) const { return z[(size_t)y * width + x]; }
};

enum Profile {
    PROFILE_FLAT,     // a plate: the same height everywhere
    PROFILE_ROUND,    // edges rounded over `bevel` pixels
    PROFILE_BEVEL,    // edges chamfered straight over `bevel` pixels
    PROFILE_DOME,     // rising to the shape's middle, rounded
    PROFILE_RIDGE,    // rising straight to the shape's middle
};

// Raises the shape: height over base, edge profile over `bevel` pixels. Where the new surface
// stands higher than what is there, it wins (with `colour`).
void add_relief(DepthScene& s, const Mask& shape, float base, float height, Profile profile, float bevel, Rgb colour);
// The same, but the new surface replaces what is there wherever the shape lies ("stuck on").
void paste_relief(DepthScene& s, const Mask& shape, float base, float height, Profile profile, float bevel, Rgb colour);
void add_ellipsoid(DepthScene& s, float cx, float cy, float rx, float ry, float base, float height, Rgb colour);
void add_sphere(DepthScene& s, float cx, float cy, float r, float base, float height, Rgb colour);
// A ring lying flat: tube of radius `tube` around a circle of radius `r` (ry for ellipses).
void add_torus(DepthScene& s, float cx, float cy, float rx, float ry, float tube, float base, float height, Rgb colour);
// A cylinder lying along a to b (round across its width).
void add_rod(DepthScene& s, Pt a, Pt b, float r, float base, float height, Rgb colour);
// Lettering raised from the plane.
void add_text(DepthScene& s, const TextStyle& style, const std::string& text, float cx, float baseline, float base,
              float height, Profile profile, float bevel, Rgb colour);

// The scene's heights scaled into 0..63 and rounded (the background plane stays 0).
std::vector<uint8_t> depth_values(const DepthScene& s, float max_value = 63);
// The scene shown plainly: lit from the upper left, shaded, with soft shadows on the plane.
Image shade_scene(const DepthScene& s, const ColourAt& plane, float relief_scale = 1.0f);
