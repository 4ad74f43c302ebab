// The editor's depth picture as the renderer reads it, and the depth level of each screen column.
#pragma once
#include <cstdint>

enum {
    DEPTH_MAP_WIDTH = 520,
    DEPTH_MAP_HEIGHT = 446,
    DEPTH_MAP_HEADER_BYTES = 6,  // the picture buffer's width, height and third word
    DEPTH_PLANE_BYTES = 65,      // one bit plane of a 16-colour row
    STEREOGRAM_WIDTH = 640,
    STEREOGRAM_HEIGHT = 446,
    STEREOGRAM_MAP_LEFT = 80,    // columns 0..79 and 600..639 are margins at level 0
};

// The pixel rows of the depth map's picture buffer: at 256 colours one depth value (0..63) a
// byte, 520 bytes a row; at 16 colours four bit planes of 65 bytes a row, the level (0..15).
struct DepthMap {
    const uint8_t* rows;
    int colours;  // 256 or 16
};

int depth_map_row_bytes(int colours);      // 520 or 260
long depth_map_pixel_bytes(int colours);   // all 446 rows
// The map inside a picture buffer as get image fills it (the 6-byte header skipped).
DepthMap depth_map_in_buffer(const uint8_t* picture_buffer, int colours);

// One 16-colour row of `pixels` values: plane 0 holds bit 3, plane 3 bit 0, leftmost pixel in bit 7.
void unpack_planar_row(uint8_t* dest, const uint8_t* row, int pixels);
void pack_planar_row(uint8_t* dest, const uint8_t* values, int pixels);
// Two pixels a byte, the left one in the high four bits.
void unpack_nibble_row(uint8_t* dest, const uint8_t* row, int pixels);

// The strip's level for a depth map value: (v + 4) >> 2 at 256 colours (so even the empty
// plane stands one level in front of the margins), the value itself at 16 colours.
inline int depth_level(int colours, int value) { return colours == 16 ? value : (value + 4) >> 2; }

// The 640 levels of stereogram row y (0..445), margins included.
void stereogram_row_levels(const DepthMap& map, int y, uint8_t* levels);
