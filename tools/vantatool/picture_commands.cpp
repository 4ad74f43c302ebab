// gif2bmp, bmp2gif, gifinfo.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/screen.h"
#include "pictures/bmp_reader.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "tools/vantatool/commands.h"

namespace {

// Converts between GIF and 8-bit BMP and prints the facts of a GIF. decode_file points g_target at
// the caller's picture, hangs the callbacks on the shared g_gif_file and runs the reader;
// start_image then sizes the picture and store_row fills it. The callbacks find the picture only
// through g_target, so decodes cannot overlap. Colours and dimensions stay behind in g_gif_file,
// where the commands pick them up after decoding.
enum { MAX_GIF_SIDE = 4096 };

// The picture a GIF delivers: each image from row 0 over the one before, as the reader works.
struct DecodedPicture {
    // One byte per pixel, rows joined without padding. The struct has no destructor: whoever calls
    // decode_file frees this, after a failed decode too.
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int images = 0;
};

DecodedPicture* g_target = nullptr;

int start_image(GifDescriptor* d) {
    DecodedPicture& p = *g_target;
    // Counted before the checks, so an image refused for its size or for lack of memory is still
    // included.
    ++p.images;
    if (d->width > MAX_GIF_SIDE || d->height > MAX_GIF_SIDE) return GIF_TOO_LARGE;
    // An image of the same size keeps the buffer, and rows it does not deliver go on showing the
    // image before. Another size starts again from zeroed pixels.
    if (d->width != p.width || d->height != p.height) {
        std::free(p.pixels);
        // The extra byte keeps the request above zero when a side is 0, since calloc may answer a
        // request for nothing with null, which would pass for lack of memory. The largest request
        // is 4096 * 4096 + 1 = 16777217 bytes.
        p.pixels = static_cast<uint8_t*>(std::calloc(size_t(d->width) * size_t(d->height) + 1, 1));
        if (!p.pixels) return GIF_NO_MEMORY;
        p.width = d->width;
        p.height = d->height;
    }
    return 0;
}

int store_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    DecodedPicture& p = *g_target;
    // The copy below takes p.width bytes into row number row, so both must fit the buffer. A row
    // that does not fit is dropped without an error.
    if (row < 0 || row >= p.height || d->width != p.width) return 0;
    std::memcpy(p.pixels + size_t(row) * size_t(p.width), pixels, size_t(p.width));
    return 0;
}

int decode_file(const char* path, DecodedPicture* picture) {
    DosFile* file = dos_open_host(path, "rb");
    if (!file) return GIF_NO_FILE;
    g_target = picture;
    GifDescriptor* d = &g_gif_file;
    d->before_image = start_image;
    d->after_image = nullptr;
    d->extension_handler = skip_gif_extension;
    d->line_sink = store_row;
    int result = read_gif(file, d);
    dos_close(file);
    g_target = nullptr;
    return result;
}

int run_gif2bmp(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantatool gif2bmp IN.gif OUT.bmp\n");
        return 2;
    }
    DecodedPicture picture;
    int result = decode_file(argv[1], &picture);
    // Without an image start_image has not run and pixels is still null, so there is nothing to
    // hand to the BMP writer.
    if (result == 0 && !picture.images) result = GIF_NO_FILE;  // nothing to convert
    if (result) {
        std::fprintf(stderr, "gif2bmp: GIF reading failed with code %d\n", result);
        std::free(picture.pixels);
        return 1;
    }
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) palette.rgb[i][k] = g_gif_file.colour_table[i][k];
    DosFile* out = dos_open_host(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "gif2bmp: cannot create %s\n", argv[2]);
        std::free(picture.pixels);
        return 1;
    }
    const int written = write_pixels_bmp_file(out, picture.pixels, picture.width, picture.height, palette, 8);
    // Closed before the results are judged, so a failed write still closes the file and a failed
    // close is reported as a write error.
    int closed = dos_close(out);
    std::free(picture.pixels);
    if (closed != 0 || !written) {
        std::fprintf(stderr, "gif2bmp: error writing %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int run_bmp2gif(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantatool bmp2gif IN.bmp OUT.gif\n");
        return 2;
    }
    BmpImage image;
    DosFile* in = dos_open_host(argv[1], "rb");
    // A failed open skips the read and ends in the same message as a file of the wrong kind.
    int ok = in && read_bmp_file(in, &image);
    if (in) dos_close(in);
    if (!ok || image.bits != 8) {
        std::fprintf(stderr, "bmp2gif: %s is not an uncompressed 8-bit BMP\n", argv[1]);
        free_bmp(&image);
        return 1;
    }
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) palette.rgb[i][k] = image.rgb[i][k];
    DosFile* out = dos_open_host(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "bmp2gif: cannot create %s\n", argv[2]);
        free_bmp(&image);
        return 1;
    }
    // Static storage keeps the encoder off the stack; successive calls would share it.
    static GifEncoder encoder;
    int written = write_gif_file(&encoder, image.pixels, palette, image.width, image.height, out);
    if (dos_close(out) != 0) written = 0;
    free_bmp(&image);
    if (!written) {
        std::fprintf(stderr, "bmp2gif: error writing %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int run_gifinfo(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantatool gifinfo IN.gif\n");
        return 2;
    }
    DecodedPicture picture;
    int result = decode_file(argv[1], &picture);
    std::free(picture.pixels);
    // When the file cannot be opened, decode_file returns before it touches g_gif_file, so only
    // the code is printed. Other failures still print the dimensions held there along with the
    // code, and exit with 1.
    if (result == GIF_NO_FILE && !picture.images) {
        std::printf("result %d\n", result);
        return 1;
    }
    std::printf("width %d\nheight %d\nimages %d\nresult %d\n", g_gif_file.width, g_gif_file.height, picture.images,
                result);
    return result ? 1 : 0;
}

}  // namespace

const VantatoolCommand kPictureCommands[] = {
    {"gif2bmp", "IN.gif OUT.bmp", "decode a GIF (up to 4096 x 4096) into an 8-bit BMP with its colours", run_gif2bmp},
    {"bmp2gif", "IN.bmp OUT.gif", "write an uncompressed 8-bit BMP as a GIF87a file", run_bmp2gif},
    {"gifinfo", "IN.gif", "print a GIF's width, height, image count and the reader's result code", run_gifinfo},
    {nullptr, nullptr, nullptr, nullptr}};
