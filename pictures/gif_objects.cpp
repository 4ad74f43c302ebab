// Pasting editor objects into the depth canvas.
#include "pictures/gif_objects.h"

#include "pictures/gif_reader.h"

namespace {

// Decodes an in-memory GIF straight onto a canvas, row by row and without an intermediate picture.
// Both entry points pass their row sink to paste, which hangs a PasteTarget on the shared
// g_gif_memory for the length of the read. A paste therefore must not start while another read is
// using that descriptor.
struct PasteTarget {
    uint8_t* canvas;
    int rows;
    int x, y;
};

// The columns of a row that land on the canvas.
void visible_span(const PasteTarget& t, int width, int* from, int* to) {
    *from = t.x < 0 ? -t.x : 0;
    *to = t.x + width > OBJECT_CANVAS_WIDTH ? OBJECT_CANVAS_WIDTH - t.x : width;
}

int paste_row256(GifDescriptor* d, const uint8_t* pixels, int row) {
    const PasteTarget& t = *static_cast<const PasteTarget*>(d->sink_target);
    int y = t.y + row;
    if (row < 0 || row >= d->height || y < 0 || y >= t.rows) return 0;
    uint8_t* line = t.canvas + long(y) * OBJECT_CANVAS_WIDTH;
    int from, to;
    // An object wholly off one side gives from >= to, so the loop does nothing: x = -30 with width
    // 20 gives 30 and 20.
    visible_span(t, d->width, &from, &to);
    for (int i = from; i < to; ++i)
        if (pixels[i]) line[t.x + i] = pixels[i];
    return 0;
}

int paste_row16(GifDescriptor* d, const uint8_t* pixels, int row) {
    const PasteTarget& t = *static_cast<const PasteTarget*>(d->sink_target);
    int y = t.y + row;
    if (row < 0 || row >= d->height || y < 0 || y >= t.rows) return 0;
    uint8_t* line = t.canvas + long(y) * OBJECT_CANVAS_ROW_BYTES16;
    int from, to;
    visible_span(t, d->width, &from, &to);
    for (int i = from; i < to; ++i) {
        unsigned v = pixels[i];
        // Transparency is tested before the shift, so values 1 to 3 are drawn, as level 0.
        if (!v) continue;
        unsigned level = (v >> 2) & 15;
        int column = t.x + i;
        uint8_t bit = uint8_t(0x80 >> (column & 7));
        for (int plane = 0; plane < 4; ++plane) {
            uint8_t& b = line[plane * OBJECT_CANVAS_PLANE_BYTES + column / 8];
            // Clear bits are written too, replacing the old pixel: v = 44 gives level 11, setting
            // planes 0, 2 and 3 and clearing plane 1.
            if (level & (8u >> plane)) b |= bit;
            else b &= uint8_t(~bit);
        }
    }
    return 0;
}

int paste(const uint8_t* data, size_t size, uint8_t* canvas, int rows, int x, int y,
          int (*sink)(GifDescriptor*, const uint8_t*, int)) {
    PasteTarget target{canvas, rows, x, y};
    GifDescriptor* d = &g_gif_memory;
    d->line_sink = sink;
    d->extension_handler = skip_gif_extension;
    d->sink_target = &target;
    int result = read_gif_memory(data, size, d);
    // The target is a local, so the global descriptor must not keep its address after the return.
    d->sink_target = nullptr;
    return result;
}

}  // namespace

int paste_gif_object(const uint8_t* data, size_t size, uint8_t* canvas, int canvas_rows, int x, int y) {
    return paste(data, size, canvas, canvas_rows, x, y, paste_row256);
}

int paste_gif_object16(const uint8_t* data, size_t size, uint8_t* canvas, int canvas_rows, int x, int y) {
    return paste(data, size, canvas, canvas_rows, x, y, paste_row16);
}
