// The visible page written as a full-colour PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host.h"

// Saves the current framebuffer as an 8-bit RGB PNG and returns 1 on success, 0 on failure. Pixels
// are converted before the file is opened; with a framebuffer width of 0 a black image is written.
int host_write_screenshot(const char* host_path) {
    const Framebuffer& fb = framebuffer();
    const int w = fb.width ? fb.width : 640, h = fb.height ? fb.height : 480;
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 0);
    if (fb.width) framebuffer_to_rgb(fb, rgb.data());
    FILE* f = std::fopen(host_path, "wb");
    if (!f) return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error while writing jumps back here, so one branch frees both structs and closes
    // the file for every failure after the open.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, rgb.data() + size_t(y) * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a failure here also counts as a failed write.
    return std::fclose(f) == 0 ? 1 : 0;
}
