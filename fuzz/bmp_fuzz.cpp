// Fuzzing the BMP reader that vantatool and reveal read outside bitmaps with.
#include <cstddef>
#include <cstdint>

#include "pictures/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BmpImage image;
    if (read_bmp_memory(data, size, &image)) {
        // Every pixel the reader claims is there must be readable.
        unsigned sum = 0;
        for (long i = 0, n = long(image.width) * image.height; i < n; ++i) sum += image.pixels[i];
        if (sum == 0xFFFFFFFFu) __builtin_trap();
        free_bmp(&image);
    }
    return 0;
}
