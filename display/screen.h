// The drawing layer: Screen state, the shared Palette, UiColours and the pen.
#pragma once

struct ScreenState {
    int colour_count = 0;  // 16 or 256 once a mode is set
    int page_count = 1;
    int start_mode = 3;    // BIOS mode found at start-up
};

struct Palette {
    int rgb[256][3];  // red, green, blue, 0..255 as picture files give them
};

// Palette indices of the four interface colours.
struct UiColours {
    int black, white, light_grey, dark_grey;
};

extern ScreenState g_screen;
extern Palette g_palette;
extern UiColours g_ui;

enum { PEN_REPLACE = 0, PEN_AND = 1, PEN_OR = 2, PEN_XOR = 3 };
enum { SCREEN_16 = 16, SCREEN_256 = 256, SCREEN_TWO_PAGE = 8 };

void save_start_mode();               // reads the BIOS mode into g_screen.start_mode
int set_screen_mode(int kind);        // 1 ok, 0 refused (state unchanged)
void restore_start_mode();
void set_pen(int mode, int colour);
void draw_line(int x1, int y1, int x2, int y2);
void frame_rect(int x1, int y1, int x2, int y2);
void fill_rect(int x1, int y1, int x2, int y2);
void fill_triangle(int x1, int y1, int x2, int y2, int x3, int y3);
void draw_text(const char* text, int x, int y);
void clear_screen();
void set_draw_page(int page);
void set_palette_entry(int index, int r, int g, int b);
void upload_palette(int count, const Palette& palette);
void black_out_palette();
void pick_ui_colours();
void load_ui_colours();
void force_ui_colours(Palette& palette);
void wait_retrace();
