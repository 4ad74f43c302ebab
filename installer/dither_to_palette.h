// The installer's 16-colour conversion: error diffusion of a palette picture onto 16 target colours.
#pragma once
#include <atomic>
#include <cstdint>

struct Palette;

enum { DITHER_MAX_WIDTH = 640, DITHER_TARGETS = 16 };

// Whether the build has threads: the web build has them only when emcc is asked for them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VTP_DITHER_THREADS 0
#else
#define VTP_DITHER_THREADS 1
#endif

// raster: width x height indices into `source`, row after row; each is replaced by the index
// (0..15) of a colour of `targets`. progress, when given, receives row x 100 / height for every
// tenth row and the last. 1 ok; 0 for a width outside 1..640 or a height below 1 (nothing changed).
int dither_to_palette(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                      void (*progress)(int percent));
// The same on `threads` threads (0: as many as the picture's size and the machine's cores make
// worth it), with the same result; progress is still given from the calling thread, in order.
// rows_done, when given, holds how many of the first rows are done, so that another thread
// may read them while the rest are converted.
int dither_to_palette_on(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                         void (*progress)(int percent), int threads, std::atomic<int>* rows_done = nullptr);

// The threads a conversion of this size chooses for itself (threads 0 above); 1 where they
// would only wait for each other.
int dither_threads_for(int width, int height);
