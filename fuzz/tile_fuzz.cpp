// Fuzzing background tiles the ways they are read: the bytes the editor keeps of a tile file
// (both forms), the file read through the DOS layer (the 16-colour form past its BMP headers;
// a short file refused), and vantatool's 16-colour tile, whose BMP header is looked at first and
// which converts any 120 x 50 BMP of at most 16 colours. A tile that loads is drawn into a
// stereogram row.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/background_tile.h"
#include "engine/stereogram_render.h"
#include "platform/dos.h"
#include "tools/stereo/picture_files.h"

namespace {

std::string g_file;  // the host file behind Z:\TILE.BTM

bool set_up() {
    if (!g_file.empty()) return true;
    // A file system in memory where there is one: the file is written for every input.
    char shm[] = "/dev/shm/vtp-tile-fuzz-XXXXXX", tmp[] = "/tmp/vtp-tile-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (!folder) folder = mkdtemp(tmp);
    if (!folder || !dos_map_drive('Z', folder)) return false;
    g_file = std::string(folder) + "/TILE.BTM";
    return true;
}

bool same_tile(const BackgroundTile& a, const BackgroundTile& b) {
    return a.colours == b.colours && std::memcmp(&a.palette, &b.palette, sizeof a.palette) == 0 &&
           std::memcmp(a.pixels, b.pixels, sizeof a.pixels) == 0;
}

void draw_row(const BackgroundTile& tile, const uint8_t* data, size_t size) {
    // Depth levels from the input's own bytes, so the strip inserts and removes as they say.
    uint8_t levels[STEREOGRAM_WIDTH] = {};
    for (size_t x = 0; x < STEREOGRAM_WIDTH && x < size; ++x) levels[x] = uint8_t(data[x] % 16);
    uint8_t out[STEREOGRAM_WIDTH];
    render_levels_row(levels, tile.pixels[size % TILE_HEIGHT], out);
    if (tile.colours == 16)
        for (uint8_t v : out)
            if (v > 15) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!set_up()) return 0;
    static BackgroundTile kept[2], read[2];
    const int modes[2] = {256, 16};
    // The editor keeps the whole 256-colour file, and the 16-colour one past its headers.
    for (int m = 0; m < 2; ++m) {
        const size_t skip = modes[m] == 16 ? TILE_BMP_SKIP : 0;
        const int ok = size >= skip && background_tile_from_bytes(data + skip, size - skip, modes[m], &kept[m]);
        FILE* f = fopen(g_file.c_str(), "wb");
        if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
        // The file reader keeps TILE_BUFFER_BYTES, more than either layout needs: it decides as
        // the bytes do and reads the same tile.
        const int from_file = load_background_tile("Z:\\TILE.BTM", modes[m], &read[m]);
        if (from_file != ok || (ok && !same_tile(kept[m], read[m]))) abort();
        if (ok) draw_row(kept[m], data, size);
    }
    static BackgroundTile converted;
    std::string note;
    if (tile16_from_bytes(std::vector<uint8_t>(data, data + size), &converted, &note)) {
        for (const auto& row : converted.pixels)
            for (uint8_t v : row)
                if (v > 15) abort();
        draw_row(converted, data, size);
    }
    return 0;
}
