// Where the picture sits in the window, and which Screen pixel a window point falls on.
#pragma once

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a window of this size (the rest is black bars).
ViewRect letterbox_4x3(int window_w, int window_h);

// The box the picture is drawn in: the largest 4:3 box or, with integer scaling, the largest whole
// multiple of 640 x 480 that fits, centred (the 4:3 box when not even one fits).
ViewRect picture_box(int output_w, int output_h, bool integer_scaling);

// One axis of a window point to a Screen pixel, kept inside 0..screen_size-1.
int window_to_screen(int window_pos, int view_start, int view_length, int screen_size);

// A window point (SDL's mouse coordinates) as a pixel of the renderer's output, which is larger
// on a high-density display; both sizes as SDL reports them at that moment.
int window_to_output(int window_pos, int window_length, int output_length);

// The Screen pixel under a window point: the point on the output, then the 4:3 box there, the
// same box the picture is drawn in.
void window_point_to_screen(int window_x, int window_y, int window_w, int window_h, int output_w, int output_h,
                            int screen_w, int screen_h, int* x, int* y, bool integer_scaling = false);
