// Fuzzing the background tile reader in both of its forms, and the check vantatool makes first.
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "engine/background_tile.h"
#include "tools/stereo/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BackgroundTile tile;
    background_tile_from_bytes(data, size, 256, &tile);
    background_tile_from_bytes(data, size, 16, &tile);
    // render --colours 16 reads a tile's BMP header before the classic loader sees it.
    std::string note;
    tile16_from_bytes(std::vector<uint8_t>(data, data + size), &tile, &note);
    return 0;
}
