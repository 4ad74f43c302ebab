// Screenshots as the tests read them: colours, the pixels of a shot, the display's 6-bit form.
#pragma once
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const;  // {-1, -1, -1} outside the shot
    bool ok() const { return width == 640 && height == 480; }
};
// A PNG screenshot; false when it cannot be read.
bool read_shot(const std::string& png_path, Shot* shot);

// Text of the 8x8 font at (x, y): each glyph's set pixels in ink, the others in paper.
bool shows_font_text(const Shot& shot, const std::string& text, int x, int y, Rgb ink, Rgb paper);

// A colour as the display shows it: each component cut to 6 bits and widened again.
Rgb shown(int r, int g, int b);
