// A background's pattern tile and palette, from its 256-colour ".btm" or 16-colour ".bmp" file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/screen.h"

struct DosFile;

enum {
    TILE_WIDTH = 120,
    TILE_HEIGHT = 50,
    TILE_BUFFER_BYTES = 7000,   // what the editor reads of a tile file
    TILE_BMP_SKIP = 54,         // the 16-colour file's headers, not interpreted
};

struct BackgroundTile {
    int colours;                             // 256 or 16
    Palette palette;                         // at 16 colours entries 16..255 are black
    uint8_t pixels[TILE_HEIGHT][TILE_WIDTH]; // palette indices, top row first
};

// From the bytes kept of a tile file: the ".btm" from its start (palette at 4, pixels at 778),
// the ".bmp" from offset 54 (16 palette entries blue, green, red, unused; then 50 rows of
// 60 bytes, bottom row first). 1 ok, 0 when the bytes are too few for the layout.
int background_tile_from_bytes(const uint8_t* data, size_t size, int colours, BackgroundTile* out);
// Reads an open tile file from its start. 1 ok, 0 on a short or unreadable file.
int read_background_tile(DosFile* file, int colours, BackgroundTile* out);
// Opens a DOS path and reads it. 1 ok, 0 failure.
int load_background_tile(const char* path, int colours, BackgroundTile* out);
