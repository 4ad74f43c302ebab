// The installer's 16-colour conversion: error diffusion of a palette picture onto 16 target colours.
#pragma once
#include <cstdint>

struct Palette;

enum { DITHER_MAX_WIDTH = 640, DITHER_TARGETS = 16 };

// raster: width x height indices into `source`, row after row; each is replaced by the index
// (0..15) of a colour of `targets`. progress, when given, receives row x 100 / height for every
// tenth row and the last. 1 ok; 0 for a width outside 1..640 or a height below 1 (nothing changed).
int dither_to_palette(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                      void (*progress)(int percent));
// The same on `threads` threads (0: as many as the picture's size and the machine's cores make
// worth it), with the same result; progress is still given from the calling thread, in order.
int dither_to_palette_on(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                         void (*progress)(int percent), int threads);
