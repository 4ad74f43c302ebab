// Fuzzing the BMP reader that vantatool and reveal read outside bitmaps with: from memory, from
// a file through the DOS layer (which reads only the bytes the headers can use, and must decide
// as the whole file does), and on through vantatool's pictures (indexed and as depth).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/bmp_reader.h"
#include "platform/dos.h"
#include "tools/stereo/picture_files.h"

namespace {

std::string g_file;  // the host file behind Z:\PICTURE.BMP

bool set_up() {
    if (!g_file.empty()) return true;
    char shm[] = "/dev/shm/vtp-bmp-fuzz-XXXXXX", tmp[] = "/tmp/vtp-bmp-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (!folder) folder = mkdtemp(tmp);
    if (!folder || !dos_map_drive('Z', folder)) return false;
    g_file = std::string(folder) + "/PICTURE.BMP";
    return true;
}

bool same_image(const BmpImage& a, const BmpImage& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits && a.colours == b.colours &&
           std::memcmp(a.rgb, b.rgb, sizeof a.rgb) == 0 &&
           std::memcmp(a.pixels, b.pixels, size_t(a.width) * size_t(a.height)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!set_up()) return 0;
    BmpImage image, from_file;
    const int ok = read_bmp_memory(data, size, &image);
    if (ok) {
        // Every pixel the reader claims is there must be readable; 4 bits hold 0..15.
        for (long i = 0, n = long(image.width) * image.height; i < n; ++i)
            if (image.bits == 4 && image.pixels[i] > 15) abort();
    }
    FILE* f = fopen(g_file.c_str(), "wb");
    if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
    const int file_ok = read_bmp("Z:\\PICTURE.BMP", &from_file);
    // The file reader may leave out bytes past what the headers use, never decide otherwise.
    if (file_ok != ok || (ok && !same_image(image, from_file))) abort();
    free_bmp(&image);
    free_bmp(&from_file);

    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    IndexedPicture picture;
    if (indexed_picture_from_bytes(bytes, &picture, &error) &&
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        abort();
    DepthPicture depth;
    if (depth_picture_from_bytes(bytes, &depth, &error) && depth.depth.size() != size_t(depth.width) * size_t(depth.height))
        abort();
    return 0;
}
