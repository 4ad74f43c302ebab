// Lettering through FreeType: glyph coverage laid out on a line, measured and drawn into masks.
#pragma once
#include <string>

#include "kit/image.h"

struct Font;

// Fonts by file path; nullptr when the file cannot be read. Kept until font_close_all.
Font* font_open(const std::string& path);
void font_close_all();
// The folder of the DejaVu fonts and of the URW fonts (set at build time).
std::string font_path(const char* file_name);

struct TextStyle {
    Font* font = nullptr;
    float size = 24;       // pixels per em
    float embolden = 0;    // extra stroke weight in pixels
    float tracking = 0;    // extra pixels between letters
};

float text_width(const TextStyle& style, const std::string& text);
float text_ascent(const TextStyle& style);  // pixels above the baseline of capitals
// Draws the text with its left end at x and its baseline at y (unions into the mask).
void draw_text_mask(Mask& mask, const TextStyle& style, const std::string& text, float x, float baseline);
// Centred on cx; the baseline at y.
void draw_text_centred(Mask& mask, const TextStyle& style, const std::string& text, float cx, float baseline);
// The largest size at which the text fits a width (at most max_size).
float fit_text_size(TextStyle style, const std::string& text, float width, float max_size);
// The tight box of the coverage a mask holds: x0, y0 inclusive, x1, y1 exclusive; 0 when empty.
int mask_bounds(const Mask& mask, int* x0, int* y0, int* x1, int* y1);
