// The installer's packed files: unpacking a megabyte through the one LZW decoder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/screen.h"
#include "installer/dither_to_palette.h"
#include "installer/packed_file.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

namespace {

// The installer's packed form of `plain`, through a file as the kit writes it.
std::vector<uint8_t> packed_bytes(const std::vector<uint8_t>& plain) {
    char path[] = "/tmp/vtp-bench-packed-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    DosFile* f = dos_open_host(path, "wb");
    write_packed_file(plain.data(), long(plain.size()), f);
    dos_close(f);
    f = dos_open_host(path, "rb");
    std::vector<uint8_t> packed(size_t(dos_file_size(f)));
    dos_read(packed.data(), 1, packed.size(), f);
    dos_close(f);
    std::remove(path);
    return packed;
}

// A megabyte like the floppies' files: runs of pattern bytes with noise between.
std::vector<uint8_t> packed_megabyte() {
    std::vector<uint8_t> bytes(1 << 20);
    std::mt19937 random(12);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i / 64) % 3 ? uint8_t(i % 16) : uint8_t(random());
    return packed_bytes(bytes);
}

void BM_UnpackMegabyte(benchmark::State& state) {
    const std::vector<uint8_t> packed = packed_megabyte();
    for (auto _ : state) {
        uint8_t* out = nullptr;
        long count = 0;
        benchmark::DoNotOptimize(unpack_bytes(packed.data(), packed.size(), &out, &count, nullptr));
        // Each pass receives a new buffer, so without this a long run would pile up a megabyte per
        // iteration.
        std::free(out);
    }
    // Throughput counts unpacked bytes, not packed ones.
    state.SetBytesProcessed(int64_t(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_UnpackMegabyte)->Unit(benchmark::kMillisecond);

// The floppies' packed files (their names end in ~ and a letter pair; ~ni animations are
// another form), each read once. With VTP_UNPACKED_OUT set, what they hold is written there,
// one file each and all joined, for a peer to take the same bytes.
std::vector<std::vector<uint8_t>> packed_floppy_files() {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> folders = {VTP_FLOPPIES_DIR};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        DIR* d = opendir(folder.c_str());
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name, path = folder + "/" + name;
            if (name == "." || name == "..") continue;
            if (e->d_type == DT_DIR) {
                folders.push_back(path);
                continue;
            }
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || name.size() != dot + 4 || name[dot + 1] != '~' || name.substr(dot + 1) == "~ni")
                continue;
            DosFile* f = dos_open_host(path.c_str(), "rb");
            std::vector<uint8_t> bytes(size_t(dos_file_size(f)));
            dos_read(bytes.data(), 1, bytes.size(), f);
            dos_close(f);
            files.push_back(bytes);
        }
        closedir(d);
    }
    return files;
}

long unpack_all(const std::vector<std::vector<uint8_t>>& files, std::vector<uint8_t>* joined) {
    long total = 0;
    for (const auto& file : files) {
        uint8_t* out = nullptr;
        long count = 0;
        if (unpack_bytes(file.data(), file.size(), &out, &count, nullptr) == PACKED_OK) {
            total += count;
            if (joined) joined->insert(joined->end(), out, out + count);
        }
        std::free(out);
    }
    return total;
}

void BM_UnpackFloppyFiles(benchmark::State& state) {
    const auto files = packed_floppy_files();
    if (const char* dir = std::getenv("VTP_UNPACKED_OUT")) {
        int n = 0;
        std::vector<uint8_t> joined;
        for (const auto& file : files) {
            uint8_t* out = nullptr;
            long count = 0;
            if (unpack_bytes(file.data(), file.size(), &out, &count, nullptr) == PACKED_OK) {
                const std::string path = std::string(dir) + "/file" + std::to_string(n++) + ".bin";
                if (FILE* f = std::fopen(path.c_str(), "wb")) std::fwrite(out, 1, size_t(count), f), std::fclose(f);
                joined.insert(joined.end(), out, out + count);
            }
            std::free(out);
        }
        const std::string path = std::string(dir) + "/joined.bin";
        if (FILE* f = std::fopen(path.c_str(), "wb")) std::fwrite(joined.data(), 1, joined.size(), f), std::fclose(f);
    }
    long total = 0;
    for (auto _ : state) total = unpack_all(files, nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_UnpackFloppyFiles)->Unit(benchmark::kMillisecond);

// The same bytes joined and packed as one file.
void BM_UnpackJoined(benchmark::State& state) {
    std::vector<uint8_t> joined;
    unpack_all(packed_floppy_files(), &joined);
    const std::vector<uint8_t> packed = packed_bytes(joined);
    for (auto _ : state) {
        uint8_t* out = nullptr;
        long count = 0;
        benchmark::DoNotOptimize(unpack_bytes(packed.data(), packed.size(), &out, &count, nullptr));
        std::free(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()));
}
BENCHMARK(BM_UnpackJoined)->Unit(benchmark::kMillisecond);

// The bench's 256-colour picture: bands with noise, on a palette of noise, and the 16 colours of
// the installer's default palette.
struct BenchPicture {
    Palette source{}, targets{};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480);
};

BenchPicture bench_picture() {
    BenchPicture p;
    std::mt19937 random(5);
    for (auto& colour : p.source.rgb)
        for (int& c : colour) c = int(random() % 256);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p.targets.rgb[i][c] = ((i >> c) & 1) * 170 + ((i >> 3) & 1) * 85;
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i / 640 + (random() % 24));
    return p;
}

// The 16-colour conversion of a 256-colour picture, per pixel, on the threads given (0: as
// many as the conversion chooses); wall time, since the threads are what the user waits for.
// With fresh targets, each picture has colours of its own, as the installer's pictures do.
void BM_DitherPicture(benchmark::State& state) {
    const int threads = int(state.range(0));
    const bool fresh = state.range(1) != 0;
    BenchPicture p = bench_picture();
    const std::vector<uint8_t>& picture = p.pixels;
    const Palette& source = p.source;
    Palette& targets = p.targets;
    std::vector<uint8_t> work;
    int picture_number = 0;
    for (auto _ : state) {
        work = picture;
        if (fresh) targets.rgb[15][0] = 200 + picture_number++ % 2;
        dither_to_palette_on(work.data(), 640, 480, source, targets, nullptr, threads);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["per_pixel"] = benchmark::Counter(640.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_DitherPicture)
    ->ArgNames({"threads", "fresh"})
    ->ArgsProduct({{1, 2, 4, 8, 0}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The installer's next step: the 16-colour picture written as a GIF file.
void BM_WriteSixteenColourGif(benchmark::State& state) {
    BenchPicture p = bench_picture();
    dither_to_palette_on(p.pixels.data(), 640, 480, p.source, p.targets, nullptr, 1);
    char path[] = "/tmp/vtp-bench-gif16-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::unique_ptr<GifEncoder> encoder(new GifEncoder());
    for (auto _ : state) {
        DosFile* f = dos_open_host(path, "wb");
        benchmark::DoNotOptimize(write_gif_file(encoder.get(), p.pixels.data(), p.targets, 640, 480, f));
        dos_close(f);
    }
    std::remove(path);
    state.counters["per_pixel"] = benchmark::Counter(640.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteSixteenColourGif)->Unit(benchmark::kMillisecond);

}  // namespace
