// Anti-aliased shapes from signed distances (negative inside, in pixels).
#pragma once
#include <functional>
#include <vector>

#include "kit/image.h"

struct Pt {
    float x = 0, y = 0;
};

using Sdf = std::function<float(float x, float y)>;

Sdf sdf_circle(float cx, float cy, float r);
Sdf sdf_ellipse(float cx, float cy, float rx, float ry, float angle_degrees = 0);
Sdf sdf_round_box(float x0, float y0, float x1, float y1, float radius);
Sdf sdf_polygon(std::vector<Pt> points);
Sdf sdf_capsule(Pt a, Pt b, float r);  // a thick line with round ends
Sdf sdf_ring(float cx, float cy, float r, float thickness);
Sdf sdf_union(Sdf a, Sdf b);
Sdf sdf_minus(Sdf a, Sdf b);
Sdf sdf_intersect(Sdf a, Sdf b);
Sdf sdf_rounded(Sdf a, float r);  // grown by r, corners rounded

// Coverage of the shape over a w x h mask; pixel (x, y) is sampled at its centre.
Mask shape_mask(int w, int h, const Sdf& sdf);
// Adds the shape to an existing mask (union).
void add_shape(Mask& mask, const Sdf& sdf);

// Points of common outlines.
std::vector<Pt> star_points(float cx, float cy, float outer, float inner, int tips, float rotate_degrees = -90);
std::vector<Pt> regular_polygon(float cx, float cy, float r, int sides, float rotate_degrees = -90);
std::vector<Pt> heart_points(float cx, float cy, float size);
std::vector<Pt> transformed(const std::vector<Pt>& points, float sx, float sy, float dx, float dy);
