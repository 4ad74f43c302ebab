// The "Print Stereogram" dialog and the picture source over a captured screen.
#pragma once
#include <cstdint>

#include "printing/print_job.h"

struct Palette;

// Runs the dialog with its top-left corner at (left, top) until Cancel; draws over the Screen
// and restores nothing.
void print_dialog(void* context, PixelFunction pixel, int left, int top);

// The dialog's parts, drawn at the origin of g_print_job.
void draw_print_dialog();
void draw_print_options(int printer);
int print_option_click(int printer);  // 1 when a setting changed (the options need redrawing)

// A get-image copy of Screen rows 0..445 (6-byte header first) and the Palette it shows.
struct ScreenPicture {
    const uint8_t* image;
    const Palette* palette;
};
void screen_pixel_256(void* screen_picture, int x, int y, int* red, int* green, int* blue);
void screen_pixel_16(void* screen_picture, int x, int y, int* red, int* green, int* blue);
PixelFunction screen_pixel_source(int colour_count);  // the form for a 16- or 256-colour Screen

// "Print" on a screen showing a picture in rows 0..445: copies them, runs the dialog at
// (170, 70) over the current Palette, puts them back. 0 when there is no memory for the copy;
// the caller then shows "Insufficient memory to print!" in its message line and waits for a click.
int print_screen_picture();
