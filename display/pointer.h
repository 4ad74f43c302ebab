// The pointer, the click discipline, keys, delays and clocks.
#pragma once
#include <cstdint>

enum { POINTER_IMAGE_BYTES = 2048, POINTER_SETTLE_AT_ONCE = 99 };

struct PointerState {
    int x = 0, y = 0;
    int buttons = 0;
    int drawn_x = -1, drawn_y = 0;  // drawn_x -1: not drawn
    int show_count = -1;
    int settle = 0;
    uint8_t* image = nullptr;
    uint8_t* mask = nullptr;
    uint8_t* under = nullptr;
};

extern PointerState g_pointer;

int init_pointer();  // 1 ok, 0 when an image cannot be allocated
void free_pointer();
void build_pointer_images();
void poll_mouse();
void wait_release();
int wait_click();  // the buttons
void show_pointer();
void hide_pointer();
void show_at_once();  // marks the pointer not drawn with the at-once settle, then shows it
void set_pointer_range(int x1, int y1, int x2, int y2);
void set_pointer_position(int x, int y);
void set_mouse_speed(int horizontal, int vertical, int threshold);
void get_mouse_speed(int* horizontal, int* vertical, int* threshold);
int in_region(int x1, int y1, int x2, int y2);
int poll_key();
void flush_keys();
void delay_tenths(int tenths);
void delay_ms(int milliseconds);
long elapsed_hundredths();
unsigned read_tick_count();
