// Frame images in the 16-colour get-image layout: four planes a row, bit 3 first, leftmost pixel high.
#include "animation/frame_image.h"

#include <cstring>

// Converts between one byte per pixel and the planar blocks that animations store. Each block has
// a 6-byte header and then 322 rows of four 80-byte planes. Both directions use the same bit
// order, so colours 0 to 15 survive a round trip, while higher bits are dropped.
void frame_image_from_pixels(const uint8_t* pixels, uint8_t* image) {
    image[0] = uint8_t(FRAME_WIDTH & 255);
    image[1] = uint8_t(FRAME_WIDTH >> 8);
    image[2] = uint8_t(FRAME_HEIGHT & 255);
    image[3] = uint8_t(FRAME_HEIGHT >> 8);
    image[4] = image[5] = 0;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint8_t* in = pixels + y * FRAME_WIDTH;
        uint8_t* row = image + 6 + y * FRAME_ROW_BYTES;
        for (int b = 0; b < FRAME_PLANE_BYTES; ++b) {
            unsigned planes[4] = {0, 0, 0, 0};
            for (int k = 0; k < 8; ++k) {
                const unsigned v = in[b * 8 + k];
                // Colour 10 is 1010 in binary, so it adds 1, 0, 1, 0 to the four planes.
                for (int p = 0; p < 4; ++p) planes[p] = planes[p] << 1 | ((v >> (3 - p)) & 1);
            }
            for (int p = 0; p < 4; ++p) row[p * FRAME_PLANE_BYTES + b] = uint8_t(planes[p]);
        }
    }
}

void pixels_from_frame_image(const uint8_t* image, uint8_t* pixels) {
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint8_t* row = image + 6 + y * FRAME_ROW_BYTES;
        uint8_t* out = pixels + y * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            // Pixel 10 is found in byte 1 of each plane, at bit 5.
            const int b = x / 8, bit = 7 - (x & 7);
            unsigned v = 0;
            for (int p = 0; p < 4; ++p) v = v << 1 | ((row[p * FRAME_PLANE_BYTES + b] >> bit) & 1);
            out[x] = uint8_t(v);
        }
    }
}

int frame_image_header_ok(const uint8_t* image) {
    return (image[0] | image[1] << 8) == FRAME_WIDTH && (image[2] | image[3] << 8) == FRAME_HEIGHT;
}
