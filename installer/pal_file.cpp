// Reading the installer's ".pal" palettes.
#include "installer/pal_file.h"

#include "display/screen.h"
#include "platform/dos.h"

int pal_from_bytes(const uint8_t* data, size_t size, Palette& palette) {
    // A file cut short is refused rather than leaving some entries from an earlier palette.
    if (!data || size < PAL_FILE_BYTES) return 0;
    const uint8_t* entry = data + PAL_FILE_SKIP;
    for (int i = 0; i < PAL_FILE_ENTRIES; ++i, entry += 4) {
        palette.rgb[i][0] = entry[2];
        palette.rgb[i][1] = entry[1];
        palette.rgb[i][2] = entry[0];
    }
    return 1;
}

int load_pal_file(const char* path, Palette& palette) {
    DosFile* f = dos_open(path, "rb");
    if (!f) return 0;
    uint8_t bytes[PAL_FILE_BYTES];
    size_t got = dos_read(bytes, 1, sizeof bytes, f);
    dos_close(f);
    return pal_from_bytes(bytes, got, palette);
}
