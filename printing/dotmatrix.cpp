// Epson ESC/P 8-needle bit-image driver, full page (a quarter turn) and half page (a half turn).
#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "printing/printer_output.h"
#include "core/settings.h"

namespace {

struct DotDensity {
    int m;             // ESC/P density byte
    int full_columns;  // per band
    int half_columns;
    bool full_alternates;
};

const DotDensity kDensities[4] = {
    {0, 446, 456, false},    // 60 dpi
    {6, 669, 684, false},    // 90 dpi
    {1, 892, 912, false},    // 120 dpi
    {3, 1784, 1824, true},   // 240 dpi
};

// Error diffusion over the needles of a band: five eighths on along the needle, three to the next.
struct NeedleQuantiser {
    int error[8] = {};
    int alternate[8] = {};
    bool alternating = false;

    bool dot(int i, int v) {
        v += error[i];
        if (v > 255) v = 255;
        bool fire = v >= 128;
        int e = fire ? v - 255 : v;
        if (alternating) {
            // Never two neighbouring columns on one needle.
            if (alternate[i]) {
                alternate[i] = 0;
                if (fire) e += 128;
                fire = false;
            } else {
                alternate[i] = 1;
            }
        }
        error[i] = 5 * e / 8;
        error[(i + 1) % 8] += 3 * e / 8;
        return fire;
    }
};

int density_index() {
    int dpi = g_settings.dpi;
    return dpi < 0 ? 0 : dpi > 3 ? 3 : dpi;
}

void send_band_header(int m, int columns) { printer_send_codes({27, 42, m, columns % 256, columns / 256}); }

void finish_page() {
    if (!g_print_job.abort) printer_send_codes({12, 27, 64});
    print_page_end_status();
}

}  // namespace

void print_dotmatrix_full() {
    const int dpi = density_index();
    const DotDensity& d = kDensities[dpi];
    printer_send_codes({27, 64, 27, 65, 8});
    for (int x0 = 0; x0 < PRINT_WIDTH; x0 += 8) {
        print_progress(x0 * 100 / PRINT_WIDTH);
        print_check_abort();
        if (g_print_job.abort) break;
        NeedleQuantiser q;
        q.alternating = d.full_alternates;
        send_band_header(d.m, d.full_columns);
        for (int y = PRINT_HEIGHT - 1; y >= 0 && !g_print_job.abort; --y) {
            int columns = dpi == 0 ? 1 : dpi == 1 ? (y % 2 == 0 ? 2 : 1) : dpi == 2 ? 2 : 4;
            for (int c = 0; c < columns; ++c) {
                int byte = 0;
                for (int i = 0; i < 8; ++i)
                    if (q.dot(i, print_ink(x0 + i, y))) byte |= 0x80 >> i;
                printer_send_byte(byte);
            }
        }
        printer_send_codes({10, 13});
    }
    finish_page();
}

void print_dotmatrix_half() {
    const DotDensity& d = kDensities[density_index()];
    const int n = d.half_columns;
    printer_send_codes({27, 64, 27, 65, 8});
    for (int b = 352; b >= 0; b -= 8) {
        int rows[8];
        for (int i = 0; i < 8; ++i) rows[i] = (b + i) * PRINT_HEIGHT / 360;
        print_progress((PRINT_HEIGHT - rows[0]) * 100 / PRINT_HEIGHT);
        print_check_abort();
        if (g_print_job.abort) break;
        NeedleQuantiser q;
        q.alternating = true;
        send_band_header(d.m, n);
        for (int j = 0; j < n && !g_print_job.abort; ++j) {
            const int x = PRINT_WIDTH - 1 - PRINT_WIDTH * j / n;
            int byte = 0;
            // Bit 0 is the bottom needle: the picture's top row, as the page is turned over.
            for (int i = 0; i < 8; ++i)
                if (q.dot(i, print_ink(x, rows[i]))) byte |= 1 << i;
            printer_send_byte(byte);
        }
        printer_send_codes({10, 13});
    }
    finish_page();
}
