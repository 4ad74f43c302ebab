// The ring of background pixels that one stereogram row repeats; depth changes lengthen or shorten it.
#pragma once
#include <cstdint>

enum { STRIP_SOURCE_WIDTH = 120, STRIP_CAPACITY = 240 };

struct PatternStrip {
    uint8_t pixels[STRIP_CAPACITY];   // palette indices, entries 0 .. length-1
    uint8_t sources[STRIP_CAPACITY];  // where in the source row each entry came from
    uint32_t cursor;                  // the entry handed out last (or the one standing in its place)
    int32_t length;

    // Every call that takes pixels must be given the same 120-byte row that reset was given.
    void reset(const uint8_t* source);
    int insert(const uint8_t* source, int32_t n);  // pixels that did not fit (0 normally)
    void remove(int32_t n);
    int next() {
        if (length == 0) return 0;
        // (cursor + 1) modulo length, as the cursor never stands past the last entry.
        cursor = cursor + 1 >= static_cast<uint32_t>(length) ? 0 : cursor + 1;
        return pixels[cursor];
    }
};
