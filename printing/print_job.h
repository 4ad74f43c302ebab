// The print job: the picture source, the page loop, sampling, the status line and the abort flag.
#pragma once
#include <cstdint>

// Stores the colour (0..255 a component) of picture pixel x 0..639, y 0..445.
typedef void (*PixelFunction)(void* context, int x, int y, int* red, int* green, int* blue);

struct PixelSource {
    void* context;
    PixelFunction pixel;
};

// How a job reaches the user. The dialog puts in its status line, the keyboard and the click
// wait; without a dialog (tests, benchmarks) a job runs silently.
struct PrintFrontEnd {
    void (*show_status)(const char* text);
    int (*poll_key)();
    int (*wait_click)();
    void (*flush_keys)();  // drops the keys waiting, so that only an Esc of the job's own aborts it
};

struct PrintJob {
    int left, top;
    PixelSource source;
    int abort;  // set by Esc or a driver without memory: no byte reaches the printer
    int ready;  // bit 7 of the status of the last byte sent; 0 at the start of each page
    int page;   // poster page, from 0
    PrintFrontEnd front;
};

extern PrintJob g_print_job;
extern const uint8_t ToneCurve[256];  // ink or grey for an index 0..255; non-decreasing

enum { PRINT_WIDTH = 640, PRINT_HEIGHT = 446 };

int luminance(int red, int green, int blue);
void print_sample(int x, int y, int* red, int* green, int* blue);
void print_status(const char* text);
void print_check_abort();
// Brings printer settings that the dialog cannot offer to the nearest value it offers.
void normalise_print_settings();

// The printer's part of Settings, kept aside so that a correction made for printing is not saved.
struct PrinterChoice {
    int printer, dpi, pages, feed_auto, colour, paper, lpt;
};
PrinterChoice take_print_settings();
void put_print_settings(const PrinterChoice& kept);
void run_print_job();

// The silent front end: no status, no keys, clicks answered at once.
PrintFrontEnd silent_print_front_end();
