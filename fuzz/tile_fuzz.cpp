// Fuzzing the background tile reader in both of its forms.
#include <cstddef>
#include <cstdint>

#include "engine/background_tile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BackgroundTile tile;
    background_tile_from_bytes(data, size, 256, &tile);
    background_tile_from_bytes(data, size, 16, &tile);
    return 0;
}
