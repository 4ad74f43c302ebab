// Fuzzing the GIF reader: the in-memory form on exactly the input's bytes, and the file form
// over the same bytes in a memory-backed file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pictures/gif_reader.h"
#include "platform/dos.h"

namespace {

uint8_t g_picture[4096];
long g_rows = 0;

int touch_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    // Reads every byte the reader hands over, so a short row shows under AddressSanitizer.
    unsigned sum = unsigned(row);
    for (int i = 0; i < d->width; ++i) sum += pixels[i];
    g_picture[sum & 4095] ^= 1;
    ++g_rows;
    return 0;
}

int memory_file() {
    static int fd = -1;
    if (fd < 0) fd = memfd_create("gif_fuzz", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The memory form's bound must hold on the exact allocation.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    for (size_t i = 0; i < size; ++i) copy[i] = data[i];
    GifDescriptor* m = &g_gif_memory;
    m->line_sink = touch_row;
    m->extension_handler = skip_gif_extension;
    int memory_result = read_gif_memory(copy, size, m);
    std::free(copy);
    if (memory_result < 0 || memory_result > 7 || memory_result == 2 || memory_result == 6) std::abort();
    int w = 0, h = 0;
    gif_size_in_memory(data, size, &w, &h);

    int fd = memory_file();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    DosFile* f = dos_open_host(path.c_str(), "rb");
    if (!f) return 0;
    GifDescriptor* d = &g_gif_file;
    d->before_image = nullptr;
    d->after_image = nullptr;
    d->line_sink = touch_row;
    d->extension_handler = skip_gif_extension;
    int file_result = read_gif(f, d);
    dos_close(f);
    if (file_result < 0 || file_result > 7) std::abort();
    return 0;
}
