// Depth map rows: unpacking the 16-colour planes and turning values into strip levels.
#include "engine/depth_map.h"

#include <cstring>

// Turns stored depth rows into the levels the stereogram is rendered from, one screen row at a
// time. stereogram_row_levels finds the row by its byte length, unpacks it to one value a byte if
// it is planar, maps each value to a level and adds the margins. The pack and unpack helpers work
// on single rows and rely on the caller for buffer sizes.
int depth_map_row_bytes(int colours) { return colours == 16 ? 4 * DEPTH_PLANE_BYTES : DEPTH_MAP_WIDTH; }

// Computed as long because 520 * 446 = 231920 does not fit a 16-bit int.
long depth_map_pixel_bytes(int colours) { return static_cast<long>(depth_map_row_bytes(colours)) * DEPTH_MAP_HEIGHT; }

DepthMap depth_map_in_buffer(const uint8_t* picture_buffer, int colours) {
    return DepthMap{picture_buffer + DEPTH_MAP_HEADER_BYTES, colours};
}

void unpack_planar_row(uint8_t* dest, const uint8_t* row, int pixels) {
    const int plane = (pixels + 7) / 8;
    for (int byte = 0; byte < plane; ++byte) {
        const unsigned p0 = row[byte], p1 = row[plane + byte], p2 = row[2 * plane + byte], p3 = row[3 * plane + byte];
        // The last byte may be partly used: 12 pixels take 2 bytes a plane, and the second gives
        // only 4.
        const int count = pixels - 8 * byte < 8 ? pixels - 8 * byte : 8;
        for (int k = 0; k < count; ++k) {
            const int bit = 7 - k;
            dest[8 * byte + k] =
                static_cast<uint8_t>(((p0 >> bit) & 1) << 3 | ((p1 >> bit) & 1) << 2 | ((p2 >> bit) & 1) << 1 | ((p3 >> bit) & 1));
        }
    }
}

void pack_planar_row(uint8_t* dest, const uint8_t* values, int pixels) {
    const int plane = (pixels + 7) / 8;
    // The loop only sets bits, so old ones must be cleared first.
    std::memset(dest, 0, 4 * static_cast<size_t>(plane));
    for (int x = 0; x < pixels; ++x) {
        const int byte = x >> 3, bit = 7 - (x & 7);
        for (int p = 0; p < 4; ++p)
            if (values[x] & (8 >> p)) dest[p * plane + byte] |= static_cast<uint8_t>(1 << bit);
    }
}

void unpack_nibble_row(uint8_t* dest, const uint8_t* row, int pixels) {
    for (int x = 0; x < pixels; ++x) dest[x] = static_cast<uint8_t>(x & 1 ? row[x >> 1] & 15 : row[x >> 1] >> 4);
}

void stereogram_row_levels(const DepthMap& map, int y, uint8_t* levels) {
    uint8_t values[DEPTH_MAP_WIDTH];
    const uint8_t* row = map.rows + static_cast<long>(y) * depth_map_row_bytes(map.colours);
    if (map.colours == 16) {
        unpack_planar_row(values, row, DEPTH_MAP_WIDTH);
    } else {
        std::memcpy(values, row, DEPTH_MAP_WIDTH);
    }
    std::memset(levels, 0, STEREOGRAM_MAP_LEFT);
    for (int x = 0; x < DEPTH_MAP_WIDTH; ++x)
        levels[STEREOGRAM_MAP_LEFT + x] = static_cast<uint8_t>(depth_level(map.colours, values[x]));
    // The right margin is what remains: 640 - 80 - 520 = 40 columns.
    std::memset(levels + STEREOGRAM_MAP_LEFT + DEPTH_MAP_WIDTH, 0,
                STEREOGRAM_WIDTH - STEREOGRAM_MAP_LEFT - DEPTH_MAP_WIDTH);
}
