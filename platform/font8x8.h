// The title's own 8x8 font for codes 0..255; row 0 first, bit 7 the leftmost pixel.
#pragma once
#include <cstdint>

extern const uint8_t kFont8x8[256][8];
