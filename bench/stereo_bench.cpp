// vantatool's toolkit: the symmetric method per pixel (the classic one is BM_RenderStereogram256),
// and reveal on the editor's size and on 4096 x 4096, on every core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tools/stereo/reveal_threads.h"
#include "tools/stereo/symmetric_render.h"

namespace {

// A 16-bit dome filling most of the picture, as in the tests.
DepthPicture dome(int w, int h) {
    DepthPicture d;
    d.width = w, d.height = h, d.bits = 16;
    d.depth.resize(size_t(w) * h);
    const double cx = w / 2.0, cy = h / 2.0, r = 0.45 * std::min(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
            d.depth[size_t(y) * w + x] = r2 >= 1 ? 0 : uint16_t(std::lround(65535 * std::sqrt(1 - r2)));
        }
    return d;
}

void BM_SymmetricRender(benchmark::State& state) {
    const DepthPicture depth = dome(640, 446);
    SymmetricOptions options;
    options.oversample = int(state.range(0));
    options.dots = 256;
    IndexedPicture out;
    for (auto _ : state) {
        render_symmetric(depth, nullptr, options, &out, 1);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.counters["per_pixel"] = benchmark::Counter(640.0 * 446.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
// One thread, so the figure compares with the classic engine's per pixel; the argument is the oversampling.
BENCHMARK(BM_SymmetricRender)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Reveal of a symmetric dome over 256-colour dots: range(2) threads (0: every core), range(3)
// 1 for the range given as the one once used (56..120), 0 for the range found from the picture.
void BM_Reveal(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    SymmetricOptions options;
    options.dots = 256;
    IndexedPicture picture;
    render_symmetric(dome(w, h), nullptr, options, &picture);
    std::vector<uint16_t> periods(size_t(w) * h);
    RevealOptions reveal;
    if (state.range(3)) reveal.min_period = REVEAL_MIN_PERIOD, reveal.max_period = REVEAL_MAX_PERIOD;
    for (auto _ : state) {
        reveal_periods_threaded(picture.pixels.data(), w, h, picture.palette, reveal, int(state.range(2)), periods.data());
        benchmark::DoNotOptimize(periods.data());
    }
    state.counters["per_pixel"] = benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_Reveal)
    ->Args({640, 446, 1, 0})->Args({640, 446, 1, 1})->Args({4096, 4096, 1, 0})->Args({4096, 4096, 1, 1})
    ->Args({640, 446, 0, 0})->Args({4096, 4096, 0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
