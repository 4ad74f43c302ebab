// The GIF encoder: an 8-bit picture in memory written as a GIF87a file with one LZW image.
#pragma once
#include <cstdint>

struct DosFile;
struct Palette;

enum { GIF_HASH_SLOTS = 5003 };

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
    // The string table: a slot is empty while its code is 0.
    uint16_t slot_code[GIF_HASH_SLOTS] = {};
    uint32_t slot_key[GIF_HASH_SLOTS] = {};  // prefix << 8 | suffix
    void (*progress)(int percent) = nullptr;  // the caller's progress bar, 0..100
};

// Logs, creates the file and writes it; a file that cannot be created is only logged.
void write_gif(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
               const char* path);
// The same onto a file the caller opened (and closes); 1 when every part was written.
int write_gif_file(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
                   DosFile* file);
