// The picture source both callers hand the print dialog: a captured screen and its Palette.
#include <cstdlib>

#include "display/screen.h"
#include "platform/graphics.h"
#include "printing/print_dialog.h"

namespace {

enum { IMAGE_HEADER = 6 };

// The value indexes the palette unchecked: up to 255 from the byte form, up to 15 from the plane
// form.
void palette_colour(const ScreenPicture* s, int value, int* red, int* green, int* blue) {
    *red = s->palette->rgb[value][0];
    *green = s->palette->rgb[value][1];
    *blue = s->palette->rgb[value][2];
}

}  // namespace

// One byte a pixel: x 3, y 2 is at 6 + 1280 + 3 = 1289.
void screen_pixel_256(void* screen_picture, int x, int y, int* red, int* green, int* blue) {
    const ScreenPicture* s = (const ScreenPicture*)screen_picture;
    palette_colour(s, s->image[IMAGE_HEADER + PRINT_WIDTH * y + x], red, green, blue);
}

// Each row holds four planes of 80 bytes, the first giving the value's highest bit. For x 10 the
// bytes are 1, 81, 161 and 241 of the row, each shifted right by 5.
void screen_pixel_16(void* screen_picture, int x, int y, int* red, int* green, int* blue) {
    const ScreenPicture* s = (const ScreenPicture*)screen_picture;
    const uint8_t* row = s->image + IMAGE_HEADER + (PRINT_WIDTH / 2) * y + x / 8;
    const int shift = 7 - x % 8;
    int value = 0;
    for (int plane = 0; plane < 4; ++plane) value = value << 1 | (row[plane * (PRINT_WIDTH / 8)] >> shift & 1);
    palette_colour(s, value, red, green, blue);
}

// Any count other than 256 gets the four-plane form.
PixelFunction screen_pixel_source(int colour_count) { return colour_count == 256 ? screen_pixel_256 : screen_pixel_16; }

int print_screen_picture() {
    const long size = gfx_image_size(0, 0, PRINT_WIDTH - 1, PRINT_HEIGHT - 1);
    uint8_t* image = size > 0 ? (uint8_t*)malloc((size_t)size) : nullptr;
    if (!image) return 0;
    gfx_get_image(0, 0, PRINT_WIDTH - 1, PRINT_HEIGHT - 1, image);
    ScreenPicture picture = {image, &g_palette};
    // The dialog covers part of the picture, so printing reads the copy, which must stay allocated
    // until this returns.
    print_dialog(&picture, screen_pixel_source(g_screen.colour_count), 170, 70);
    gfx_put_image(0, 0, image, GFX_REPLACE);
    free(image);
    return 1;
}
