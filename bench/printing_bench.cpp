// One full page of every printer driver, at each resolution, into a null sink.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/printer_port.h"
#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "core/settings.h"

namespace {

// A stereogram-like picture: random dots in a 256-colour palette.
struct BenchPicture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(PRINT_WIDTH * PRINT_HEIGHT * 3);
    BenchPicture() {
        // The fixed seed gives every run the same dots, so timings from different runs compare.
        uint32_t seed = 7;
        for (uint8_t& v : rgb) {
            // Unsigned arithmetic wraps modulo 2^32, and the top byte is kept because the low bits
            // of such a generator repeat quickly. From seed 7 the first state is 1025555898, which
            // stores 61.
            seed = seed * 1664525u + 1013904223u;
            v = uint8_t(seed >> 24);
        }
    }
};

void picture_pixel(void* context, int x, int y, int* r, int* g, int* b) {
    // Rows lie end to end, three bytes a dot: x = 2, y = 1 starts at byte 3 * PRINT_WIDTH + 6.
    // Nothing is clipped, so x and y must lie inside the picture.
    const uint8_t* p = &((const BenchPicture*)context)->rgb[(y * PRINT_WIDTH + x) * 3];
    *r = p[0], *g = p[1], *b = p[2];
}

void print_pages(benchmark::State& state, void (*driver)(), int printer, int colour) {
    // Built once, outside the timed loop, and static so that the pointer left in
    // g_print_job.source stays valid after the return.
    static BenchPicture picture;
    settings_defaults();
    g_settings.printer = printer;
    g_settings.dpi = (int)state.range(0);
    g_settings.pages = 2;
    g_settings.colour = colour;
    g_settings.lpt = 0;
    g_print_job.source = {&picture, picture_pixel};
    g_print_job.front = silent_print_front_end();
    lpt_set_sink(0, "/dev/null");
    for (auto _ : state) {
        // Cleared for each iteration, so no pass starts from the state the one before left.
        g_print_job.abort = g_print_job.ready = g_print_job.page = 0;
        lpt_begin_job(0, ".prn");
        driver();
        lpt_end_job(0);
    }
    lpt_set_sink(0, nullptr);
}

void BM_DotMatrixFull(benchmark::State& s) { print_pages(s, print_dotmatrix_full, PRINTER_DOTMATRIX, 0); }
void BM_LaserJetFull(benchmark::State& s) { print_pages(s, print_laserjet_full, PRINTER_LASERJET, 0); }
void BM_StylusBlack(benchmark::State& s) { print_pages(s, print_stylus, PRINTER_STYLUS, 0); }
void BM_StylusColour(benchmark::State& s) { print_pages(s, print_stylus, PRINTER_STYLUS, 1); }
void BM_PaintJetColour(benchmark::State& s) { print_pages(s, print_paintjet, PRINTER_PAINTJET, 1); }
void BM_PostScriptGrey(benchmark::State& s) { print_pages(s, print_postscript, PRINTER_POSTSCRIPT, 0); }
void BM_PostScriptColour(benchmark::State& s) { print_pages(s, print_postscript, PRINTER_POSTSCRIPT, 1); }

}  // namespace

// Both ends count: 0 to 3 makes four runs, each number going into g_settings.dpi as a setting, not
// as dots per inch.
BENCHMARK(BM_DotMatrixFull)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaserJetFull)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StylusBlack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StylusColour)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintJetColour)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostScriptGrey)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostScriptColour)->Arg(0)->Unit(benchmark::kMillisecond);
