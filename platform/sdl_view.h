// Where the picture sits in the window, and which Screen pixel a window point falls on.
#pragma once

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a window of this size (the rest is black bars).
ViewRect letterbox_4x3(int window_w, int window_h);

// One axis of a window point to a Screen pixel, kept inside 0..screen_size-1.
int window_to_screen(int window_pos, int view_start, int view_length, int screen_size);
