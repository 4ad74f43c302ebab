// vantatool's pictures in and out: depth maps, textures and stereograms from GIF, BMP or PNG
// files of any size up to 8192 x 8192; pictures written as BMP or PNG by the name's extension.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/screen.h"

enum { PICTURE_MAX_SIDE = 8192 };

// Depth, nearer higher: 0..65535. Grey PNGs give their levels (8-bit ones scaled up); GIF, BMP
// and colour PNGs the brightness of each pixel's colour.
struct DepthPicture {
    int width = 0, height = 0;
    int bits = 8;  // 16 for a 16-bit PNG
    std::vector<uint16_t> depth;
};

// Palette indices; full-colour PNGs are indexed (exactly when they hold 256 colours or fewer).
struct IndexedPicture {
    int width = 0, height = 0;
    int colours = 0;  // palette entries in use
    Palette palette{};
    std::vector<uint8_t> pixels;
};

// 1 ok; 0 with a one-line reason in *error ("not a GIF, BMP or PNG file", ...).
int load_depth_picture(const char* path, DepthPicture* out, std::string* error);
int load_indexed_picture(const char* path, IndexedPicture* out, std::string* error);
// From bytes in memory, as the loaders do once they have the file.
int depth_picture_from_bytes(const std::vector<uint8_t>& bytes, DepthPicture* out, std::string* error);
int indexed_picture_from_bytes(const std::vector<uint8_t>& bytes, IndexedPicture* out, std::string* error);

// ".bmp" (8 bits, or 4 for 16 colours or fewer) or ".png", either case. 1 ok; 0 with a reason.
int save_indexed_picture(const char* path, const IndexedPicture& picture, std::string* error);
// Whether a name ends in ".png" / ".bmp", either case.
bool has_extension(const char* path, const char* extension);

// A 16-colour background tile from a file's bytes, for render --colours 16. The classic layout
// (a 120 x 50 BMP of 4 bits, pixels at 118), or bytes that are no BMP at all, go to the classic
// loader as they always did; another BMP of 120 x 50 and at most 16 colours is converted, and
// any other refused, with `note` saying which. 1 ok; 0 with note empty when the classic loader
// refused the bytes.
struct BackgroundTile;
int tile16_from_bytes(const std::vector<uint8_t>& bytes, BackgroundTile* tile, std::string* note);
