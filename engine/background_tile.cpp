// Reading background tiles; every length is checked before a byte is taken.
#include "engine/background_tile.h"

#include <cstring>

#include "engine/depth_map.h"
#include "platform/dos.h"

namespace {

enum {
    BTM_PALETTE = 4,
    BTM_PIXELS = 772 + 6,          // after the tile's picture buffer header
    BMP_PALETTE = 0,               // offsets from the end of the skipped headers
    BMP_PIXELS = 64,
    BMP_ROW_BYTES = TILE_WIDTH / 2,
};

}  // namespace

// A file shorter than its layout is refused; the classic loader rendered whatever the unfilled
// rest of its buffer held.
int background_tile_from_bytes(const uint8_t* data, size_t size, int colours, BackgroundTile* out) {
    if (!data || !out || (colours != 16 && colours != 256)) return 0;
    std::memset(&out->palette, 0, sizeof out->palette);
    out->colours = colours;
    if (colours == 256) {
        if (size < static_cast<size_t>(BTM_PIXELS) + TILE_WIDTH * TILE_HEIGHT) return 0;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) out->palette.rgb[i][c] = data[BTM_PALETTE + 3 * i + c];
        std::memcpy(out->pixels, data + BTM_PIXELS, TILE_WIDTH * TILE_HEIGHT);
        return 1;
    }
    if (size < static_cast<size_t>(BMP_PIXELS) + BMP_ROW_BYTES * TILE_HEIGHT) return 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* entry = data + BMP_PALETTE + 4 * i;
        out->palette.rgb[i][0] = entry[2];
        out->palette.rgb[i][1] = entry[1];
        out->palette.rgb[i][2] = entry[0];
    }
    for (int r = 0; r < TILE_HEIGHT; ++r)
        unpack_nibble_row(out->pixels[r], data + BMP_PIXELS + BMP_ROW_BYTES * (TILE_HEIGHT - 1 - r), TILE_WIDTH);
    return 1;
}

int read_background_tile(DosFile* file, int colours, BackgroundTile* out) {
    if (!file) return 0;
    if (colours == 16 && dos_seek(file, TILE_BMP_SKIP, SEEK_SET) != 0) return 0;
    uint8_t bytes[TILE_BUFFER_BYTES];
    const size_t got = dos_read(bytes, 1, sizeof bytes, file);
    return background_tile_from_bytes(bytes, got, colours, out);
}

int load_background_tile(const char* path, int colours, BackgroundTile* out) {
    DosFile* file = dos_open(path, "rb");
    if (!file) return 0;
    const int ok = read_background_tile(file, colours, out);
    dos_close(file);
    return ok;
}
