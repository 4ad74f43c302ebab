// PNG writing through libpng.
#include "kit/preview.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/disc.h"

// Turns images into 8-bit RGB PNG files through libpng, one row at a time. Indexed pixels are
// first looked up in their palette to make an Image, so both kinds share one writer. The preview
// functions sit on top and write only when previews_wanted says so.
int write_png(const std::string& path, const Image& image) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the calls below by jumping back here with a non-zero result,
    // which leads into the same cleanup. The null tests come first because png_jmpbuf needs a
    // valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)image.width * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.at(x, y);
            // Rounds before clamping, so 254.6 gives 255, 300 gives 255 and -3 gives 0 instead of
            // wrapping in the byte.
            row[x * 3] = (uint8_t)std::clamp(std::lround(p.r), 0L, 255L);
            row[x * 3 + 1] = (uint8_t)std::clamp(std::lround(p.g), 0L, 255L);
            row[x * 3 + 2] = (uint8_t)std::clamp(std::lround(p.b), 0L, 255L);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return 1;
}

Image indexed_to_image(const uint8_t* pixels, int width, int height, const Palette& palette) {
    Image img(width, height);
    for (int i = 0; i < width * height; ++i) {
        // Pixels are packed rows without padding, and each value must have an entry in the
        // palette.
        const int* c = palette.rgb[pixels[i]];
        img.px[i] = Rgb{(float)c[0], (float)c[1], (float)c[2]};
    }
    return img;
}

int write_png_indexed(const std::string& path, const uint8_t* pixels, int width, int height, const Palette& palette) {
    return write_png(path, indexed_to_image(pixels, width, height, palette));
}

void preview(const std::string& name, const Image& image) {
    if (previews_wanted()) write_png(preview_path(name), image);
}

// Tests before converting, so no Image is built when previews are off.
void preview_indexed(const std::string& name, const uint8_t* pixels, int width, int height, const Palette& palette) {
    if (previews_wanted()) write_png_indexed(preview_path(name), pixels, width, height, palette);
}
