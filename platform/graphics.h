// The graphics library the title draws through: modes, pages, pen, shapes, images, palette, text.
#pragma once
#include <cstdint>

enum {
    GFX_MODE_TEXT = 3,      // the BIOS text mode found at start-up
    GFX_MODE_VGA16 = 18,    // 640x480, 16 colours
    GFX_MODE_VGA350 = 16,   // 640x350, 16 colours, two pages
    GFX_MODE_SVGA256 = 257  // 640x480, 256 colours
};

enum { GFX_REPLACE = 0, GFX_AND = 1, GFX_OR = 2, GFX_XOR = 3 };

enum { GFX_OUTLINE = 0, GFX_FILL = 1 };

// Mode control. Returns nonzero on success, 0 when the mode is refused.
int gfx_set_video_mode(int library_mode);
int gfx_bios_video_mode();  // BIOS number of the current mode (3, 0x12, 0x10, 0x101)
int gfx_is_svga();          // 1 when the adapter offers the 256-colour mode
int gfx_screen_width();     // of the current mode (0 in text mode)
int gfx_screen_height();
int gfx_colour_count();     // 16 or 256 (0 in text mode)
int gfx_page_count();

// Pen.
void gfx_set_colour(int colour);
void gfx_set_text_colour(int colour);
void gfx_set_plot_action(int action);

// Shapes; corners inclusive and in any order, clipped at the Screen edges.
void gfx_rectangle(int fill, int x1, int y1, int x2, int y2);
void gfx_polygon(int fill, int count, const int16_t* points);  // x, y pairs
void gfx_move_to(int x, int y);
void gfx_line_to(int x, int y);
void gfx_set_pixel(int x, int y);
int gfx_get_pixel(int x, int y);  // palette index; 0 outside the Screen

// Picture buffers: 16-bit width, height, a third word, then rows (one byte a
// pixel at 256 colours; four planes of (width + 7) / 8 bytes, bit 3 first, at 16).
long gfx_image_size(int x1, int y1, int x2, int y2);
void gfx_get_image(int x1, int y1, int x2, int y2, uint8_t* buffer);
void gfx_put_image(int x, int y, const uint8_t* buffer, int action);
// The host's own: a w x h block of the drawing page as one byte a pixel, and back (replacing,
// clipped at the Screen edges). A picture put once as an image is put again this way at the
// cost of a copy.
void gfx_read_pixels(int x, int y, int w, int h, uint8_t* pixels);
void gfx_write_pixels(int x, int y, int w, int h, const uint8_t* pixels);

// Palette words: red in bits 0-5, green in 8-13, blue in 16-21.
void gfx_remap_palette(int index, long colour_word);
void gfx_remap_all_palette(const long* words);  // 16 or 256 words by mode

// 8x8 text at the current position; only set pixels are drawn, in the text colour.
void gfx_draw_text(const char* text);

// Pages (two-page mode only; ignored otherwise).
void gfx_set_active_page(int page);
int gfx_get_active_page();
void gfx_set_visual_page(int page);
int gfx_get_visual_page();
