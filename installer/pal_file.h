// ".pal" palettes: the 54 header bytes of a bitmap file, then 16 entries of blue, green, red, reserved.
#pragma once
#include <cstddef>
#include <cstdint>

struct Palette;

enum { PAL_FILE_SKIP = 54, PAL_FILE_ENTRIES = 16, PAL_FILE_BYTES = 54 + 16 * 4 };

// The 16 colours into Palette entries 0..15 as red, green, blue. 1 ok; 0 when the bytes are too
// few for 16 entries (the palette is then left as it was).
int pal_from_bytes(const uint8_t* data, size_t size, Palette& palette);
// Reads a ".pal" file by DOS path. 1 ok, 0 when it cannot be opened or is cut short.
int load_pal_file(const char* path, Palette& palette);
