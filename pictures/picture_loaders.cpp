// The picture loaders over the file form of the GIF reader.
#include "pictures/picture_loaders.h"

#include <cstdlib>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "pictures/gif_line_sinks.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "core/run_log.h"

// The Picture holds 640 x 480 pixels: a larger image is refused before any row is decoded.
static int refuse_too_large(GifDescriptor* d) {
    // Either side alone is enough to refuse: 640 x 480 passes, 641 x 10 does not.
    return d->width > PICTURE_WIDTH || d->height > PICTURE_HEIGHT ? GIF_TOO_LARGE : 0;
}

// Sets the hooks of the shared g_gif_file anew for each read, so nothing carries over from the
// last caller's sink. The descriptor keeps the image's height and colours afterwards, and callers
// must take them before the next read.
static int read_into(const char* path, int (*sink)(GifDescriptor*, const uint8_t*, int), uint8_t* pixels) {
    GifDescriptor* d = &g_gif_file;
    d->before_image = refuse_too_large;
    d->after_image = nullptr;
    d->extension_handler = skip_gif_extension;
    d->line_sink = sink;
    d->sink_target = pixels;
    DosFile* file = dos_open(path, "rb");
    // Callers take any non-zero result as failure, a file that did not open included.
    int result = file ? read_gif(file, d) : GIF_NO_FILE;
    if (file) dos_close(file);
    return result;
}

static void copy_colours(const GifDescriptor& d, Palette& palette, int count) {
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) palette.rgb[i][k] = d.colour_table[i][k];
}

enum { REVEAL_NONE = 0, REVEAL_ALL = 1 };

// The whole picture is decoded into a block of its own first, so a failed read returns before the
// Screen or palette is touched.
static int show_picture(const char* path, Palette& palette, int colours, int reveal) {
    // At least what the sink writes, whatever mode the Screen happens to be in.
    long needed = 6 + long(PICTURE_HEIGHT) * (colours == 256 ? PICTURE_WIDTH : PICTURE_ROW_BYTES16);
    long size = gfx_image_size(0, 0, PICTURE_WIDTH - 1, PICTURE_HEIGHT - 1);
    // With 256 colours needed is 6 + 480 * 640 = 307206 bytes, and a smaller answer from the
    // graphics mode is raised to that.
    if (size < needed) size = needed;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    if (!block) {
        log_message("Couldn't open gif buffer.\n");
        return 0;
    }
    // The first 6 bytes are kept for the image header, filled in below once the height is known.
    int result = read_into(path, colours == 256 ? gif_centred_sink : gif_plane_sink, block + 6);
    if (result) {
        std::free(block);
        log_message("GIF reading failed with code %d...\n", result);
        // Which picture: a missing or damaged file on the disc is found from the log alone.
        log_message("  (picture %s)\n", path);
        return 0;
    }
    const GifDescriptor& d = g_gif_file;
    // Low byte first: a width of 640 (0x280) is stored as 0x80, 0x02.
    block[0] = uint8_t(PICTURE_WIDTH & 0xFF);
    block[1] = uint8_t(PICTURE_WIDTH >> 8);
    block[2] = uint8_t(d.height & 0xFF);
    block[3] = uint8_t(d.height >> 8);
    block[4] = block[5] = 0;
    copy_colours(d, palette, colours);
    pick_ui_colours();
    if (colours == 16) force_ui_colours(palette);
    // Black goes in before the pixels, so the new picture never shows in the old colours.
    black_out_palette();
    build_pointer_images();
    gfx_put_image(0, 0, block, GFX_REPLACE);
    std::free(block);
    if (reveal == REVEAL_ALL) upload_palette(colours, palette);
    return 1;
}

int show_gif(const char* path, Palette& palette) { return show_picture(path, palette, 256, REVEAL_ALL); }
int show_gif16(const char* path, Palette& palette) { return show_picture(path, palette, 16, REVEAL_ALL); }
int show_gif16_hidden(const char* path, Palette& palette) { return show_picture(path, palette, 16, REVEAL_NONE); }

// pixels must hold 640 * 480 = 307200 bytes. After a failure it may contain part of the picture,
// while palette is unchanged.
int load_gif_pixels(const char* path, uint8_t* pixels, Palette& palette) {
    int result = read_into(path, gif_centred_sink, pixels);
    if (result) {
        log_message("GIF reading failed with code %d...\n", result);
        return 0;
    }
    copy_colours(g_gif_file, palette, 256);
    return 1;
}
