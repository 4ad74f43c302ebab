// Epson Stylus Colour ESC/P2 raster driver: black only, or yellow, magenta and cyan planes.
#include <cstdlib>
#include <cstring>

#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "printing/printer_output.h"
#include "core/settings.h"

namespace {

// PAGE_UNITS is 12 * PRINT_WIDTH, so each picture column covers 12 units down the paper: 3, 6 or
// 12 raster rows for s = 4, 2 or 1.
enum { ROW_BYTES = 5400, PAGE_UNITS = 7680, ACROSS_UNITS = 5345 };

// Keeps five eighths of the error for the next sample; the rest is dropped.
int quantise(int v, int* carry) {
    // With v = 100 throughout: 100 gives 0 and carries 62; 162 gives 1 and carries -58; 42 gives 0
    // and carries 26.
    v += *carry;
    if (v > 255) v = 255;
    int bit = v >= 128 ? 1 : 0;
    int e = bit ? v - 255 : v;
    *carry = 5 * e / 8;
    return bit;
}

// The leftmost dot is the high bit: i = 10 sets 0x20 in byte 1. Bits are only ever added, so the
// row must be cleared first.
void set_bit(uint8_t* row, int i) { row[i / 8] |= uint8_t(0x80 >> (i % 8)); }

// The printer takes (n + 7) / 8 data bytes after this header, so the block that follows must have
// exactly that length.
void send_raster_header(int s, int n) { printer_send_codes({27, 46, 0, 5 * s, 5 * s, 1, n % 256, n / 256}); }

}  // namespace

void print_stylus() {
    uint8_t* planes[3] = {(uint8_t*)malloc(ROW_BYTES), (uint8_t*)malloc(ROW_BYTES), (uint8_t*)malloc(ROW_BYTES)};
    if (!planes[0] || !planes[1] || !planes[2]) {
        for (uint8_t* p : planes) free(p);
        print_status("Out of memory!");
        print_wait_click();
        print_status(" ");
        return;  // a poster goes on with its next page
    }
    const int dpi = g_settings.dpi < 0 ? 0 : g_settings.dpi > 2 ? 2 : g_settings.dpi;
    // s is the dot pitch in page units, both down and across; a row holds 1337, 2673 or 5345 dots.
    const int s = dpi == 0 ? 4 : dpi == 1 ? 2 : 1;
    const bool colour = g_settings.colour == 1;
    printer_send_codes({27, 64, 27, 40, 71, 1, 0, 1, 27, 79, 27, 40, 85, 1, 0, 5});
    printer_send_codes({27, 40, 105, 1, 0, dpi == 0 ? 0 : 1, 27, 85, 1});
    int shown_x = -1;
    for (int r = 0; r < PAGE_UNITS; r += s) {
        const int x = PRINT_WIDTH * r / PAGE_UNITS;
        if (x - shown_x > 2) {
            print_progress(x * 100 / PRINT_WIDTH);
            shown_x = x;
        }
        print_check_abort();
        if (g_print_job.abort) break;
        // Error spreads only along a row; nothing carries down to the next.
        int carry[3] = {0, 0, 0};
        int n = 0;
        memset(planes[0], 0, ROW_BYTES);
        memset(planes[1], 0, ROW_BYTES);
        memset(planes[2], 0, ROW_BYTES);
        // Bottom of the picture on the left of the paper.
        for (int c = ACROSS_UNITS - 1; c >= 0; c -= s, ++n) {
            int red, green, blue;
            print_sample(x, PRINT_HEIGHT * c / ACROSS_UNITS, &red, &green, &blue);
            if (colour) {
                // The curve is indexed by light here, not ink, so a 0 from quantise places the
                // dot; the black branch inverts the index instead.
                if (!quantise(ToneCurve[red], &carry[0])) set_bit(planes[0], n);    // cyan
                if (!quantise(ToneCurve[green], &carry[1])) set_bit(planes[1], n);  // magenta
                if (!quantise(ToneCurve[blue], &carry[2])) set_bit(planes[2], n);   // yellow
            } else if (quantise(ToneCurve[255 - luminance(red, green, blue)], &carry[0])) {
                set_bit(planes[0], n);
            }
        }
        const size_t bytes = (size_t)(n + 7) / 8;
        if (colour) {
            const struct { int code; const uint8_t* plane; } order[3] = {
                {4, planes[2]}, {1, planes[1]}, {2, planes[0]}};
            for (const auto& p : order) {
                printer_send_codes({27, 114, p.code});
                send_raster_header(s, n);
                printer_send_block(p.plane, bytes);
                // The carriage return lets the next plane overprint the same row.
                printer_send_byte(13);
                if (g_print_job.abort) break;
            }
        } else {
            printer_send_codes({27, 114, 0});
            send_raster_header(s, n);
            printer_send_block(planes[0], bytes);
            printer_send_codes({27, 36, 0, 0});
        }
        if (!g_print_job.abort) {
            // The position is absolute, low byte first: after the last row p = 7680 is sent as 0,
            // 30.
            const int p = r + s;
            printer_send_codes({27, 40, 86, 2, 0, p % 256, p / 256});
        }
    }
    if (!g_print_job.abort) printer_send_codes({12, 27, 64});
    print_page_end_status();
    for (uint8_t* p : planes) free(p);
}
