// The BMP writers: uncompressed bitmaps with a colour table, 8 or 4 bits a pixel, bottom row first.
#pragma once
#include <cstdint>

struct DosFile;
struct Palette;

enum { STEREOGRAM_ROWS = 446, FRAME_ROWS = 322 };

// The editor's stereogram: Screen rows 0..445, 8 or 4 bits by the display mode; progress in
// the MessageBar. 1, or 0 when the file cannot be opened.
int write_screen_bmp(const char* path);
// The animation player's frame: Screen rows 0..321 at 4 bits; progress through show_progress.
int write_frame_bmp(const char* path, void (*show_progress)(const char* text));
// height rows of width bytes, top row first; each row padded to a multiple of four bytes.
int write_pixels_bmp256(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette);
int write_pixels_bmp16(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette);

// The same onto a file the caller opened (and closes); bits 8 or 4. 1 when every byte was written.
int write_pixels_bmp_file(DosFile* file, const uint8_t* pixels, int width, int height, const Palette& palette,
                          int bits);

// The bytes a row takes in the file.
long bmp_row_bytes(int width, int bits);
