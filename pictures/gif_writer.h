// The GIF encoder: an 8-bit picture in memory written as a GIF87a file with one LZW image.
#pragma once
#include <cstdint>

struct DosFile;
struct Palette;

enum { GIF_HASH_SLOTS = 8192 };

struct GifEncoder {
    DosFile* file = nullptr;
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int code_size = 9;
    int clear_code = 256, end_code = 257;
    int next_code = 258;
    int code_limit = 512;
    uint8_t block[260] = {};  // codes packed least significant bit first
    int bit_count = 0;
    bool write_failed = false;
    // The string table, hashed: each slot holds prefix << 20 | suffix << 12 | code, or 0 when
    // empty. With at most 3838 strings in 8192 slots a probe is short and always ends.
    uint32_t slots[GIF_HASH_SLOTS] = {};
    void (*progress)(int percent) = nullptr;  // the caller's progress bar, 0..100
};

// Logs, creates the file and writes it; a file that cannot be created is only logged.
void write_gif(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
               const char* path);
// The same onto a file the caller opened (and closes); 1 when every part was written.
int write_gif_file(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
                   DosFile* file);
