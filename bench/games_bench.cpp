// A game round's picture: the pattern's colours cut to the round's palette, the plateaus
// pasted, the stereogram and the depth picture made (what the player waits for between rounds).
#include <benchmark/benchmark.h>

#include <vector>

#include "games/common/stereo_picture.h"

namespace {

// A tile that uses every one of its colours, as the busiest kit patterns nearly do.
BackgroundTile busy_tile(int colours) {
    BackgroundTile t{};
    t.colours = colours;
    uint32_t seed = 7;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1664525u + 1013904223u;
            t.palette.rgb[i][c] = int(seed >> 24);
        }
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) t.pixels[y][x] = uint8_t((x * 7 + y * 13 + x * y) % colours);
    return t;
}

void BM_GameRound(benchmark::State& state) {
    const int colours = int(state.range(0));
    const BackgroundTile tile = busy_tile(colours);
    std::vector<uint8_t> canvas(CANVAS_WIDTH * CANVAS_HEIGHT), pixels(640 * CANVAS_HEIGHT);
    BackgroundTile round_tile;
    Palette palette;
    for (auto _ : state) {
        std::fill(canvas.begin(), canvas.end(), 0);
        for (int k = 0; k < 6; ++k) paste_canvas_disc(canvas.data(), 60 + 80 * k, 170, 38, 12 + 8 * k);
        prepare_round_palette(tile, colours, &round_tile, &palette);
        render_canvas(canvas.data(), round_tile, colours, pixels.data());
        render_depth_picture(canvas.data(), colours, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_GameRound)->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
