// Seamless pattern tiles of 120 x 50 pixels: the editor's twelve backgrounds and the gallery's patterns.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/image.h"
#include "kit/quantize.h"

enum { PATTERN_W = 120, PATTERN_H = 50 };

// A pattern as colour over the continuous tile (u in 0..120, v in 0..50), sampled 4 x 4 a pixel.
using PatternFn = std::function<Rgb(float u, float v)>;
Image render_pattern(const PatternFn& pattern);

// Wrapped offset from a to b on the tile (shortest way round).
float wrap_dx(float a, float b);
float wrap_dy(float a, float b);

struct PatternDesign {
    std::string name;
    PatternFn colour;
};

// The twelve backgrounds of the editor, in file order.
std::vector<PatternDesign> library_patterns();
// Named patterns for the gallery's stereograms.
PatternFn gallery_pattern(const std::string& name);

// The tile as the 256-colour library and the gallery use it: 252 colours and the four greys.
Indexed tile_256(const Image& tile);
// Shown tiled n x m times, to see the seams.
Image tiled(const Image& tile, int across, int down);
