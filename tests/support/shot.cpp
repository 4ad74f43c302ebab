/*
 * Reads screenshots and checks their pixels against colours and font glyphs.
 */
#include "support/shot.h"

#include "platform/font8x8.h"
#include "support/host_files.h"

Rgb Shot::at(int x, int y) const {
    // No component of a real pixel is negative, so text that runs off the shot cannot match
    // ordinary colours.
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

bool read_shot(const std::string& png_path, Shot* shot) {
    return read_png_rgb(png_path, &shot->width, &shot->height, &shot->rgb);
}

bool shows_font_text(const Shot& shot, const std::string& text, int x, int y, Rgb ink, Rgb paper) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // The top bit of a font row is its leftmost pixel.
                const bool set = kFont8x8[(unsigned char)text[i]][row] & (0x80 >> col);
                if (shot.at(x + 8 * int(i) + col, y + row) != (set ? ink : paper)) return false;
            }
    return true;
}

Rgb shown(int r, int g, int b) {
    auto six = [](int c) {
        // 200 is cut to 50 and widened to 203; 255 stays 255, because the top bits refill the low
        // ones.
        const int v = (c >> 2) & 63;
        return (v << 2) | (v >> 4);
    };
    return {six(r), six(g), six(b)};
}
