// The pixels and palette behind the graphics library, shared with the backends.
#pragma once
#include <cstdint>

enum { FB_MAX_WIDTH = 640, FB_MAX_HEIGHT = 480, FB_MAX_PAGES = 2 };

struct Framebuffer {
    int width = 0, height = 0;  // 0 in text mode
    int colours = 0;            // 16 or 256
    int pages = 1;
    int active_page = 0, visual_page = 0;
    int bios_mode = 3;
    uint8_t pixels[FB_MAX_PAGES][FB_MAX_WIDTH * FB_MAX_HEIGHT] = {};
    uint32_t palette_words[256] = {};  // 6-bit components as the display holds them
    unsigned serial = 0;               // bumped on every change of what is visible
};

Framebuffer& framebuffer();

// The visible page as 8-bit RGB (width * height * 3 bytes), each 6-bit component c as (c << 2) | (c >> 4).
void framebuffer_to_rgb(const Framebuffer& fb, uint8_t* rgb);
