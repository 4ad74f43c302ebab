// Euclidean distance transforms of a mask's inside and outside, for reliefs and outlines.
#pragma once
#include <vector>

#include "kit/image.h"

// For every pixel the distance in pixels to the shape's edge: 0 inside (coverage 0.5 or more)
// for distance_outside, 0 outside for distance_inside.
std::vector<float> distance_outside(const Mask& mask);
std::vector<float> distance_inside(const Mask& mask);
