// The mouse driver and the BIOS keyboard, as the title polls them.
#pragma once

// Mouse driver (functions 3, 4, 7, 8, 26, 27).
void mouse_read(int* x, int* y, int* buttons);  // bit 0 left, bit 1 right, bit 2 middle
void mouse_set_position(int x, int y);
void mouse_set_x_limits(int low, int high);
void mouse_set_y_limits(int low, int high);
void mouse_set_speed(int horizontal, int vertical, int threshold);
void mouse_get_speed(int* horizontal, int* vertical, int* threshold);

// Keyboard with the BIOS's 16-key buffer. Extended keys arrive as 0, then the scan code.
int kbd_key_waiting();  // 1 when a key is waiting (DOS 0Bh); never blocks
int kbd_read_key();     // the next key, waiting for one (DOS 08h)
