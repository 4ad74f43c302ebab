// Pictures to print, a driver run into a file sink, and a front end that records what it shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "printing/print_job.h"
#include "core/settings.h"

struct TestPicture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(PRINT_WIDTH * PRINT_HEIGHT * 3, 255);
    void set(int x, int y, int r, int g, int b);
    void fill(int x1, int y1, int x2, int y2, int r, int g, int b);  // inclusive
    bool black(int x, int y) const { return rgb[(y * PRINT_WIDTH + x) * 3] == 0; }
};

TestPicture solid_picture(int r, int g, int b);
// White, a 2-pixel black frame, and a black 160 x 60 mark in the top-left corner.
TestPicture marked_picture();
PixelSource source_of(const TestPicture& picture);

// What a job showed and asked, in order; keys are answered from a queue (0 when empty).
struct RecordingFrontEnd {
    std::vector<std::string> statuses;
    int clicks = 0;
    int polls = 0;
    int (*key_for_poll)(int poll) = nullptr;  // decides the key of each poll when set
};
extern RecordingFrontEnd g_recorded;
PrintFrontEnd recording_front_end();

struct PrintSettings {
    int printer = PRINTER_DOTMATRIX, dpi = 0, pages = 2, colour = 0, paper = 0, feed_auto = 1;
};
void apply(const PrintSettings& s);

// One page of a driver into a temporary file sink on LPT1; its bytes.
std::vector<uint8_t> print_page(void (*driver)(), const TestPicture& picture, const PrintSettings& s, int page = 0);
// A whole job as "Print" runs it, into a file sink; its bytes.
std::vector<uint8_t> print_job(const TestPicture& picture, const PrintSettings& s);

std::string temp_path(const char* name);
std::vector<uint8_t> read_host_file(const std::string& path);
std::string text_of(const std::vector<uint8_t>& bytes);
