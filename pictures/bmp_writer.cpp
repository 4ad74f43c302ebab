// The BMP writers.
#include "pictures/bmp_writer.h"

#include <cstdio>
#include <cstring>

#include "display/screen.h"
#include "display/widgets.h"
#include "platform/dos.h"
#include "platform/graphics.h"

// Rows are padded to whole 32-bit words as the format requires; at the 640 pixels the title
// writes this adds nothing.
long bmp_row_bytes(int width, int bits) { return ((long(width) * bits + 31) / 32) * 4; }

// Stores the lowest byte first, as BMP wants, whatever the byte order of the machine.
static void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

// 1 when every byte of the header and colour table was written.
static int write_header(DosFile* f, int width, int height, int bits, const Palette& palette) {
    int colours = bits == 8 ? 256 : 16;
    uint32_t table_bytes = uint32_t(colours) * 4;
    uint8_t h[54] = {'B', 'M'};
    // The size of the whole file: 640 x 446 at 8 bits gives 54 + 1024 + 285440 = 286518. Fields
    // not set here stay 0, which means no compression and a full colour table.
    put32(h + 2, uint32_t(54 + table_bytes + bmp_row_bytes(width, bits) * height));
    put32(h + 10, 54 + table_bytes);
    put32(h + 14, 40);
    put32(h + 18, uint32_t(width));
    // A positive height tells readers that the bottom row comes first, so the row loops below must
    // run upwards.
    put32(h + 22, uint32_t(height));
    h[26] = 1;
    h[28] = uint8_t(bits);
    if (dos_write(h, 1, sizeof h, f) != sizeof h) return 0;
    uint8_t table[1024];
    for (int i = 0; i < colours; ++i) {
        table[i * 4 + 0] = uint8_t(palette.rgb[i][2]);
        table[i * 4 + 1] = uint8_t(palette.rgb[i][1]);
        table[i * 4 + 2] = uint8_t(palette.rgb[i][0]);
        table[i * 4 + 3] = 0;
    }
    return dos_write(table, 1, table_bytes, f) == table_bytes;
}

// Every save goes through the DOS layer's safe save: a failed write leaves the old file as it was.
static int write_screen_rows(const char* path, int rows, int bits, void (*show_progress)(const char*)) {
    DosFile* f = dos_save_open(path, "wb");
    if (!f) return 0;
    // Every way out after the open must end in cancel or commit, and the row loop keeps to this
    // too.
    if (!write_header(f, 640, rows, bits, g_palette)) {
        dos_save_cancel(f);
        return 0;
    }
    uint8_t line[640];
    const long row_bytes = bmp_row_bytes(640, bits);
    for (int k = 0; k < rows; ++k) {
        // Reports at every tenth row, so 446 rows begin with 0%, then 2%; a null show_progress
        // writes silently.
        if (k % 10 == 0 && show_progress) {
            char text[40];
            std::snprintf(text, sizeof text, "Writing file...%d%%", k * 100 / rows);
            show_progress(text);
        }
        int y = rows - 1 - k;
        if (bits == 8) {
            for (int x = 0; x < 640; ++x) line[x] = uint8_t(gfx_get_pixel(x, y));
        } else {
            // Two pixels share a byte, the left one in the high half, so 640 pixels fill 320 bytes
            // of line. Only the low four bits of a pixel are kept.
            for (int x = 0; x < 640; x += 2)
                line[x / 2] = uint8_t(((gfx_get_pixel(x, y) & 15) << 4) | (gfx_get_pixel(x + 1, y) & 15));
        }
        if (dos_write(line, 1, size_t(row_bytes), f) != size_t(row_bytes)) {
            dos_save_cancel(f);
            return 0;
        }
    }
    return dos_save_commit(f);
}

int write_screen_bmp(const char* path) {
    // The depth follows the display: 8 bits with 256 colours, otherwise 4.
    return write_screen_rows(path, STEREOGRAM_ROWS, g_screen.colour_count == 256 ? 8 : 4, draw_message_bar);
}

int write_frame_bmp(const char* path, void (*show_progress)(const char* text)) {
    return write_screen_rows(path, FRAME_ROWS, 4, show_progress);
}

// Writes header, table and rows to an open file and stops at the first short write. What is
// already in the file then stays there; write_buffer answers by cancelling the save.
int write_pixels_bmp_file(DosFile* f, const uint8_t* pixels, int width, int height, const Palette& palette,
                          int bits) {
    if (!write_header(f, width, height, bits, palette)) return 0;
    const long row_bytes = bmp_row_bytes(width, bits);
    const uint8_t zeros[4] = {};
    for (int r = height - 1; r >= 0; --r) {
        const uint8_t* src = pixels + long(r) * width;
        long written = 0;
        if (bits == 8) {
            if (dos_write(src, 1, size_t(width), f) != size_t(width)) return 0;
            written = width;
        } else {
            // Packed bytes go out in blocks of 256, so the width has no limit from this buffer:
            // 640 pixels are written as 256 and then 64 bytes.
            uint8_t pair[256];
            int n = 0;
            for (int x = 0; x < width; x += 2) {
                uint8_t right = x + 1 < width ? src[x + 1] : 0;
                // Needs indices of 0..15, since a larger right pixel would spill into the left
                // one's half.
                pair[n++] = uint8_t(src[x] * 16 + right);
                if (n == int(sizeof pair) || x + 2 >= width) {
                    if (dos_write(pair, 1, size_t(n), f) != size_t(n)) return 0;
                    written += n;
                    n = 0;
                }
            }
        }
        // Between 0 and 3 bytes, so the four zeros are enough: a width of 5 at 8 bits takes 8
        // bytes, 3 of them padding.
        const size_t pad = size_t(row_bytes - written);
        if (dos_write(zeros, 1, pad, f) != pad) return 0;
    }
    return 1;
}

static int write_buffer(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette,
                        int bits) {
    // Refused before the save is opened, so a bad size starts no file.
    if (width < 0 || height < 0) return 0;
    DosFile* f = dos_save_open(path, "wb");
    if (!f) return 0;
    if (!write_pixels_bmp_file(f, pixels, width, height, palette, bits)) {
        dos_save_cancel(f);
        return 0;
    }
    // The save counts as done only if the commit succeeds too, so its result is passed on.
    return dos_save_commit(f);
}

int write_pixels_bmp256(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette) {
    return write_buffer(path, pixels, width, height, palette, 8);
}

int write_pixels_bmp16(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette) {
    return write_buffer(path, pixels, width, height, palette, 4);
}
