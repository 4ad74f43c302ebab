// The GIF encoder: an 8-bit picture in memory written as a GIF87a file with one LZW image.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct DosFile;
struct Palette;

enum { GIF_HASH_SLOTS = 16384 };

struct GifEncoder {
    DosFile* file = nullptr;
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int code_size = 9;
    int clear_code = 256, end_code = 257;
    int next_code = 258;
    int code_limit = 512;
    bool write_failed = false;
    // The string table. A string of two pixels is found directly: pair_code[first << 8 | second]
    // is its code or 0, and pair_made lists the pairs entered, so that a clear undoes only them.
    uint16_t pair_code[256 * 256] = {};
    uint16_t pair_made[4096] = {};
    int pairs_made = 0;
    // Longer strings are hashed: each slot holds prefix << 20 | pixel << 12 | code, or 0 when
    // empty. With at most 3838 strings in 16384 slots a probe is short and always ends.
    uint32_t slots[GIF_HASH_SLOTS] = {};
    // For each code, the string found or made last with it as prefix: (pixel + 1) << 12 | code,
    // or 0. Runs of one colour find their strings here without hashing.
    uint32_t last_child[4096] = {};
    // A picture of 16 colours or fewer needs no hashing: child16[code][pixel] is the code of the
    // string `code` followed by `pixel`, or 0.
    uint16_t child16[4096][16] = {};
    void (*progress)(int percent) = nullptr;  // the caller's progress bar, 0..100
    // With to_memory the bytes of the last file written are gathered in memory instead of
    // written to the file, for a thread that may not use the file (malloc'd, kept for the next
    // file; the caller frees it).
    bool to_memory = false;
    uint8_t* memory = nullptr;
    size_t memory_size = 0, memory_room = 0;
    // When given, row r is read only once rows_ready holds more than r: the rows may still be
    // being made by other threads.
    const std::atomic<int>* rows_ready = nullptr;
    bool below_16 = false;  // the caller knows every pixel is below 16 (else it is looked at, when it may be)
};

// Logs, creates the file and writes it; a file that cannot be created is only logged.
void write_gif(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
               const char* path);
// The same onto a file the caller opened (and closes); 1 when every part was written.
int write_gif_file(GifEncoder* encoder, const uint8_t* pixels, const Palette& palette, int width, int height,
                   DosFile* file);
// Bytes as GIF image data only: the code size byte (8), the codes in sub-blocks and the empty
// sub-block that ends them; the installer's packed files hold them. 1 when all were written.
int write_lzw_codes(GifEncoder* encoder, const uint8_t* bytes, long count, DosFile* file);
