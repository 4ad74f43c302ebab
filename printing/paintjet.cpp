// HP PaintJet PCL driver: three bit planes a line, Floyd-Steinberg against the Palette's medians.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/screen.h"
#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "printing/printer_output.h"
#include "core/run_log.h"
#include "core/settings.h"

namespace {

// One int for each colour component of each pixel in a row.
enum { ERROR_ROW = PRINT_WIDTH * 3 };

void log_palette(const char* format) {
    for (int k = 0; k < 256; ++k)
        log_message(format, (unsigned long)(uintptr_t)&g_palette, k, g_palette.rgb[k][0], g_palette.rgb[k][1],
                    g_palette.rgb[k][2]);
}

int clamp_byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Dithers picture row `line` into colour indices (red bit + 2 green + 4 blue), carrying error
// from `here` (this line, consumed and zeroed) into `here` and `next`.
void dither_line(int line, const int threshold[3], int* here, int* next, uint8_t* indices) {
    const bool colour = g_settings.colour != 0;
    // The bottom row has no row below, so its downward shares of the error are dropped.
    const bool last = line == PRINT_HEIGHT - 1;
    for (int i = 0; i < PRINT_WIDTH; ++i) {
        int sample[3];
        print_sample(i, line, &sample[0], &sample[1], &sample[2]);
        // Without colour all three channels dither the same grey, each still with its own
        // threshold and error.
        if (!colour) sample[0] = sample[1] = sample[2] = luminance(sample[0], sample[1], sample[2]);
        int index = 0;
        for (int ch = 0; ch < 3; ++ch) {
            // Taken and then zeroed, so the whole row is clear by the end of the line and can
            // serve as the next empty one.
            int* e_here = &here[i * 3 + ch];
            // A value pushed below 0 by the error takes 0, never a wrapped high value.
            const int value = clamp_byte(sample[ch] + *e_here);
            *e_here = 0;
            const int bit = value > threshold[ch] ? 1 : 0;
            index |= bit << ch;
            // With threshold 127, a value of 200 sets the bit and leaves e = -55: -24 goes right,
            // -10 below left, -17 below and -3 below right. Division drops the fractions, so the
            // shares may add up to slightly less than e.
            const int e = value - (bit ? 255 : 0);
            if (i < PRINT_WIDTH - 1) here[(i + 1) * 3 + ch] += 7 * e / 16;
            if (!last) {
                if (i > 0) next[(i - 1) * 3 + ch] += 3 * e / 16;
                next[i * 3 + ch] += 5 * e / 16;
                if (i < PRINT_WIDTH - 1) next[(i + 1) * 3 + ch] += e / 16;
            }
        }
        indices[i] = (uint8_t)index;
    }
}

}  // namespace

void print_paintjet() {
    // calloc's zeros matter: the first line must start with no error carried in.
    int* rows[2] = {(int*)calloc(ERROR_ROW, sizeof(int)), (int*)calloc(ERROR_ROW, sizeof(int))};
    if (!rows[0] || !rows[1]) {
        free(rows[0]);
        free(rows[1]);
        print_status("Out of memory!");
        print_wait_click();
        g_print_job.abort = 1;  // the job ends here
        return;
    }
    log_palette("int palette (&%lx) %d = (%d,%d,%d)\n");
    for (const char* command : {"E", "*t75R", "*p20X", "*p20Y", "*r1A", "*r640S", "*r3U", "*b0M", "*b50Y"})
        printer_send_escape(command);
    if (!g_print_job.abort) {
        log_message("scanning palette...\n");
        log_palette("palette (&%lx) %d = (%d,%d,%d)\n");
        // The extremes start reversed, so the first palette entry replaces both.
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0}, threshold[3];
        for (int k = 0; k < 256; ++k)
            for (int ch = 0; ch < 3; ++ch) {
                const int v = g_palette.rgb[k][ch];
                if (v < low[ch]) low[ch] = v;
                if (v > high[ch]) high[ch] = v;
            }
        // The middle of each channel's range, not a true median: entries from 20 to 220 give 120
        // however they are spread.
        for (int ch = 0; ch < 3; ++ch) threshold[ch] = (low[ch] + high[ch]) / 2;
        log_message("found palette medians (%d,%d,%d)...\n", threshold[0], threshold[1], threshold[2]);
        log_message("ready to print...\n");
        uint8_t indices[PRINT_WIDTH];
        uint8_t planes[3][PRINT_WIDTH / 8];
        for (int line = 0; line < PRINT_HEIGHT; ++line) {
            print_progress(line * 100 / PRINT_HEIGHT);
            print_check_abort();
            if (g_print_job.abort) break;
            log_message("dithering line #%d...\n", line);
            dither_line(line, threshold, rows[0], rows[1], indices);
            // The errors gathered for the line below become the current row, and the row just
            // used, now all zeros, collects for the line after it.
            int* swap = rows[0];
            rows[0] = rows[1];
            rows[1] = swap;
            log_message("dithering done.\n");
            // The bits are ORed in below, so the last line's dots would otherwise stay.
            memset(planes, 0, sizeof planes);
            log_message("building bitfields...\n");
            // The leftmost pixel is the highest bit: pixel 10 sets 0x20 in byte 1.
            for (int i = 0; i < PRINT_WIDTH; ++i)
                for (int p = 0; p < 3; ++p)
                    if (indices[i] >> p & 1) planes[p][i / 8] |= uint8_t(0x80 >> (i % 8));
            log_message("bitfields done.\n");
            // V sends a plane and stays on the line; W sends the last plane and moves on, so the
            // order red, green, blue must hold. The 80 is written out and must equal PRINT_WIDTH /
            // 8.
            printer_send_escape("*b80V");
            printer_send_block(planes[0], sizeof planes[0]);
            printer_send_escape("*b80V");
            printer_send_block(planes[1], sizeof planes[1]);
            printer_send_escape("*b80W");
            printer_send_block(planes[2], sizeof planes[2]);
        }
        // An aborted page gets no raster end or form feed, but the page-end status and the frees
        // below still run.
        if (!g_print_job.abort) {
            printer_send_escape("*rB");
            printer_send_byte(12);
        }
    }
    print_page_end_status();
    free(rows[0]);
    free(rows[1]);
}
