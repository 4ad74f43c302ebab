// The picture's place in the window and the pointer's place on the Screen.
#include "platform/sdl_view.h"

ViewRect letterbox_4x3(int window_w, int window_h) {
    ViewRect r;
    if (window_w <= 0 || window_h <= 0) return r;
    // Cross-multiplied so the ratio test needs no division: 1920 x 1080 gives 5760 > 4320, so the
    // height limits and the box is 1440 x 1080 at x = 240.
    if (long(window_w) * 3 > long(window_h) * 4) {
        r.h = window_h;
        r.w = int(long(window_h) * 4 / 3);
    } else {
        r.w = window_w;
        r.h = int(long(window_w) * 3 / 4);
    }
    r.x = (window_w - r.w) / 2;
    r.y = (window_h - r.h) / 2;
    return r;
}

ViewRect picture_box(int output_w, int output_h, bool integer_scaling) {
    const ViewRect box = letterbox_4x3(output_w, output_h);
    // The smaller whole multiple, so neither side overflows: a 1440 x 1080 box gives k = 2, a 1280
    // x 960 picture.
    const int k = box.w / 640 < box.h / 480 ? box.w / 640 : box.h / 480;
    if (!integer_scaling || k < 1) return box;
    ViewRect r;
    r.w = 640 * k;
    r.h = 480 * k;
    r.x = (output_w - r.w) / 2;
    r.y = (output_h - r.h) / 2;
    return r;
}

int window_to_screen(int window_pos, int view_start, int view_length, int screen_size) {
    if (view_length <= 0 || screen_size <= 0) return 0;
    long long offset = (long long)window_pos - view_start;
    // Points on the left or top bar stick to pixel 0; those past the far edge are clamped below to
    // the last pixel.
    if (offset < 0) return 0;
    long long p = offset * screen_size / view_length;
    return p >= screen_size ? screen_size - 1 : int(p);
}

int window_to_output(int window_pos, int window_length, int output_length) {
    // An unknown size leaves the position unscaled and avoids dividing by zero.
    if (window_length <= 0 || output_length <= 0 || window_length == output_length) return window_pos;
    return int((long long)window_pos * output_length / window_length);
}

void window_point_to_screen(int window_x, int window_y, int window_w, int window_h, int output_w, int output_h,
                            int screen_w, int screen_h, int* x, int* y, bool integer_scaling) {
    // The box is in output pixels, so each window coordinate is converted to output pixels before
    // it is compared with it.
    const ViewRect v = picture_box(output_w, output_h, integer_scaling);
    *x = window_to_screen(window_to_output(window_x, window_w, output_w), v.x, v.w, screen_w);
    *y = window_to_screen(window_to_output(window_y, window_h, output_h), v.y, v.h, screen_h);
}
