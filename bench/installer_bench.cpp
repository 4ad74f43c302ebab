// The installer's packed files: unpacking a megabyte through the one LZW decoder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "display/screen.h"
#include "installer/dither_to_palette.h"
#include "installer/packed_file.h"
#include "platform/dos.h"

namespace {

// A megabyte like the floppies' files: runs of pattern bytes with noise between.
std::vector<uint8_t> packed_megabyte() {
    std::vector<uint8_t> bytes(1 << 20);
    std::mt19937 random(12);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i / 64) % 3 ? uint8_t(i % 16) : uint8_t(random());
    char path[] = "/tmp/vtp-bench-packed-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    DosFile* f = dos_open_host(path, "wb");
    write_packed_file(bytes.data(), long(bytes.size()), f);
    dos_close(f);
    f = dos_open_host(path, "rb");
    std::vector<uint8_t> packed(size_t(dos_file_size(f)));
    dos_read(packed.data(), 1, packed.size(), f);
    dos_close(f);
    std::remove(path);
    return packed;
}

void BM_UnpackMegabyte(benchmark::State& state) {
    const std::vector<uint8_t> packed = packed_megabyte();
    for (auto _ : state) {
        uint8_t* out = nullptr;
        long count = 0;
        benchmark::DoNotOptimize(unpack_bytes(packed.data(), packed.size(), &out, &count, nullptr));
        std::free(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_UnpackMegabyte)->Unit(benchmark::kMillisecond);

// The 16-colour conversion of a 256-colour picture, per pixel.
void BM_DitherPicture(benchmark::State& state) {
    std::mt19937 random(5);
    Palette source{}, targets{};
    for (auto& colour : source.rgb)
        for (int& c : colour) c = int(random() % 256);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) targets.rgb[i][c] = ((i >> c) & 1) * 170 + ((i >> 3) & 1) * 85;
    std::vector<uint8_t> picture(640 * 480), work;
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i / 640 + (random() % 24));  // bands with noise
    for (auto _ : state) {
        work = picture;
        dither_to_palette(work.data(), 640, 480, source, targets, nullptr);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["per_pixel"] = benchmark::Counter(640.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_DitherPicture)->Unit(benchmark::kMillisecond);

}  // namespace
