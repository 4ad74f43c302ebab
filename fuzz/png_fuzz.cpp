// Fuzzing vantatool's picture readers: PNG as grey and as colours, and the format dispatch
// that also hands GIF and BMP files on to their readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/stereo/picture_files.h"
#include "tools/stereo/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned sum = 0;
    GreyPicture grey;
    if (read_png_grey(data, size, &grey) == PNG_OK) {
        if (grey.values.size() != size_t(grey.width) * size_t(grey.height)) __builtin_trap();
        for (uint16_t v : grey.values) sum += v;
    }
    RgbPicture rgb;
    if (read_png_rgb(data, size, &rgb) == PNG_OK) {
        if (rgb.rgb.size() != size_t(rgb.width) * size_t(rgb.height) * 3) __builtin_trap();
        for (uint8_t v : rgb.rgb) sum += v;
    }
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    IndexedPicture picture;
    if (indexed_picture_from_bytes(bytes, &picture, &error)) {
        if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) __builtin_trap();
        for (uint8_t v : picture.pixels) sum += v;
    }
    DepthPicture depth;
    if (depth_picture_from_bytes(bytes, &depth, &error))
        for (uint16_t v : depth.depth) sum += v;
    if (sum == 0xFFFFFFFFu) __builtin_trap();
    return 0;
}
