// Fuzzing the media's checksum list: lines of any shape, looked up by names on the list and off it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/media_sums.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Names that the seeds hold, one taken from the input itself, and one that is nowhere.
    std::string own;
    for (size_t i = 0; i < size && i < 64 && data[i] != '\n'; ++i)
        if (i > 9) own += char(data[i]);
    for (const char* path : {"anims\\strmil.~ni", "vantapol.exe", own.c_str(), "", "missing.txt"}) {
        uint32_t crc = 0;
        long size_listed = 0;
        if (media_sums_find(data, size, path, &crc, &size_listed) == 1 && size_listed < 0) std::abort();
    }
    if (media_crc32(0, data, size) != media_crc32(media_crc32(0, data, size / 2), data + size / 2, size - size / 2))
        std::abort();
    return 0;
}
