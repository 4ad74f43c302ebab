// The symmetric stereogram method: every visible point of the depth map links the two pixels
// its eyes see it through, one each side of the eyes' midline, and pixels linked together share
// a colour. A point that either eye cannot see (another part of the surface is in the way) links
// nothing. Points are taken `oversample` times as close as pixels, so separations and what
// hides what are found to a fraction of a pixel and smooth depth gives smooth surfaces; each
// pixel then copies the whole pixel its partner falls in.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/stereo/picture_files.h"

struct SymmetricOptions {
    int dpi = 96;                        // with the defaults: 120 pixels between far pixels, 96 between near
    double eye_separation_mm = 63.5;     // two and a half inches
    double depth_of_field = 1.0 / 3.0;   // how far the nearest point stands out: this fraction of the
                                         // way from the far plane (as far behind the screen as the
                                         // eyes are in front of it) towards the screen
    int oversample = 4;                  // 1 .. 16
    bool cross = false;                  // for viewing cross-eyed: near points get the wide separations
    int dots = 0;                        // random dots of this many colours (2..256) instead of a texture
    uint32_t seed = 1;
};

// The option ranges; a reason for the first one broken, or nullptr.
const char* symmetric_options_problem(const SymmetricOptions& options);

struct SymmetricGeometry {
    double eye;  // eye separation in oversampled pixels
    double mu;   // depth of field
    int oversample;
    bool cross;
};
SymmetricGeometry symmetric_geometry(const SymmetricOptions& options);

// Separation in oversampled pixels of a point at depth z (0 far .. 1 near), as seen wall-eyed.
int symmetric_separation(const SymmetricGeometry& g, double z);

// One row's links at oversampled resolution. z: the depth (0..1) at each of `count` points,
// nearer higher, as the viewer sees it. For each point, left[i] is the left pixel of its pair
// (the right one is left[i] + separation[i]), or -1 when the point is hidden from either eye or
// its pair falls outside the row. Crossed, pairs come from the depths 1 - z while z still says
// what hides what, as in the picture.
void symmetric_row_links(const float* z, int count, const SymmetricGeometry& g, int* left, int* separation);

// The whole picture, the depth picture's size; colours from the texture (tiled from its top left)
// or, with options.dots, random dots. out gets the texture's palette (or the dots').
void render_symmetric(const DepthPicture& depth, const IndexedPicture* texture, const SymmetricOptions& options,
                      IndexedPicture* out, int threads = 0);
