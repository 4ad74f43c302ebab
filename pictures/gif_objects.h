// Editor objects held in packs, pasted from their in-memory GIFs into the depth canvas.
#pragma once
#include <cstddef>
#include <cstdint>

enum { OBJECT_CANVAS_WIDTH = 520, OBJECT_CANVAS_ROW_BYTES16 = 260, OBJECT_CANVAS_PLANE_BYTES = 65 };

// Pixel 0 is transparent. The object's top-left goes to (x, y) of a canvas of canvas_rows rows;
// what falls outside the canvas is cut. Each returns the in-memory reader's result code.
// 256 colours: 520 bytes a row, one byte a pixel.
int paste_gif_object(const uint8_t* data, size_t size, uint8_t* canvas, int canvas_rows, int x, int y);
// 16 colours: 260 bytes a row, four planes of 65 bytes (bit 3 first) holding the level (v >> 2) & 15.
int paste_gif_object16(const uint8_t* data, size_t size, uint8_t* canvas, int canvas_rows, int x, int y);
