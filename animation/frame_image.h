// Frame images: the 640x322 16-colour get-image blocks that animations store, to and from pixels.
#pragma once
#include <cstdint>

enum {
    FRAME_WIDTH = 640,
    FRAME_HEIGHT = 322,
    FRAME_PLANE_BYTES = FRAME_WIDTH / 8,
    FRAME_ROW_BYTES = 4 * FRAME_PLANE_BYTES,
    FRAME_IMAGE_BYTES = 6 + FRAME_HEIGHT * FRAME_ROW_BYTES  // 103046
};

// pixels: 640 x 322 bytes holding 0..15, top row first. image: FRAME_IMAGE_BYTES.
void frame_image_from_pixels(const uint8_t* pixels, uint8_t* image);
void pixels_from_frame_image(const uint8_t* image, uint8_t* pixels);
// 1 when the image's header names 640 x 322, the only size a frame image may have.
int frame_image_header_ok(const uint8_t* image);
