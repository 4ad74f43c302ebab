// One press of "Print": the page loop, the mapping of printed samples to picture pixels, status.
#include "printing/print_job.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/printer_port.h"
#include "printing/print_drivers.h"
#include "core/run_log.h"
#include "core/settings.h"

namespace {

void no_status(const char*) {}
int no_key() { return 0; }
int click_at_once() { return 1; }
void no_keys_waiting() {}

void white_pixel(void*, int, int, int* red, int* green, int* blue) { *red = *green = *blue = 255; }

// The status line holds two lines of 34 characters; a longer place keeps its end.
void show_destination(const char* destination) {
    std::string where = destination[0] == '|' ? std::string(destination + 1) : std::string(destination);
    if (destination[0] != '|') {
        const size_t slash = where.rfind('/');
        if (slash != std::string::npos) where = where.substr(slash + 1);
    }
    if (where.size() > 56) where = "..." + where.substr(where.size() - 53);
    print_status(("Sent to " + where).c_str());
}

// A job ends by saying where it went, in the status line and the log.
void report_job_end(int port, int handed_on) {
    const char* where = lpt_job_destination(port);
    if (*where) log_message("print job to %s%s\n", where, g_print_job.abort ? " (aborted)" : "");
    else if (!handed_on) log_message("print job: the printer's sink failed\n");
    if (g_print_job.abort) return;
    if (*where) show_destination(where);
    else if (!handed_on) print_status("Printing failed: see the printer's messages.");
}

void run_full_page_driver(int printer) {
    switch (printer) {
    case PRINTER_DOTMATRIX: print_dotmatrix_full(); break;
    case PRINTER_LASERJET: print_laserjet_full(); break;
    case PRINTER_STYLUS: print_stylus(); break;
    case PRINTER_POSTSCRIPT: print_postscript(); break;
    case PRINTER_PAINTJET: print_paintjet(); break;
    }
}

void start_page(int page) {
    g_print_job.abort = 0;
    g_print_job.ready = 0;
    g_print_job.page = page;
}

}  // namespace

PrintJob g_print_job = {170, 70, {nullptr, white_pixel}, 0, 0, 0, {no_status, no_key, click_at_once, no_keys_waiting}};

PrintFrontEnd silent_print_front_end() { return {no_status, no_key, click_at_once, no_keys_waiting}; }

void print_sample(int x, int y, int* red, int* green, int* blue) {
    const int pages = g_settings.pages;
    if (pages == 3 || pages == 4) {
        // Poster: page k prints tile (k mod c, k / c), each source pixel c times over.
        const int c = pages - 1, k = g_print_job.page;
        x = (k % c) * (PRINT_WIDTH / c) + x / c;
        y = (k / c) * (PRINT_HEIGHT / c) + y / c;
    }
    x = std::clamp(x, 0, PRINT_WIDTH - 1);
    y = std::clamp(y, 0, PRINT_HEIGHT - 1);
    const PixelSource& source = g_print_job.source;
    if (source.pixel)
        source.pixel(source.context, x, y, red, green, blue);
    else
        white_pixel(nullptr, x, y, red, green, blue);
    // The drivers index tables with these: a source out of range must not reach past them.
    *red = std::clamp(*red, 0, 255);
    *green = std::clamp(*green, 0, 255);
    *blue = std::clamp(*blue, 0, 255);
}

void print_status(const char* text) {
    if (g_print_job.front.show_status) g_print_job.front.show_status(text);
}

void print_check_abort() {
    if (g_print_job.front.poll_key && g_print_job.front.poll_key() == 27) g_print_job.abort = 1;
}

void print_wait_click() {
    if (g_print_job.front.wait_click) g_print_job.front.wait_click();
}

void print_progress(int percent) {
    char text[32];
    snprintf(text, sizeof text, "Printing %d%%...", percent);
    print_status(text);
}

int print_ink(int x, int y) {
    int r, g, b;
    print_sample(x, y, &r, &g, &b);
    return ToneCurve[255 - luminance(r, g, b)];
}

void print_page_end_status() { print_status(g_print_job.abort ? "Printing aborted." : "Page complete."); }

// The configuration file can hold values the dialog never offers, and the drivers define no
// output for them: each is brought to the nearest offered value.
void normalise_print_settings() {
    Settings& s = g_settings;
    s.printer = std::clamp(s.printer, (int)PRINTER_DOTMATRIX, (int)PRINTER_PAINTJET);
    s.dpi = std::clamp(s.dpi, 0, s.printer == PRINTER_STYLUS ? 2 : 3);
    s.pages = std::clamp(s.pages, 1, 4);
    // No half-page form on these: "1/2", the default, prints the full page rather than nothing.
    if (s.pages == 1 && s.printer != PRINTER_DOTMATRIX && s.printer != PRINTER_LASERJET) s.pages = 2;
    s.feed_auto = std::clamp(s.feed_auto, 0, 1);
    s.colour = std::clamp(s.colour, 0, 1);
    s.paper = std::clamp(s.paper, 0, 1);
    s.lpt = std::clamp(s.lpt, 0, 2);
}

PrinterChoice take_print_settings() {
    const Settings& s = g_settings;
    return {s.printer, s.dpi, s.pages, s.feed_auto, s.colour, s.paper, s.lpt};
}

void put_print_settings(const PrinterChoice& kept) {
    Settings& s = g_settings;
    s.printer = kept.printer, s.dpi = kept.dpi, s.pages = kept.pages, s.feed_auto = kept.feed_auto;
    s.colour = kept.colour, s.paper = kept.paper, s.lpt = kept.lpt;
}

namespace {

void run_corrected_job();

}  // namespace

// The job prints with corrected values; Settings keep what they held, to be saved as they were.
void run_print_job() {
    const PrinterChoice kept = take_print_settings();
    normalise_print_settings();
    run_corrected_job();
    put_print_settings(kept);
}

namespace {

void run_corrected_job() {
    const Settings& s = g_settings;
    PrintJob& job = g_print_job;
    // An Esc typed before Print (in the gallery, or in the dialog where it does nothing) would
    // otherwise abort the first page at once.
    if (job.front.flush_keys) job.front.flush_keys();
    print_status("printing...");
    lpt_begin_job(s.lpt, s.printer == PRINTER_POSTSCRIPT ? ".ps" : ".prn");
    if (s.pages == 1) {
        if (s.feed_auto == 0) {
            print_status("Click to start printing...");
            print_wait_click();
        }
        start_page(0);
        if (s.printer == PRINTER_DOTMATRIX)
            print_dotmatrix_half();
        else
            print_laserjet_half();
    } else {
        const int side = s.pages - 1;
        for (int k = 0; k < side * side; ++k) {
            if (s.feed_auto == 0) {
                char prompt[40];
                snprintf(prompt, sizeof prompt, "Click to start page #%d...", k + 1);
                print_status(prompt);
                print_wait_click();
            }
            start_page(k);
            run_full_page_driver(s.printer);
            if (job.abort) break;
        }
    }
    report_job_end(s.lpt, lpt_end_job(s.lpt));
}

}  // namespace
