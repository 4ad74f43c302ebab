// The picture loaders: a GIF file onto the Screen with a hidden palette change, or into a buffer.
#pragma once
#include <cstdint>

struct Palette;

// Each returns 1, or 0 when the picture could not be read (Screen and palette untouched).
int show_gif(const char* path, Palette& palette);           // 256 colours, revealed
int show_gif16(const char* path, Palette& palette);         // 16 colours, revealed
int show_gif16_hidden(const char* path, Palette& palette);  // 16 colours, display palette left black
// A 256-colour GIF into 640 x 480 bytes, centred; the Screen is not touched.
int load_gif_pixels(const char* path, uint8_t* pixels, Palette& palette);
