// The display memory and DAC palette that the graphics library draws into.
#include "platform/framebuffer.h"

// One Framebuffer is made on the first call and never destroyed, so references to it stay valid
// until the process ends. framebuffer_to_rgb turns its visible page into RGB through a table built
// from the palette.
Framebuffer& framebuffer() {
    static Framebuffer* fb = new Framebuffer();
    return *fb;
}

void framebuffer_to_rgb(const Framebuffer& fb, uint8_t* rgb) {
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i) {
        uint32_t w = fb.palette_words[i];
        int c[3] = {int(w & 63), int((w >> 8) & 63), int((w >> 16) & 63)};
        // Repeating the top two bits stretches 0..63 over 0..255: 63 gives 255 and 32 gives 130.
        for (int k = 0; k < 3; ++k) lut[i][k] = uint8_t((c[k] << 2) | (c[k] >> 4));
    }
    const uint8_t* src = fb.pixels[fb.visual_page];
    const int mask = fb.colours == 16 ? 15 : 255;
    for (int i = 0, n = fb.width * fb.height; i < n; ++i) {
        const uint8_t* c = lut[src[i] & mask];
        rgb[3 * i] = c[0];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[2];
    }
}
