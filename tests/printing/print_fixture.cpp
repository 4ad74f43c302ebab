/*
 * Prints test pictures through a single driver or a whole print job and returns the bytes sent to
 * the printer. Both paths apply the settings, route LPT1 to a temporary file, give g_print_job a
 * pixel source and a recording front end, then read the file back and delete it. The front end's
 * callbacks share g_recorded, which is reset for each run, so its contents describe the latest run
 * only.
 */
#include "print_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/printer_port.h"

RecordingFrontEnd g_recorded;

namespace {

void picture_pixel(void* context, int x, int y, int* r, int* g, int* b) {
    const uint8_t* p = &((const TestPicture*)context)->rgb[(y * PRINT_WIDTH + x) * 3];
    *r = p[0], *g = p[1], *b = p[2];
}

void record_status(const char* text) { g_recorded.statuses.push_back(text); }
int record_poll() {
    // Polls are numbered from 0 and counted even when no key_for_poll is set.
    int n = g_recorded.polls++;
    return g_recorded.key_for_poll ? g_recorded.key_for_poll(n) : 0;
}
int record_click() {
    ++g_recorded.clicks;
    // The marker goes into the status list so that a test can see between which messages the click
    // was asked for.
    g_recorded.statuses.push_back("<click>");
    return 1;
}

}  // namespace

void TestPicture::set(int x, int y, int r, int g, int b) {
    uint8_t* p = &rgb[(y * PRINT_WIDTH + x) * 3];
    p[0] = (uint8_t)r, p[1] = (uint8_t)g, p[2] = (uint8_t)b;
}

void TestPicture::fill(int x1, int y1, int x2, int y2, int r, int g, int b) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) set(x, y, r, g, b);
}

TestPicture solid_picture(int r, int g, int b) {
    TestPicture p;
    p.fill(0, 0, PRINT_WIDTH - 1, PRINT_HEIGHT - 1, r, g, b);
    return p;
}

TestPicture marked_picture() {
    TestPicture p;
    p.fill(0, 0, PRINT_WIDTH - 1, 1, 0, 0, 0);
    p.fill(0, PRINT_HEIGHT - 2, PRINT_WIDTH - 1, PRINT_HEIGHT - 1, 0, 0, 0);
    p.fill(0, 0, 1, PRINT_HEIGHT - 1, 0, 0, 0);
    p.fill(PRINT_WIDTH - 2, 0, PRINT_WIDTH - 1, PRINT_HEIGHT - 1, 0, 0, 0);
    // Marking one corner only makes the picture asymmetrical, so a mirrored or turned print can be
    // told from a right one.
    p.fill(0, 0, 159, 59, 0, 0, 0);
    return p;
}

// Holds a bare pointer to the picture, which must outlive the printing.
PixelSource source_of(const TestPicture& picture) { return {(void*)&picture, picture_pixel}; }

PrintFrontEnd recording_front_end() {
    // This clears key_for_poll as well, so a key chooser has to be set after this call.
    g_recorded = RecordingFrontEnd();
    return {record_status, record_poll, record_click, nullptr};
}

void apply(const PrintSettings& s) {
    // Starting from the defaults keeps fields not listed here from carrying over between tests.
    settings_defaults();
    g_settings.printer = s.printer;
    g_settings.dpi = s.dpi;
    g_settings.pages = s.pages;
    g_settings.colour = s.colour;
    g_settings.paper = s.paper;
    g_settings.feed_auto = s.feed_auto;
    g_settings.lpt = 0;
}

std::string temp_path(const char* name) {
    // The process id keeps test processes running side by side out of each other's files.
    return std::string("/tmp/vtp-print-") + std::to_string(getpid()) + "-" + name;
}

std::vector<uint8_t> read_host_file(const std::string& path) {
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> print_page(void (*driver)(), const TestPicture& picture, const PrintSettings& s, int page) {
    apply(s);
    const std::string path = temp_path("page.prn");
    // Without this, a driver that wrote nothing could appear to have printed the bytes of an
    // earlier run.
    std::remove(path.c_str());
    lpt_set_sink(0, path.c_str());
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    g_print_job.abort = g_print_job.ready = 0;
    g_print_job.page = page;
    lpt_begin_job(0, ".prn");
    driver();
    lpt_end_job(0);
    lpt_set_sink(0, nullptr);
    std::vector<uint8_t> bytes = read_host_file(path);
    std::remove(path.c_str());
    return bytes;
}

std::vector<uint8_t> print_job(const TestPicture& picture, const PrintSettings& s) {
    apply(s);
    const std::string path = temp_path("job.prn");
    std::remove(path.c_str());
    lpt_set_sink(0, path.c_str());
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    run_print_job();
    lpt_set_sink(0, nullptr);
    std::vector<uint8_t> bytes = read_host_file(path);
    std::remove(path.c_str());
    return bytes;
}
