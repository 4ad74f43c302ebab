// PNG pictures for vantatool: any PNG read as grey levels (depth maps) or as colours (textures,
// stereograms); indexed and grey PNGs written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/screen.h"

enum { PNG_MAX_SIDE = 8192 };

enum {
    PNG_OK = 0,
    PNG_NOT_PNG = 1,    // no PNG signature
    PNG_BROKEN = 2,     // cut short, bad chunk or compressed data, bad header values
    PNG_TOO_LARGE = 3,  // wider or taller than PNG_MAX_SIDE, or no memory for it
};
const char* png_result_text(int result);

struct GreyPicture {
    int width = 0, height = 0;
    int bits = 0;                  // as stored: 1, 2, 4, 8 or 16 (colour pictures count as 8 or 16)
    std::vector<uint16_t> values;  // 0..65535, top row first; colours become their brightness
};

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue a pixel, top row first; alpha dropped
};

// Both read only data[0 .. size) and give a PNG_ result.
int read_png_grey(const uint8_t* data, size_t size, GreyPicture* out);
int read_png_rgb(const uint8_t* data, size_t size, RgbPicture* out);

// A whole PNG file in memory; empty when libpng refuses (a side of 0 or above PNG_MAX_SIDE).
// Indexed: one palette index a pixel, the first `colours` entries of the palette.
std::vector<uint8_t> encode_png_indexed(const uint8_t* pixels, int width, int height, const Palette& palette,
                                        int colours);
std::vector<uint8_t> encode_png_grey16(const uint16_t* values, int width, int height);
