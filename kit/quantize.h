// Full-colour pictures to palette pictures: a palette chosen for the picture, nearest-colour mapping.
#pragma once
#include <cstdint>
#include <vector>

#include "display/screen.h"
#include "kit/image.h"

struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    Palette palette{};  // unused entries black
    int colours = 0;    // entries in use
};

// The interface greys every picture's palette carries, so that dialogs and bars drawn over it
// find their colours exactly: black, white, light grey, dark grey.
std::vector<Rgb> interface_greys();

// A palette of `colours` entries for the picture: `fixed` first, then colours chosen by median
// cut and refined. Deterministic.
std::vector<Rgb> choose_palette(const Image& image, int colours, const std::vector<Rgb>& fixed);
// Nearest colour for every pixel; with dither, errors diffused (Floyd-Steinberg, at `strength`).
Indexed map_to_palette(const Image& image, const std::vector<Rgb>& palette, float dither_strength);
Indexed quantize(const Image& image, int colours, const std::vector<Rgb>& fixed, float dither_strength);
int nearest_colour(const std::vector<Rgb>& palette, Rgb c);
Palette to_palette(const std::vector<Rgb>& colours);
Rgb palette_colour(const Palette& p, int i);
