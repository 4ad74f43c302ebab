// GIF decoding and encoding speed, ours against giflib and stb_image on the same pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

#ifdef VTP_HAVE_GIFLIB
#include <gif_lib.h>
#endif

#if __has_include(<stb/stb_image.h>)
// Set only when the header is found, so the stb decoder and its benchmark need no build flag,
// while giflib's are switched on from the build.
#define VTP_HAVE_STB 1
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO_WARNINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#endif

namespace {

enum { W = 640, H = 480, PIXELS = W * H };

// One test picture in its three forms: raw pixel indexes for the encoders, a path for the decoders
// that open files, and that file's bytes for the decoder that reads memory. Our own encoder writes
// the GIF, so all decoders are timed on the same code stream.
struct Sample {
    const char* name;
    std::vector<uint8_t> pixels;
    std::string path;
    std::vector<uint8_t> file;
};

// The fixed seed gives the same pictures on each run, as long as the samples are built in the same
// order, since they all draw from this one sequence.
uint32_t g_seed = 12345;
// Unsigned arithmetic wraps, which the generator relies on. The low 8 bits are dropped because
// they repeat after short cycles.
unsigned next_random() { return (g_seed = g_seed * 1664525u + 1013904223u) >> 8; }

// A random-dot stereogram: a strip of random dots repeated across the row, shifted by depth.
std::vector<uint8_t> stereogram_pixels() {
    std::vector<uint8_t> p(PIXELS);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The raised box covers x 201 to 439 and y 141 to 339. Inside it the pattern repeats
            // every 78 pixels, outside every 90.
            int depth = (std::abs(x - 320) < 120 && std::abs(y - 240) < 100) ? 12 : 0;
            int period = 90 - depth;
            // A row must be filled from left to right, since a pixel past the first period copies
            // one already set. In row 240, x = 300 copies x = 222, and x = 100 copies x = 10.
            p[size_t(y * W + x)] = x < period ? uint8_t(next_random() % 256) : p[size_t(y * W + x - period)];
        }
    }
    return p;
}

// Photograph-like: smooth shapes with noise over them.
std::vector<uint8_t> photo_pixels() {
    std::vector<uint8_t> p(PIXELS);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The waves keep v between 28 and 228 and the noise adds -6 to 6, so c stays within 22
            // to 234. The clamp below matters only if these amplitudes grow.
            double v = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 23.0) + 40 * std::sin((x + y) / 71.0);
            int noise = int(next_random() % 13) - 6;
            int c = int(v) + noise;
            p[size_t(y * W + x)] = uint8_t(c < 0 ? 0 : c > 255 ? 255 : c);
        }
    return p;
}

// Noise: every pixel any of the 256 colours, so codes stay short all through.
std::vector<uint8_t> noise_pixels() {
    std::vector<uint8_t> p(PIXELS);
    // The cast keeps the low 8 bits of the value, so all 256 colours can come up.
    for (uint8_t& v : p) v = uint8_t(next_random());
    return p;
}

// A menu picture: flat panels and a few bands.
std::vector<uint8_t> flat_pixels() {
    std::vector<uint8_t> p(PIXELS);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The tests run in painting order and a later one covers an earlier one: at x = 100, y
            // = 55 the band gives 49, then the panel makes it 200. The disc of radius 80 (6400 is
            // its square) lies wholly inside the 90 panel.
            uint8_t c = 20;
            if (y < 60) c = uint8_t(40 + y / 6);
            if (x > 40 && x < 200 && (y / 50) % 2 == 1) c = 200;
            if (x > 300 && x < 600 && y > 100 && y < 420) c = 90;
            if ((x - 450) * (x - 450) + (y - 260) * (y - 260) < 6400) c = 7;
            p[size_t(y * W + x)] = c;
        }
    return p;
}

std::string scratch_folder() {
    static std::string dir;
    if (dir.empty()) {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal. The name is copied into dir before the array goes away.
        char name[] = "/tmp/vtp_gif_bench_XXXXXX";
        char* made = mkdtemp(name);
        dir = made ? made : "/tmp";
    }
    return dir;
}

Palette bench_palette() {
    Palette p{};
    // Red alone differs for each index, so no two of the 256 entries are equal. Entry 40 is 40, 24
    // (280 & 255), 215.
    for (int i = 0; i < 256; ++i) p.rgb[i][0] = i, p.rgb[i][1] = (i * 7) & 255, p.rgb[i][2] = 255 - i;
    return p;
}

// A file that can't be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> read_whole(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

GifEncoder g_encoder;

// Builds the pictures on the first call and hands out the same vector afterwards. The order fixes
// both the benchmark arguments (0 stereogram, 1 photo, 2 flat, 3 noise) and the random numbers
// each picture gets. Benchmarks call this before their timed loop, so the building isn't measured,
// and they may keep references because the vector doesn't grow again.
std::vector<Sample>& samples() {
    static std::vector<Sample> all;
    if (all.empty()) {
        all.push_back({"stereogram", stereogram_pixels(), "", {}});
        all.push_back({"photo", photo_pixels(), "", {}});
        all.push_back({"flat", flat_pixels(), "", {}});
        all.push_back({"noise", noise_pixels(), "", {}});
        Palette palette = bench_palette();
        for (Sample& s : all) {
            s.path = scratch_folder() + "/" + s.name + ".gif";
            DosFile* f = dos_open_host(s.path.c_str(), "wb");
            write_gif_file(&g_encoder, s.pixels.data(), palette, W, H, f);
            // Closed before reading back, so that s.file holds the finished GIF.
            dos_close(f);
            s.file = read_whole(s.path);
        }
    }
    return all;
}

uint8_t g_picture[PIXELS];

int keep_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    // The copy is always W bytes, so a row of any other width is left out, as is a row number
    // outside the picture.
    if (row >= 0 && row < H && d->width == W) std::memcpy(g_picture + row * W, pixels, W);
    return 0;
}

// Opens and closes the file on each call, as the giflib and stb decoders do, so the three times
// compare like with like. A failed decode aborts the run, or else its short time would pass for
// speed.
void decode_ours_file(const Sample& s) {
    GifDescriptor* d = &g_gif_file;
    d->before_image = nullptr;
    d->after_image = nullptr;
    d->extension_handler = skip_gif_extension;
    d->line_sink = keep_row;
    DosFile* f = dos_open_host(s.path.c_str(), "rb");
    int r = read_gif(f, d);
    dos_close(f);
    if (r) std::abort();
}

void decode_ours_memory(const Sample& s) {
    GifDescriptor* d = &g_gif_memory;
    d->extension_handler = skip_gif_extension;
    d->line_sink = keep_row;
    if (read_gif_memory(s.file.data(), s.file.size(), d)) std::abort();
}

#ifdef VTP_HAVE_GIFLIB
void decode_giflib(const Sample& s) {
    int error = 0;
    GifFileType* g = DGifOpenFileName(s.path.c_str(), &error);
    if (!g || DGifSlurp(g) != GIF_OK) std::abort();
    benchmark::DoNotOptimize(g->SavedImages[0].RasterBits[0]);
    DGifCloseFile(g, &error);
}
#endif

#ifdef VTP_HAVE_STB
void decode_stb(const Sample& s) {
    int w = 0, h = 0, n = 0;
    // The final 0 asks for the channels the file has. stb returns colours and not palette indexes,
    // so its time includes the palette lookup.
    unsigned char* p = stbi_load(s.path.c_str(), &w, &h, &n, 0);
    if (!p) std::abort();
    benchmark::DoNotOptimize(p[0]);
    stbi_image_free(p);
}
#endif

// Seconds a call of f takes, best of a few rounds.
template <typename F>
double seconds_per_call(F f) {
    // Five rounds of ten calls, keeping the lowest mean, because other load on the machine can
    // only make a round slower.
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) f();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 10;
        if (t < best) best = t;
    }
    return best;
}

// Best times of ours and of the peer, measured in alternating rounds so that both see the
// same load on a shared machine: the figures for the ratios.
template <typename F, typename G>
std::pair<double, double> best_alternating(F ours, G peer) {
    double best_ours = 1e9, best_peer = 1e9;
    // Takes the mean of three calls. A round times ours and then the peer, so a slow spell tends
    // to hit both, and each keeps its best of 20 rounds.
    auto time = [](auto f) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 3;
    };
    for (int round = 0; round < 20; ++round) {
        best_ours = std::min(best_ours, time(ours));
        best_peer = std::min(best_peer, time(peer));
    }
    return {best_ours, best_peer};
}

// Takes seconds per picture: 0.0003072 s over 307200 pixels is 1 ns per pixel. The ratio is peer
// time over our time, so above 1 means ours is faster; a peer time of 0 means there is no peer and
// leaves the ratio out.
void report(benchmark::State& state, double ours_seconds, double peer_seconds, const char* peer) {
    state.counters["ns_per_pixel"] = ours_seconds * 1e9 / PIXELS;
    if (peer_seconds > 0) state.counters[std::string("x_faster_than_") + peer] = peer_seconds / ours_seconds;
}

void BM_DecodeOursFile(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) decode_ours_file(s);
    // The timed loop has ended by now, so these extra runs for the counters don't enter the
    // benchmark's own time.
    auto ours = [&] { decode_ours_file(s); };
#ifdef VTP_HAVE_GIFLIB
    auto giflib = best_alternating(ours, [&] { decode_giflib(s); });
    report(state, giflib.first, giflib.second, "giflib");
#else
    report(state, seconds_per_call(ours), 0, "");
#endif
#ifdef VTP_HAVE_STB
    auto stb = best_alternating(ours, [&] { decode_stb(s); });
    // Uses our time from this same alternation, and sets only the ratio so that ns_per_pixel from
    // the first report stays.
    state.counters["x_faster_than_stb"] = stb.second / stb.first;
#endif
}

void BM_DecodeOursMemory(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) decode_ours_memory(s);
    report(state, seconds_per_call([&] { decode_ours_memory(s); }), 0, "");
}

#ifdef VTP_HAVE_GIFLIB
void BM_DecodeGiflib(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) decode_giflib(s);
    // The time passed as the first argument is giflib's own, so ns_per_pixel here describes
    // giflib.
    report(state, seconds_per_call([&] { decode_giflib(s); }), 0, "");
}
#endif

#ifdef VTP_HAVE_STB
void BM_DecodeStb(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) decode_stb(s);
    report(state, seconds_per_call([&] { decode_stb(s); }), 0, "");
}
#endif

long encode_ours(const Sample& s) {
    static Palette palette = bench_palette();
    std::string path = scratch_folder() + "/ours_out.gif";
    DosFile* f = dos_open_host(path.c_str(), "wb");
    write_gif_file(&g_encoder, s.pixels.data(), palette, W, H, f);
    // The position after the last write is the file's size, and it has to be asked for while the
    // file is still open.
    long size = dos_tell(f);
    dos_close(f);
    return size;
}

#ifdef VTP_HAVE_GIFLIB
long encode_giflib(const Sample& s) {
    std::string path = scratch_folder() + "/giflib_out.gif";
    int error = 0;
    GifFileType* g = EGifOpenFileName(path.c_str(), false, &error);
    if (!g) std::abort();
    Palette p = bench_palette();
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(p.rgb[i][0]), GifByteType(p.rgb[i][1]), GifByteType(p.rgb[i][2])};
    // giflib keeps its own copy of the map in the screen descriptor, so this one is still ours to
    // free. The image passes no local map and uses the global one.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(g, false);
    EGifPutScreenDesc(g, W, H, 8, 0, map);
    EGifPutImageDesc(g, 0, 0, W, H, false, nullptr);
    for (int y = 0; y < H; ++y) EGifPutLine(g, const_cast<GifPixelType*>(s.pixels.data() + y * W), W);
    GifFreeMapObject(map);
    EGifCloseFile(g, &error);
    // Read only after EGifCloseFile, which writes the GIF's trailer.
    return long(read_whole(path).size());
}
#endif

void BM_EncodeOurs(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    long size = 0;
    for (auto _ : state) size = encode_ours(s);
    state.counters["bytes"] = double(size);
#ifdef VTP_HAVE_GIFLIB
    // One untimed encoding is enough for the size, as the same pixels give the same file. A
    // size_vs_giflib below 1 means our file is the smaller.
    long peer_size = encode_giflib(s);
    auto times = best_alternating([&] { encode_ours(s); }, [&] { encode_giflib(s); });
    report(state, times.first, times.second, "giflib");
    state.counters["size_vs_giflib"] = double(size) / double(peer_size);
#else
    report(state, seconds_per_call([&] { encode_ours(s); }), 0, "");
#endif
}

#ifdef VTP_HAVE_GIFLIB
void BM_EncodeGiflib(benchmark::State& state) {
    const Sample& s = samples()[size_t(state.range(0))];
    state.SetLabel(s.name);
    long size = 0;
    for (auto _ : state) size = encode_giflib(s);
    state.counters["bytes"] = double(size);
    report(state, seconds_per_call([&] { encode_giflib(s); }), 0, "");
}
#endif

}  // namespace

// DenseRange includes both ends, and its numbers index samples(); a fifth picture needs the 3
// raised in each of these lines.
BENCHMARK(BM_DecodeOursFile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOursMemory)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#ifdef VTP_HAVE_GIFLIB
BENCHMARK(BM_DecodeGiflib)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif
#ifdef VTP_HAVE_STB
BENCHMARK(BM_DecodeStb)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_EncodeOurs)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#ifdef VTP_HAVE_GIFLIB
BENCHMARK(BM_EncodeGiflib)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif
