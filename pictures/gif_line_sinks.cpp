// The file form's line sinks.
#include "pictures/gif_line_sinks.h"

#include <cstring>

#include "pictures/gif_reader.h"

// Copies the row into a 640-pixel line, centred, cutting what a wider image would put outside.
static void centre_row(const GifDescriptor* d, const uint8_t* pixels, uint8_t* line) {
    int width = d->width;
    if (width < PICTURE_WIDTH) std::memset(line, 0, PICTURE_WIDTH);
    int start = PICTURE_WIDTH / 2 - width / 2;
    int from = start < 0 ? -start : 0;
    int to = start + width > PICTURE_WIDTH ? PICTURE_WIDTH - start : width;
    if (to > from) std::memcpy(line + start + from, pixels + from, size_t(to - from));
}

int gif_centred_sink(GifDescriptor* d, const uint8_t* pixels, int row) {
    if (row < 0 || row >= d->height || row >= PICTURE_HEIGHT) return 0;
    uint8_t* line = static_cast<uint8_t*>(d->sink_target) + long(row) * PICTURE_WIDTH;
    centre_row(d, pixels, line);
    return 0;
}

int gif_plane_sink(GifDescriptor* d, const uint8_t* pixels, int row) {
    if (row < 0 || row >= d->height || row >= PICTURE_HEIGHT) return 0;
    // A narrower picture is centred in the 640-pixel row like the 256-colour one, so the
    // block is always 640 wide and put at x 0.
    uint8_t line[PICTURE_WIDTH];
    centre_row(d, pixels, line);
    uint8_t* out = static_cast<uint8_t*>(d->sink_target) + long(row) * PICTURE_ROW_BYTES16;
    for (int byte = 0; byte < PICTURE_PLANE_BYTES; ++byte) {
        const uint8_t* p = line + byte * 8;
        unsigned b3 = 0, b2 = 0, b1 = 0, b0 = 0;
        for (int i = 0; i < 8; ++i) {
            unsigned v = p[i];
            b3 = (b3 << 1) | ((v >> 3) & 1);
            b2 = (b2 << 1) | ((v >> 2) & 1);
            b1 = (b1 << 1) | ((v >> 1) & 1);
            b0 = (b0 << 1) | (v & 1);
        }
        out[byte] = uint8_t(b3);
        out[PICTURE_PLANE_BYTES + byte] = uint8_t(b2);
        out[2 * PICTURE_PLANE_BYTES + byte] = uint8_t(b1);
        out[3 * PICTURE_PLANE_BYTES + byte] = uint8_t(b0);
    }
    return 0;
}
