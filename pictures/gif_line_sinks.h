// The file form's line sinks: rows into a full-screen Picture's pixel area.
#pragma once
#include <cstdint>

struct GifDescriptor;

enum { PICTURE_WIDTH = 640, PICTURE_HEIGHT = 480, PICTURE_PLANE_BYTES = 80, PICTURE_ROW_BYTES16 = 320 };

// 256 colours: 640 bytes a row, the image centred; d->sink_target is the pixel area.
int gif_centred_sink(GifDescriptor* d, const uint8_t* pixels, int row);
// 16 colours: four planes of 80 bytes a row (bit 3 first), the image centred likewise.
int gif_plane_sink(GifDescriptor* d, const uint8_t* pixels, int row);
