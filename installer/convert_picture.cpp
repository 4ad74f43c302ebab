// The 16-colour installation's pictures: copied into the "16" folder, then dithered in place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/screen.h"
#include "installer/dither_to_palette.h"
#include "installer/install_files.h"
#include "installer/pal_file.h"
#include "installer/run_installation.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

#if VTP_DITHER_THREADS
#include <atomic>
#include <thread>
#endif

namespace {

enum { RASTER_WIDTH = 640, RASTER_HEIGHT = 480 };

struct RasterTarget {
    uint8_t* raster;
    bool too_large;
};

// Line y at y x width; a picture that does not fit the 640 x 480 raster is marked, never written.
int raster_sink(GifDescriptor* d, const uint8_t* pixels, int row) {
    RasterTarget* t = static_cast<RasterTarget*>(d->sink_target);
    if (d->width > RASTER_WIDTH || long(d->width) * d->height > long(RASTER_WIDTH) * RASTER_HEIGHT) {
        t->too_large = true;
        return 0;
    }
    if (row < 0 || row >= d->height) return 0;
    std::memcpy(t->raster + long(row) * d->width, pixels, size_t(d->width));
    if (row % 10 == 0 || row == d->height - 1) show_file_progress(row * 100 / d->height);
    return 0;
}

void show_message(const char* format, const char* path) {
    char text[INSTALL_NAME_MAX + 32];
    std::snprintf(text, sizeof text, format, path);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    show_install_message(text);
    clear_file_progress();
}

uint8_t* read_whole(const char* path, size_t* size) {
    DosFile* f = dos_open(path, "rb");
    if (!f) return nullptr;
    long length = dos_file_size(f);
    uint8_t* data = length > 0 ? static_cast<uint8_t*>(std::malloc(size_t(length))) : nullptr;
    *size = data ? dos_read(data, 1, size_t(length), f) : 0;
    dos_close(f);
    return data;
}

// The conversion with the GIF encoded on a thread of its own as the rows come, into memory
// (the file is the calling thread's), and the results of both. 0 when no thread could be had,
// and nothing was done.
int encode_while_converting(GifEncoder* encoder, uint8_t* raster, const Palette& source, const Palette& written,
                            int width, int height, int* dithered, int* encoded) {
#if VTP_DITHER_THREADS
    std::atomic<int> rows_done{0};
    encoder->to_memory = true;
    encoder->rows_ready = &rows_done;
    encoder->below_16 = true;
    std::thread encoding;
    try {
        encoding = std::thread([=] { *encoded = write_gif_file(encoder, raster, written, width, height, nullptr); });
    } catch (...) {
        encoder->to_memory = false;
        encoder->rows_ready = nullptr;
        return 0;
    }
    *dithered = dither_to_palette_on(raster, width, height, source, g_palette, show_file_progress, 0, &rows_done);
    if (!*dithered) rows_done.store(height, std::memory_order_release);  // the encoder finishes on what is there
    encoding.join();
    return 1;
#else
    (void)encoder, (void)raster, (void)source, (void)written, (void)width, (void)height, (void)dithered, (void)encoded;
    return 0;
#endif
}

}  // namespace

int convert_picture(const char* picture_path, const char* pal_path) {
    if (!load_pal_file(pal_path, g_palette)) return 0;
    size_t size = 0;
    uint8_t* data = read_whole(picture_path, &size);
    uint8_t* raster = data ? static_cast<uint8_t*>(std::calloc(RASTER_WIDTH * RASTER_HEIGHT, 1)) : nullptr;
    if (!raster) {
        std::free(data);
        return 0;
    }
    show_message("Reading '%s'...", picture_path);
    RasterTarget target{raster, false};
    GifDescriptor* d = &g_gif_memory;
    std::memset(d->colour_table, 0, sizeof d->colour_table);  // entries a short table leaves out are black
    d->extension_handler = skip_gif_extension;
    d->line_sink = raster_sink;
    d->sink_target = &target;
    int result = read_gif_memory(data, size, d);
    std::free(data);
    const int width = d->width, height = d->height;
    // A GIF with no image leaves its screen's size, which no row was checked against.
    if (result != GIF_SUCCESS || target.too_large || width < 1 || height < 1 || width > RASTER_WIDTH ||
        long(width) * height > long(RASTER_WIDTH) * RASTER_HEIGHT) {
        std::free(raster);
        return 0;
    }
    Palette source;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) source.rgb[i][c] = d->colour_table[i][c];

    show_message("Converting '%s'...", picture_path);
    Palette written = g_palette;
    for (int i = 16; i < 256; ++i) written.rgb[i][0] = written.rgb[i][1] = written.rgb[i][2] = 0;
    GifEncoder* encoder = new (std::nothrow) GifEncoder();
    int ok = 0, dithered = 0, encoded = 0;
    if (encoder && encode_while_converting(encoder, raster, source, written, width, height, &dithered, &encoded)) {
        if (!dithered) {
            std::free(encoder->memory);
            delete encoder;
            std::free(raster);
            return 0;
        }
        show_message("Storing '%s'...", picture_path);
        DosFile* out = dos_open(picture_path, "wb");
        if (out) {
            // The progress the encoder gives as it writes, given as the bytes go out.
            for (int row = 0; row < height; ++row)
                if (row % 10 == 0 || row == height - 1) show_file_progress(row * 100 / height);
            ok = encoded && dos_write(encoder->memory, 1, encoder->memory_size, out) == encoder->memory_size;
            if (dos_close(out) != 0) ok = 0;
        }
        std::free(encoder->memory);
    } else {
        if (!dither_to_palette(raster, width, height, source, g_palette, show_file_progress)) {
            delete encoder;
            std::free(raster);
            return 0;
        }
        show_message("Storing '%s'...", picture_path);
        DosFile* out = encoder ? dos_open(picture_path, "wb") : nullptr;
        if (out) {
            encoder->progress = show_file_progress;
            // A picture that cannot be written whole fails its entry instead of passing as installed.
            ok = write_gif_file(encoder, raster, written, width, height, out);
            if (dos_close(out) != 0) ok = 0;
        }
    }
    delete encoder;
    std::free(raster);
    if (ok) show_install_message(" ");
    return ok;
}

int copy_and_convert(const char* path, const char* folder, const char* file_name, const char* folder16) {
    (void)folder;
    char from[INSTALL_NAME_MAX], copy[INSTALL_NAME_MAX], pal[INSTALL_NAME_MAX];
    if (std::snprintf(from, sizeof from, "%s%s", g_install_paths.source_base, path) >= int(sizeof from) ||
        std::snprintf(copy, sizeof copy, "%s%s\\%s", g_install_paths.dest_base, folder16, file_name) >=
            int(sizeof copy))
        return 0;
    start_file_operation("Copying '%s'...", path);
    if (!copy_file_pieces(from, copy)) return 0;
    const size_t length = std::strlen(copy);
    if (length < 4) return 0;
    std::snprintf(pal, sizeof pal, "%.*s.pal", int(length - 4), copy);
    return convert_picture(copy, pal);
}
