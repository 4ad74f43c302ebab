// GIF decoding on the peer files, ours (from memory) against giflib's DGifSlurp: many small
// frames are where the per-frame cost of the decoder's tables shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/gif_reader.h"

#ifdef VTP_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// Every picture of the peers' set that holds image data.
const char* const kFiles[] = {"gifplayer-muybridge.gif",
                              "muybridge.gif",
                              "animated-red-blue.gif",
                              "hippopotamus.masked-with-muybridge.gif",
                              "harvesters.gif",
                              "hat.gif",
                              "bricks-dither.gif",
                              "bricks-gray.gif",
                              "bricks-nodither.gif",
                              "hibiscus.primitive.gif",
                              "hibiscus.regular.gif",
                              "hippopotamus.interlaced.gif",
                              "hippopotamus.regular.gif",
                              "pjw-thumbnail.gif",
                              "artificial-gif_small-frame-interlaced.gif",
                              "artificial-gif_pixel-data-too-much-good-lzw.gif"};
// Taken from the array, so a name added to kFiles reaches both benchmarks without further change.
const int kFileCount = int(sizeof kFiles / sizeof kFiles[0]);

// Returns an empty vector when the file can't be opened. The directory macro must come from the
// build as a string.
std::vector<uint8_t> file_bytes(const char* name) {
    std::vector<uint8_t> bytes;
    std::string path = std::string(VTP_PEER_GIFS_DIR) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

long g_rows = 0;
// Touches one pixel, so the compiler has to treat the row as used, and copies nothing, which
// leaves the decoder's own work as nearly all that is timed.
int count_row(GifDescriptor*, const uint8_t* pixels, int) {
    benchmark::DoNotOptimize(pixels[0]);
    ++g_rows;
    return 0;
}

void BM_PeerOurs(benchmark::State& state) {
    const char* name = kFiles[state.range(0)];
    const std::vector<uint8_t> bytes = file_bytes(name);
    state.SetLabel(name);
    GifDescriptor* d = &g_gif_memory;
    d->extension_handler = skip_gif_extension;
    d->line_sink = count_row;
    for (auto _ : state) {
        // Reset for each pass, so the rows counter tells the rows of one decoding, over all its
        // frames, and not a sum over the iterations.
        g_rows = 0;
        benchmark::DoNotOptimize(read_gif_memory(bytes.data(), bytes.size(), d));
    }
    state.counters["rows"] = double(g_rows);
}

#ifdef VTP_HAVE_GIFLIB
// A read position in bytes owned by the benchmark. giflib holds a pointer to it, so both it and
// the bytes must outlive the GifFileType.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};
int read_bytes(GifFileType* g, GifByteType* out, int n) {
    Reader* r = static_cast<Reader*>(g->UserData);
    // at never passes the size, since k is capped below, so this unsigned subtraction can't wrap.
    // With 100 bytes, at = 90 and n = 16, left is 10, 10 bytes are copied and at becomes 100; the
    // next call returns 0, which giflib takes as the end of the data.
    size_t left = r->bytes->size() - r->at;
    size_t k = size_t(n) < left ? size_t(n) : left;
    std::memcpy(out, r->bytes->data() + r->at, k);
    r->at += k;
    return int(k);
}

void BM_PeerGiflib(benchmark::State& state) {
    const char* name = kFiles[state.range(0)];
    const std::vector<uint8_t> bytes = file_bytes(name);
    state.SetLabel(name);
    for (auto _ : state) {
        // A new reader for each pass, because giflib uses up the stream and must start at byte 0
        // again. DGifOpen already reads the header through read_bytes.
        Reader r{&bytes, 0};
        int error = 0;
        GifFileType* g = DGifOpen(&r, read_bytes, &error);
        if (g) {
            benchmark::DoNotOptimize(DGifSlurp(g));
            // Also frees the frames that DGifSlurp stored, so each pass pays for its own
            // allocation and release.
            DGifCloseFile(g, &error);
        }
    }
}
// The range includes its end, so the last index is the count less one: 15 for 16 names.
BENCHMARK(BM_PeerGiflib)->DenseRange(0, kFileCount - 1)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_PeerOurs)->DenseRange(0, kFileCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
