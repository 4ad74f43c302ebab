// Fuzzing the installer's ".pal" palettes.
#include <cstddef>
#include <cstdint>

#include "display/screen.h"
#include "installer/pal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Palette palette;
    pal_from_bytes(data, size, palette);
    return 0;
}
