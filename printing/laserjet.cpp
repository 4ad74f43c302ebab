// HP PCL raster driver: one 1/75-inch halftone cell per sample, full page and half page.
#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "printing/printer_output.h"
#include "core/settings.h"

namespace {

struct LaserResolution {
    const char* resolution;
    int cell;  // dots a side, and raster rows per cell row
    const char* full_transfer;
    int full_first;  // the highest sample number of a full-page row
    const char* half_transfer;
    int half_zeros;
    int half_first;
};

const LaserResolution kResolutions[4] = {
    {"*t75R", 1, "*b69W", 544, "*b70W", 2, 536},
    {"*t150R", 2, "*b138W", 548, "*b140W", 4, 540},
    {"*t300R", 4, "*b278W", 554, "*b281W", 9, 542},
    {"*t600R", 8, "*b557W", 556, "*b562W", 18, 543},
};

// A compact dot growing from the middle of the cell.
const int kCell8[8][8] = {
    {61, 58, 52, 46, 43, 49, 56, 62}, {59, 40, 36, 34, 30, 26, 21, 39},
    {54, 25, 20, 17, 8, 12, 18, 22},  {44, 29, 11, 2, 1, 5, 13, 27},
    {47, 33, 7, 4, 3, 9, 14, 31},     {51, 24, 16, 10, 6, 15, 19, 38},
    {60, 42, 23, 28, 32, 35, 37, 41}, {63, 57, 55, 48, 45, 50, 53, 63},
};
const int kCell4[4][4] = {{15, 8, 12, 15}, {11, 2, 1, 5}, {7, 4, 3, 9}, {14, 10, 6, 13}};
const int kCell2[4][2] = {{0, 0}, {1, 2}, {1, 3}, {2, 3}};

int cell8_row(int row, int level) {
    int bits = 0;
    for (int c = 0; c < 8; ++c)
        if (level >= kCell8[row][c]) bits |= 0x80 >> c;
    return bits;
}

int cell4_row(int row, int level) {
    int bits = 0;
    for (int c = 0; c < 4; ++c)
        if (level >= kCell4[row][c]) bits |= 8 >> c;
    return bits;
}

// One raster row j of the cells of samples first .. 0, highest first; ink(n) gives sample n's ink.
template <typename Ink>
void send_cell_row(int dpi, int j, int first, Ink ink) {
    switch (dpi) {
    case 3:
        for (int n = first; n >= 0; --n) printer_send_byte(cell8_row(j, ink(n) / 4));
        break;
    case 2:
        for (int n = first; n >= 0; n -= 2)
            printer_send_byte(cell4_row(j, ink(n + 1) / 16) << 4 | cell4_row(j, ink(n) / 16));
        break;
    case 1:
        for (int n = first; n >= 0; n -= 4) {
            int byte = 0;
            for (int k = 0; k < 4; ++k) byte |= kCell2[ink(n + k) / 64][j] << (2 * k);
            printer_send_byte(byte);
        }
        break;
    default:
        for (int n = first; n >= 0; n -= 8) {
            // The carry starts afresh in every byte.
            int v = ink(n), carry = v % 128, byte = v >= 128 ? 1 : 0;
            for (int k = 1; k < 8; ++k) {
                v = ink(n + k) + carry;
                if (v > 255) v = 255;
                carry = v % 128;
                if (v >= 128) byte |= 1 << k;
            }
            printer_send_byte(byte);
        }
        break;
    }
}

int resolution_index() {
    int dpi = g_settings.dpi;
    return dpi < 0 ? 0 : dpi > 3 ? 3 : dpi;
}

void send_page_start(const LaserResolution& r) {
    printer_send_escape("E");
    printer_send_escape(r.resolution);
    printer_send_escape("*p20X");
    printer_send_escape("*p20Y");
    printer_send_escape("*r1A");
}

void finish_page() {
    if (!g_print_job.abort) {
        printer_send_escape("*rB");
        printer_send_byte(12);
    }
    print_page_end_status();
}

}  // namespace

void print_laserjet_full() {
    const int dpi = resolution_index();
    const LaserResolution& r = kResolutions[dpi];
    send_page_start(r);
    const bool letter = g_settings.paper == 1;
    const int rows = letter ? 768 : 800, q = letter ? 120 : 125;
    for (int i = 0; i < rows; ++i) {
        const int x = 100 * i / q;
        print_progress(x * 100 / PRINT_WIDTH);
        print_check_abort();
        if (g_print_job.abort) break;
        // Bottom of the picture on the left of the paper.
        auto ink = [x](int n) { return print_ink(x, 100 * n / 125); };
        for (int j = 0; j < r.cell && !g_print_job.abort; ++j) {
            printer_send_escape(r.full_transfer);
            send_cell_row(dpi, j, r.full_first, ink);
        }
    }
    finish_page();
}

void print_laserjet_half() {
    const int dpi = resolution_index();
    const LaserResolution& r = kResolutions[dpi];
    send_page_start(r);
    const bool letter = g_settings.paper == 1;
    const int q = letter ? 80 : 85;
    for (int row = letter ? 356 : 375; row >= 0; --row) {
        const int y = 100 * row / q;
        print_progress((PRINT_HEIGHT - y) * 100 / PRINT_HEIGHT);
        print_check_abort();
        if (g_print_job.abort) break;
        // Right edge of the picture on the left of the paper.
        auto ink = [y](int n) { return print_ink(100 * n / 85, y); };
        for (int j = 0; j < r.cell && !g_print_job.abort; ++j) {
            printer_send_escape(r.half_transfer);
            for (int z = 0; z < r.half_zeros; ++z) printer_send_byte(0);
            send_cell_row(dpi, j, r.half_first, ink);
        }
    }
    finish_page();
}
