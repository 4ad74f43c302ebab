// The pattern strip: a ring of at most 240 pixels held in fixed arrays.
#include "engine/pattern_strip.h"

#include <cstring>

void PatternStrip::reset(const uint8_t* source) {
    std::memcpy(pixels, source, STRIP_SOURCE_WIDTH);
    for (int k = 0; k < STRIP_SOURCE_WIDTH; ++k) sources[k] = static_cast<uint8_t>(k);
    cursor = 0;
    length = STRIP_SOURCE_WIDTH;
}

int PatternStrip::insert(const uint8_t* source, int32_t n) {
    // Inserted pixels continue the pattern backwards from the entry at the cursor, so the
    // repeat after the cursor steps back by n.
    int p = sources[cursor] - 1;
    if (p < 0) p = STRIP_SOURCE_WIDTH - 1;
    while (n > 0) {
        if (length == STRIP_CAPACITY) break;
        size_t tail = static_cast<size_t>(length) - cursor;
        std::memmove(pixels + cursor + 1, pixels + cursor, tail);
        std::memmove(sources + cursor + 1, sources + cursor, tail);
        ++length;
        pixels[cursor] = source[p];
        sources[cursor] = static_cast<uint8_t>(p);
        --n;
        if (--p < 0) p = STRIP_SOURCE_WIDTH - 1;
    }
    return n;
}

void PatternStrip::remove(int32_t n) {
    while (n > 0) {
        if (length == 0) break;
        --n;
        if (cursor == static_cast<uint32_t>(length) - 1) {
            cursor = 0;
            --length;
        } else {
            size_t tail = static_cast<size_t>(length) - cursor - 1;
            std::memmove(pixels + cursor, pixels + cursor + 1, tail);
            std::memmove(sources + cursor, sources + cursor + 1, tail);
            --length;
        }
    }
}
