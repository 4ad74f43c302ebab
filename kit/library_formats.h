// The byte layouts of the editor's library and the ".pal" palettes, as the title reads them.
#pragma once
#include <cstdint>
#include <vector>

#include "display/screen.h"

enum { TILE_W = 120, TILE_H = 50, ICON_SIDE = 64 };

// A picture buffer as get image gives it: width, height, 0, then the rows.
std::vector<uint8_t> picture_buffer256(const uint8_t* pixels, int width, int height);
// 16 colours: each row four planes of (width + 7) / 8 bytes, bit 3 first, leftmost pixel high.
std::vector<uint8_t> picture_buffer16(const uint8_t* pixels, int width, int height);

// "cyob01.btm": 4 bytes, 256 palette entries, the 120 x 50 tile.
std::vector<uint8_t> tile_btm(const Palette& palette, const uint8_t* pixels);
// "cyob01m.btm" / "cyob01v.btm": 4 bytes, 16 colours, 240 entries skipped, the thumbnail buffer
// (values 0..15) in the 256-colour or the 16-colour layout.
std::vector<uint8_t> thumbnail_btm(const Palette& colours16, const uint8_t* pixels, int colours_layout);
// "pack_0.dat": the count, the offsets, the GIFs.
std::vector<uint8_t> pack_file(const std::vector<std::vector<uint8_t>>& gifs);
// "menu_2.dat" / "menu_2v.dat": a count, then one 64 x 64 buffer per object.
std::vector<uint8_t> icon_file(const std::vector<std::vector<uint8_t>>& icons, int colours_layout);
// A ".pal" palette: a 16-colour bitmap's headers (no pixels) and its 16 entries.
std::vector<uint8_t> pal_file(const Palette& palette);
