// The stereogram engine: the render core per pixel beside a plain copy, and reveal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"

namespace {

// Builds a depth dome and a random-dot tile once per benchmark, then times the engine on them
// through Google Benchmark. The Scene constructor fills the map and tile and renders one picture
// before timing begins, so the render loops reuse the map and tile while the reveal loop searches
// the finished picture. A memcpy of the same byte count gives the figure to hold the others
// against. All of them report through per_pixel, which turns loop time into time per pixel.
const long kPixels = long(STEREOGRAM_WIDTH) * STEREOGRAM_HEIGHT;

struct Scene {
    int colours;
    std::vector<uint8_t> map;
    BackgroundTile tile{};
    std::vector<uint8_t> picture;

    // A dome over random dots of `dots` colours: a depth change every few columns, as curved
    // objects give.
    Scene(int c, int dots) : colours(c), map(depth_map_pixel_bytes(c), 0), picture(kPixels) {
        uint32_t seed = 1;
        // The shift drops the low bits, which repeat quickly in this kind of generator: with n = 2
        // the unshifted value would just alternate. The fixed seed gives the same scene on every
        // run.
        auto random = [&seed](int n) { seed = seed * 1664525u + 1013904223u; return int((seed >> 8) % unsigned(n)); };
        tile.colours = colours;
        for (int i = 0; i < colours; ++i)
            for (int k = 0; k < 3; ++k) tile.palette.rgb[i][k] = random(256);
        for (int r = 0; r < TILE_HEIGHT; ++r)
            for (int k = 0; k < TILE_WIDTH; ++k) tile.pixels[r][k] = uint8_t(random(dots));
        for (int y = 0; y < DEPTH_MAP_HEIGHT; ++y) {
            uint8_t values[DEPTH_MAP_WIDTH];
            for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) {
                const double r2 = (x - 260.0) * (x - 260.0) + (y - 223.0) * (y - 223.0), radius = 210.0;
                // The test for the rim also keeps the square root from a negative argument. The
                // centre gives 63; 126 columns away, 0.6 of the radius, it is int(50.4 + 0.5) =
                // 50.
                const int v = r2 >= radius * radius ? 0 : int(63.0 * std::sqrt(1.0 - r2 / (radius * radius)) + 0.5);
                // Sixteen colours leave depths 0 to 15, so 63 becomes 15 and 50 becomes 12.
                values[x] = uint8_t(colours == 16 ? v >> 2 : v);
            }
            uint8_t* row = map.data() + y * depth_map_row_bytes(colours);
            if (colours == 16) pack_planar_row(row, values, DEPTH_MAP_WIDTH);
            else std::memcpy(row, values, DEPTH_MAP_WIDTH);
        }
        // Must come last: it reads the map and the tile filled above.
        render_stereogram_rows(depth(), tile, picture.data());
    }
    DepthMap depth() const { return DepthMap{map.data(), colours}; }
};

void per_pixel(benchmark::State& state) {
    // Inverting the rate gives seconds per pixel, so lower is better.
    state.counters["per_pixel"] =
        benchmark::Counter(double(kPixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RenderStereogram256(benchmark::State& state) {
    Scene scene(256, 256);
    std::vector<uint8_t> out(kPixels);
    for (auto _ : state) {
        render_stereogram_rows(scene.depth(), scene.tile, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    per_pixel(state);
}
BENCHMARK(BM_RenderStereogram256)->Unit(benchmark::kMicrosecond);

void BM_RenderStereogram16(benchmark::State& state) {
    Scene scene(16, 16);
    std::vector<uint8_t> out(kPixels);
    for (auto _ : state) {
        render_stereogram_rows(scene.depth(), scene.tile, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    per_pixel(state);
}
BENCHMARK(BM_RenderStereogram16)->Unit(benchmark::kMicrosecond);

// The floor: copying as many bytes as the picture has pixels.
void BM_CopyPictureBytes(benchmark::State& state) {
    std::vector<uint8_t> from(kPixels, 7), to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the copied bytes count as read, so the compiler can't drop the repeated identical
        // copies.
        benchmark::ClobberMemory();
    }
    per_pixel(state);
}
BENCHMARK(BM_CopyPictureBytes)->Unit(benchmark::kMicrosecond);

void BM_Reveal(benchmark::State& state) {
    // Only the dot count varies; the palette stays at 256 colours.
    Scene scene(256, int(state.range(0)));
    std::vector<uint16_t> periods(kPixels);
    for (auto _ : state) {
        reveal_periods(scene.picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, scene.tile.palette, RevealOptions{},
                       periods.data());
        benchmark::DoNotOptimize(periods.data());
    }
    per_pixel(state);
}
// The argument is the number of dot colours; two take the banded search.
BENCHMARK(BM_Reveal)->Arg(256)->Arg(16)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
