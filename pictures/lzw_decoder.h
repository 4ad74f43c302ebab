// The one LZW decoder of GIF-style image data: GIF pictures, animations and packed files.
#pragma once
#include <cstddef>
#include <cstdint>

struct GifSource;

enum {
    LZW_MAX_CODES = 4096,
    // A sink's window needs this many bytes past its limit: a string is written whole before
    // the limit is looked at, and its last eight-byte piece may run seven bytes further.
    LZW_SLACK = LZW_MAX_CODES + 16,
    // An in-place decode keeps its roots in this many bytes before the window.
    LZW_ROOTS_BEFORE = 256,
    // The most bytes an in-place decode keeps (string offsets are 32-bit).
    LZW_IN_PLACE_MAX = 1 << 24
};

// One decoder's tables. Each caller keeps its own set (the file reader, the in-memory reader,
// the animation loader, the installer), so one decode never disturbs another's state.
struct LzwTables {
    uint64_t tail[LZW_MAX_CODES + 1];  // a string's bytes from the last multiple of eight on
    uint32_t info[LZW_MAX_CODES + 1];  // length - 1 | link << 12, or a mark for "no string"
    uint16_t link2[LZW_MAX_CODES + 1]; // the link's link, kept only when a sink asks for long_strings
    uint8_t block[256 + 8];            // one sub-block read from a file, and room to load past it
    // In place: where a string was first written (from LZW_ROOTS_BEFORE before the window) and
    // its length, 0 for no string.
    uint32_t start[LZW_MAX_CODES + 1];
    uint16_t length[LZW_MAX_CODES + 1];
    // Each decode leaves the tables as it found them: roots below ready_clear, no strings from
    // there on. So the next decode resets only what the last one used, not all 4096 entries.
    // 0: not made yet.
    unsigned ready_clear = 0;
    unsigned ready_in_place = 0;  // the same for start and length
};

// Where decoded bytes go. The decoder writes them into window and calls flush once limit or
// more are waiting; flush takes the bytes window..out (all, or as many as it wants), moves
// any it leaves to the window's start and gives where writing goes on, or null to stop the
// decode with stop_result; it may lower limit for the rounds after. When the decode ends,
// window..window + pending are the bytes never handed to flush.
struct LzwSink {
    uint8_t* window = nullptr;  // limit + LZW_SLACK bytes
    size_t limit = 0;
    uint8_t* (*flush)(LzwSink* sink, uint8_t* out) = nullptr;
    void* target = nullptr;  // the flush's own state
    size_t pending = 0;
    int stop_result = 0;
    // The data are likely to hold long strings (frames alike, flat pictures): they are then
    // written two eight-byte pieces a step, at a small cost to every code.
    bool long_strings = false;
    // Non-zero: the decode is in place. The window's first in_place bytes (at most
    // LZW_IN_PLACE_MAX) keep every byte where it was written, and each string is copied from
    // where it was first written, so flush must give back out itself (or null) and never move
    // a byte. The window has in_place + LZW_SLACK bytes, and LZW_ROOTS_BEFORE more before it.
    // Past in_place bytes the codes are still read to the end, their bytes counted in pending
    // but written nowhere, and flush is no longer called.
    size_t in_place = 0;
    // In place: the bytes before the window hold the roots already (the same buffer as an
    // earlier in-place decode, which wrote them there), so they are not written again.
    bool roots_ready = false;
};

// Decodes one image's data from source, which is at its first sub-block: codes of code_size
// + 1 bits growing to 12, clear 2^code_size, end 2^code_size + 1. Gives the GIF reader's
// codes: 0 at the end code, 3 when the sub-blocks end first, 4 for a code past the next free
// entry, 5 for a first code naming the next free entry, 7 for a code size outside 2..8, 6 for
// in_place past LZW_IN_PLACE_MAX.
int lzw_decode(GifSource* source, int code_size, LzwTables* tables, LzwSink* sink);

// Progress as the installer and the animation loader report it: the percentage done, passed
// on only when it is at least 2 above the last one passed (the first always is).
struct LzwProgress {
    void (*report)(void* context, int percent) = nullptr;
    void* context = nullptr;
    int last = -1000;
};
void lzw_progress_check(LzwProgress* progress, uint64_t done, uint64_t total);

// Decodes into dest (capacity bytes; output past it is dropped, never written) and reports
// progress against capacity every 2048 bytes and at the end. *written gets the bytes the data
// held, dropped ones included. Usage for a packed file (4-byte size, code size byte,
// sub-blocks): read the size, allocate it, then
//     GifSource s = gif_file_source(file);  // or gif_memory_source(bytes, count)
//     int r = lzw_decode_to_buffer(&s, dos_getc(file), &tables, buffer, size, &written, &progress);
int lzw_decode_to_buffer(GifSource* source, int code_size, LzwTables* tables, uint8_t* dest, size_t capacity,
                         size_t* written, LzwProgress* progress);
