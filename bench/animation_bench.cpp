// Animations: loading a 48-image animation beside the GIF reader on a picture of the same bytes,
// and one show_next_frame beside a plain copy of a frame image.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_file.h"
#include "animation/animation_writer.h"
#include "display/screen.h"
#include "engine/stereogram_render.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "platform/host.h"

namespace {

// Measures animation loading against GIF decoding of the same bytes, and showing a frame against a
// plain memory copy. A shared Fixture makes 48 synthetic frames and writes them both as a
// compressed animation and as a GIF of the interleaved stream. The two decoding benchmarks report
// time per decoded byte, so their results can be compared directly. The display benchmark needs a
// headless host in the two-page mode, which two_page_screen starts once.
enum { IMAGES = 48 };
const long kTotal = long(IMAGES) * FRAME_IMAGE_BYTES;
// The interleaved stream as a picture: 48 x 103046 bytes are 6432 x 769 pixels exactly.
const int kGifWidth = 6432, kGifHeight = 769;

uint32_t g_seed = 99;
// The fixed seed makes the test data the same on each run. The shift discards the generator's low
// bits, which repeat with short periods.
unsigned next_random() { return (g_seed = g_seed * 1664525u + 1013904223u) >> 8; }

struct Fixture {
    std::string dir, anim_path, gif_path;
    std::vector<uint8_t> gif;
    Fixture() {
        // Frames as the kit makes them: a square standing out of a random-dot tile, moving.
        uint8_t tile[TILE_HEIGHT][TILE_WIDTH];
        for (auto& row : tile)
            for (uint8_t& p : row) p = uint8_t(next_random() % 16);
        std::vector<std::vector<uint8_t>> images(IMAGES, std::vector<uint8_t>(FRAME_IMAGE_BYTES));
        std::vector<const uint8_t*> pointers;
        std::vector<uint8_t> pixels(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
        for (int i = 0; i < IMAGES; ++i) {
            uint8_t levels[FRAME_WIDTH];
            for (int y = 0; y < FRAME_HEIGHT; ++y) {
                for (int x = 0; x < FRAME_WIDTH; ++x)
                    levels[x] = (std::abs(x - 250 - 3 * i) < 80 && std::abs(y - 160) < 70) ? 10 : 0;
                render_levels_row(levels, tile[y % TILE_HEIGHT], &pixels[size_t(y) * FRAME_WIDTH]);
            }
            frame_image_from_pixels(pixels.data(), images[size_t(i)].data());
            pointers.push_back(images[size_t(i)].data());
        }
        dir = "/tmp/vtp-anim-bench-" + std::to_string(getpid());
        mkdir_p(dir);
        anim_path = dir + "/bench.~ni";
        gif_path = dir + "/bench.gif";
        AnimationHeader h;
        h.steps = IMAGES;
        for (int i = 0; i < IMAGES; ++i) h.frame_of_step[i] = uint8_t(i);
        DosFile* f = dos_open_host(anim_path.c_str(), "wb");
        write_animation(f, h, pointers.data(), IMAGES);
        dos_close(f);
        // The same bytes, in the order the animation's stream gives them, as a GIF picture.
        std::vector<uint8_t> stream(static_cast<size_t>(kTotal));
        for (long k = 0; k < FRAME_IMAGE_BYTES; ++k)
            for (int i = 0; i < IMAGES; ++i) stream[size_t(k * IMAGES + i)] = images[size_t(i)][size_t(k)];
        Palette palette{};
        auto encoder = std::make_unique<GifEncoder>();
        f = dos_open_host(gif_path.c_str(), "wb");
        write_gif_file(encoder.get(), stream.data(), palette, kGifWidth, kGifHeight, f);
        dos_close(f);
        FILE* g = std::fopen(gif_path.c_str(), "rb");
        int c;
        while (g && (c = std::fgetc(g)) != EOF) gif.push_back(uint8_t(c));
        if (g) std::fclose(g);
    }
    // The files go with the process, or every run leaves its folder in /tmp.
    ~Fixture() {
        std::remove(anim_path.c_str());
        std::remove(gif_path.c_str());
        rmdir(dir.c_str());
    }
    static void mkdir_p(const std::string& dir) {
        std::string command = "mkdir -p '" + dir + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
};

// Built on the first call and reused by later ones, so the files are written once per run.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Seconds per byte of the decoded stream (shown with its SI prefix: "1.2n" is 1.2 ns).
void per_output_byte(benchmark::State& state) {
    // The library multiplies the byte count by the iterations and divides by the time; inverting
    // that rate gives seconds per byte.
    state.counters["per_byte"] = benchmark::Counter(double(kTotal), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

// Each iteration covers opening the file, allocating 48 images, decoding, checking the frame
// headers and freeing, not just the LZW work.
void BM_LoadAnimation48(benchmark::State& state) {
    static Animation a;
    for (auto _ : state) {
        DosFile* f = dos_open_host(fixture().anim_path.c_str(), "rb");
        if (read_animation(f, 1, &a, nullptr) != ANIM_LOADED) std::abort();
        dos_close(f);
        benchmark::DoNotOptimize(a.frames[0][100]);
        free_frames(&a);
    }
    per_output_byte(state);
}
BENCHMARK(BM_LoadAnimation48)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> g_picture(static_cast<size_t>(kTotal));
int keep_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    // Checks the row and the width before copying, because g_picture has room for exactly 6432 x
    // 769 bytes.
    if (row >= 0 && row < kGifHeight && d->width == kGifWidth)
        std::memcpy(g_picture.data() + size_t(row) * kGifWidth, pixels, kGifWidth);
    return 0;
}

// The GIF already in memory: the reader alone.
void BM_DecodeGifSameBytes(benchmark::State& state) {
    const std::vector<uint8_t>& gif = fixture().gif;
    GifDescriptor* d = &g_gif_memory;
    d->line_sink = keep_row;
    d->extension_handler = skip_gif_extension;
    for (auto _ : state) {
        // The row sink copies each accepted row into g_picture, so this side also pays for storing
        // its output.
        if (read_gif_memory(gif.data(), gif.size(), d) != GIF_SUCCESS) std::abort();
        benchmark::DoNotOptimize(g_picture[100]);
    }
    per_output_byte(state);
}
BENCHMARK(BM_DecodeGifSameBytes)->Unit(benchmark::kMillisecond);

// The GIF loaded from its file as the animation is: opened, read whole in one call into a
// buffer kept from one load to the next, decoded from there. The animation's peer.
void BM_LoadGifSameBytes(benchmark::State& state) {
    GifDescriptor* d = &g_gif_memory;
    d->line_sink = keep_row;
    d->extension_handler = skip_gif_extension;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        DosFile* f = dos_open_host(fixture().gif_path.c_str(), "rb");
        const long size = dos_file_size(f);
        if (size <= 0) std::abort();
        bytes.resize(size_t(size));
        if (dos_read(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        dos_close(f);
        if (read_gif_memory(bytes.data(), bytes.size(), d) != GIF_SUCCESS) std::abort();
        benchmark::DoNotOptimize(g_picture[100]);
    }
    per_output_byte(state);
}
BENCHMARK(BM_LoadGifSameBytes)->Unit(benchmark::kMillisecond);

void two_page_screen() {
    static bool started = false;
    // The host is started at most once per process, however often the benchmark function is
    // called.
    if (started) return;
    HostOptions o;
    o.headless = true;
    o.script_end_exits = false;
    o.drives['C' - 'A'] = "/tmp";
    o.start = "C:\\";
    // show_next_frame puts an image only when the mode's image size matches FRAME_IMAGE_BYTES, so
    // without this mode the drawing would be skipped and not measured.
    if (!host_start(o) || !set_screen_mode(SCREEN_TWO_PAGE)) std::abort();
    started = true;
}

void BM_ShowNextFrame(benchmark::State& state) {
    two_page_screen();
    reset_animation();
    DosFile* f = dos_open_host(fixture().anim_path.c_str(), "rb");
    // Loaded into g_animation, the one show_next_frame reads, and outside the timed loop.
    if (read_animation(f, 1, &g_animation, nullptr) != ANIM_LOADED) std::abort();
    dos_close(f);
    // The time covers the page switches and the call of wait_retrace as well as the drawing.
    for (auto _ : state) benchmark::DoNotOptimize(show_next_frame());
    free_animation();
}
BENCHMARK(BM_ShowNextFrame)->Unit(benchmark::kMicrosecond);

void BM_CopyFrameImage(benchmark::State& state) {
    std::vector<uint8_t> from(FRAME_IMAGE_BYTES, 7), to(FRAME_IMAGE_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied memory as used, so the copy cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrameImage)->Unit(benchmark::kMicrosecond);

}  // namespace
