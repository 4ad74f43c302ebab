// Reading pictures of any of the three formats, and writing them by extension.
#include "tools/stereo/picture_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/background_tile.h"
#include "pictures/bmp_reader.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "tools/stereo/colour_index.h"
#include "tools/stereo/png_io.h"

namespace {

// A compressed 8192 x 8192 picture fits comfortably; anything larger is not a picture we take.
enum { MAX_FILE_BYTES = 256 << 20 };

// Reads the whole file into bytes. Gives 1, or 0 with a message that already names the path.
int read_file(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
    DosFile* f = dos_open_host(path, "rb");
    if (!f) {
        *error = std::string("cannot open ") + path;
        return 0;
    }
    const long size = dos_file_size(f);
    // Checked before the buffer is sized, so an empty, unmeasurable or oversized file allocates
    // nothing.
    int ok = size > 0 && size <= MAX_FILE_BYTES;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        // A short read counts as a failure, so a partly filled buffer is never reported as good.
        ok = dos_read(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    dos_close(f);
    if (!ok) *error = size == 0 ? std::string(path) + " is empty" : std::string("cannot read ") + path;
    return ok;
}

enum Format { FORMAT_UNKNOWN, FORMAT_GIF, FORMAT_BMP, FORMAT_PNG };

// Goes by the leading bytes, not the file's name. Each length test comes before its comparison, so
// very short input is FORMAT_UNKNOWN instead of being read past its end.
Format format_of(const std::vector<uint8_t>& b) {
    if (b.size() >= 3 && !std::memcmp(b.data(), "GIF", 3)) return FORMAT_GIF;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return FORMAT_BMP;
    if (b.size() >= 8 && !std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8)) return FORMAT_PNG;
    return FORMAT_UNKNOWN;
}

int check_size(int width, int height, std::string* error) {
    if (width > 0 && height > 0 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE) return 1;
    *error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
             "; pictures are 1 x 1 up to 8192 x 8192";
    return 0;
}

// The first image of a GIF, rows into one buffer, with the colour table it was drawn in.
struct GifTarget {
    // Borrowed from the caller, and must stay valid for the whole decode.
    IndexedPicture* out;
    bool too_large = false;
};

// The reader's row callback. It finds its target through sink_target and returns 0 on all paths,
// so a refusal travels back through too_large and not through the return value.
int gif_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    GifTarget& t = *static_cast<GifTarget*>(d->sink_target);
    IndexedPicture& p = *t.out;
    // Empty pixels mean that no row has been accepted yet, so the size, colour count and palette
    // are taken here once. A refused size leaves them empty.
    if (p.pixels.empty()) {
        if (d->width <= 0 || d->height <= 0 || d->width > PICTURE_MAX_SIDE || d->height > PICTURE_MAX_SIDE) {
            t.too_large = true;
            return 0;
        }
        p.width = d->width, p.height = d->height;
        p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
        // A depth of 4 bits gives 16 colours; one outside 1..8 counts as 256.
        p.colours = 1 << (d->bits_per_pixel > 0 && d->bits_per_pixel <= 8 ? d->bits_per_pixel : 8);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) p.palette.rgb[i][c] = d->colour_table[i][c];
    }
    // Later images of another size are not this picture.
    if (d->width != p.width || d->height != p.height || row < 0 || row >= p.height) return 0;
    // Placed by row number, so rows need not arrive from top to bottom.
    std::memcpy(p.pixels.data() + static_cast<size_t>(row) * p.width, pixels, static_cast<size_t>(p.width));
    return 0;
}

int indexed_from_gif(const std::vector<uint8_t>& bytes, IndexedPicture* out, std::string* error) {
    static GifDescriptor d;
    // The descriptor is static and keeps its contents between calls, so it is cleared before the
    // callbacks are set. Calls share it and must not overlap.
    d = GifDescriptor{};
    GifTarget target{out};
    d.line_sink = gif_row;
    d.extension_handler = skip_gif_extension;
    d.sink_target = &target;
    *out = IndexedPicture{};
    const int result = read_gif_memory(bytes.data(), bytes.size(), &d);
    // Tested before the result, because a refused size also leaves the pixels empty and would
    // otherwise be reported as a reading failure. check_size writes the message and returns 0.
    if (target.too_large) return check_size(d.width, d.height, error);
    // A decode that succeeds without delivering a row is still an error.
    if (result != GIF_SUCCESS || out->pixels.empty()) {
        *error = "GIF reading failed with code " + std::to_string(result);
        return 0;
    }
    return 1;
}

int indexed_from_bmp(const std::vector<uint8_t>& bytes, IndexedPicture* out, std::string* error) {
    BmpImage image;
    if (!read_bmp_memory(bytes.data(), bytes.size(), &image)) {
        *error = "not an uncompressed 8-bit or 4-bit BMP";
        return 0;
    }
    // The size is checked before anything is copied, but a failure still goes on to free_bmp
    // below.
    const int ok = check_size(image.width, image.height, error);
    if (ok) {
        out->width = image.width, out->height = image.height;
        // A count of 0 stands for the full table of the bit depth: 16 entries at 4 bits, 256 at 8.
        out->colours = image.colours > 0 ? image.colours : 1 << image.bits;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) out->palette.rgb[i][c] = image.rgb[i][c];
        // Copied out, since the image's own pixels are released just below.
        out->pixels.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height);
    }
    free_bmp(&image);
    return ok;
}

int indexed_from_png(const std::vector<uint8_t>& bytes, IndexedPicture* out, std::string* error) {
    RgbPicture rgb;
    const int result = read_png_rgb(bytes.data(), bytes.size(), &rgb);
    if (result != PNG_OK) {
        *error = std::string("a PNG file that is ") + png_result_text(result);
        // The general wording does not suit a damaged file, so this message replaces it.
        if (result == PNG_BROKEN) *error = "a damaged PNG file";
        return 0;
    }
    out->width = rgb.width, out->height = rgb.height;
    // Sized first, because index_colours writes one index a pixel straight into this buffer.
    out->pixels.resize(static_cast<size_t>(rgb.width) * rgb.height);
    out->colours = index_colours(rgb.rgb.data(), static_cast<long>(out->pixels.size()), out->pixels.data(),
                                 &out->palette);
    return 1;
}

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red gives
// (76245 + 500) / 1000 = 76.
int brightness(const int* rgb) { return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000; }

}  // namespace

bool has_extension(const char* path, const char* extension) {
    const size_t n = std::strlen(path), e = std::strlen(extension);
    // Ignores case, and wants at least one character before the extension: "a.PNG" matches ".png",
    // but a path of just ".png" does not.
    return n > e && !strcasecmp(path + n - e, extension);
}

int indexed_picture_from_bytes(const std::vector<uint8_t>& bytes, IndexedPicture* out, std::string* error) {
    *out = IndexedPicture{};
    switch (format_of(bytes)) {
    case FORMAT_GIF: return indexed_from_gif(bytes, out, error);
    case FORMAT_BMP: return indexed_from_bmp(bytes, out, error);
    case FORMAT_PNG: return indexed_from_png(bytes, out, error);
    default: *error = "not a GIF, BMP or PNG file"; return 0;
    }
}

int depth_picture_from_bytes(const std::vector<uint8_t>& bytes, DepthPicture* out, std::string* error) {
    *out = DepthPicture{};
    // PNG takes its own path so that its grey values are kept as read, up to 16 bits; going
    // through a palette would leave at most 256 levels.
    if (format_of(bytes) == FORMAT_PNG) {
        GreyPicture grey;
        const int result = read_png_grey(bytes.data(), bytes.size(), &grey);
        if (result != PNG_OK) {
            *error = result == PNG_BROKEN ? "a damaged PNG file" : std::string("a PNG file that is ") + png_result_text(result);
            return 0;
        }
        out->width = grey.width, out->height = grey.height;
        out->bits = grey.bits == 16 ? 16 : 8;
        // Moved rather than copied, so grey.values must not be used after this.
        out->depth = std::move(grey.values);
        return 1;
    }
    IndexedPicture picture;
    if (!indexed_picture_from_bytes(bytes, &picture, error)) return 0;
    out->width = picture.width, out->height = picture.height;
    uint16_t level[256];
    // Multiplying by 257 spreads 0..255 over the full 16-bit range: 255 becomes 65535 and 76
    // becomes 19532. Working it out per palette entry leaves one table lookup a pixel.
    for (int i = 0; i < 256; ++i) level[i] = static_cast<uint16_t>(brightness(picture.palette.rgb[i]) * 257);
    out->depth.resize(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) out->depth[i] = level[picture.pixels[i]];
    return 1;
}

int load_depth_picture(const char* path, DepthPicture* out, std::string* error) {
    std::vector<uint8_t> bytes;
    // This message already has the path in it; the decoder's message does not, so the path is
    // added to that one below.
    if (!read_file(path, &bytes, error)) return 0;
    if (depth_picture_from_bytes(bytes, out, error)) return 1;
    *error = std::string(path) + ": " + *error;
    return 0;
}

int load_indexed_picture(const char* path, IndexedPicture* out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, &bytes, error)) return 0;
    if (indexed_picture_from_bytes(bytes, out, error)) return 1;
    *error = std::string(path) + ": " + *error;
    return 0;
}

int save_indexed_picture(const char* path, const IndexedPicture& picture, std::string* error) {
    // The name is checked before the file is opened, because opening with "wb" would create or
    // empty it.
    const bool png = has_extension(path, ".png");
    if (!png && !has_extension(path, ".bmp")) {
        *error = std::string(path) + ": the output's name must end in .bmp or .png";
        return 0;
    }
    DosFile* out = dos_open_host(path, "wb");
    if (!out) {
        *error = std::string("cannot write ") + path;
        return 0;
    }
    int ok = 1;
    if (png) {
        const std::vector<uint8_t> bytes =
            encode_png_indexed(picture.pixels.data(), picture.width, picture.height, picture.palette, picture.colours);
        // An empty result from the encoder counts as a failed write.
        ok = !bytes.empty() && dos_write(bytes.data(), 1, bytes.size(), out) == bytes.size();
    } else {
        // Four bits are used only if the colour count and all the pixels allow it: a single index
        // of 16 or more forces 8 bits, even when colours says 16.
        bool small = picture.colours <= 16;
        for (size_t i = 0; small && i < picture.pixels.size(); ++i) small = picture.pixels[i] < 16;
        ok = write_pixels_bmp_file(out, picture.pixels.data(), picture.width, picture.height, picture.palette,
                                   small ? 4 : 8);
    }
    // The file is closed after a failed write too, and a failing close makes the whole save fail.
    // The &= keeps an earlier failure from being lost.
    ok &= dos_close(out) == 0;
    if (!ok) *error = std::string("cannot write ") + path;
    return ok;
}

namespace {
// Starts from the highest byte, so 28 00 00 00 gives 40. The caller must make sure that at + bytes
// lies within b.
uint32_t little_endian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}
}  // namespace

// The classic loader reads the pixels at a fixed offset, right only for one layout.
int tile16_from_bytes(const std::vector<uint8_t>& bytes, BackgroundTile* tile, std::string* note) {
    // Stays empty on the classic path, whether or not that succeeds; the conversion path below
    // fills it on success as well as on failure, so it does not signal an error by itself.
    note->clear();
    // The 54 bytes cover the header fields read below, the last of which ends at byte 34. Shorter
    // data, or data without the BM mark, is handled as classic.
    const bool bmp = bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M';
    // The pixels must start right after 16 palette entries of 4 bytes, behind a 40-byte info
    // header, with the tile's exact size, 4 bits a pixel and no compression.
    const bool classic = !bmp || (little_endian(bytes, 10, 4) == TILE_BMP_SKIP + 64 && little_endian(bytes, 14, 4) == 40 &&
                         little_endian(bytes, 18, 4) == TILE_WIDTH && little_endian(bytes, 22, 4) == TILE_HEIGHT &&
                         little_endian(bytes, 28, 2) == 4 && little_endian(bytes, 30, 4) == 0);
    if (classic)
        return bytes.size() > TILE_BMP_SKIP &&
               background_tile_from_bytes(bytes.data() + TILE_BMP_SKIP, bytes.size() - TILE_BMP_SKIP, 16, tile);
    BmpImage image;
    if (!read_bmp_memory(bytes.data(), bytes.size(), &image)) {
        *note = "is not a 16-colour \".bmp\" background tile (120 x 50, 4 bits); nothing written";
        return 0;
    }
    // The colours used, in the order of their entries, so a tile of 16 entries keeps its indices.
    int map[256], used = 0;
    // -1 marks an entry no pixel uses. The pixels then set theirs to 0, and the pass after that
    // replaces each 0 with the next free index: entries 2, 5 and 9 become 0, 1 and 2.
    std::fill(map, map + 256, -1);
    for (int i = 0; i < image.width * image.height; ++i) map[image.pixels[i]] = 0;
    for (int c = 0; c < 256; ++c)
        if (map[c] == 0) map[c] = used++;
    char text[200];
    // This must come before the copy, which steps through the source by TILE_WIDTH and needs every
    // new index to fit 0..15.
    if (image.width != TILE_WIDTH || image.height != TILE_HEIGHT || used > 16) {
        std::snprintf(text, sizeof text,
                      "is a %d x %d BMP of %d bits and %s colours; a 16-colour tile is 120 x 50 of at most 16 colours; "
                      "nothing written",
                      image.width, image.height, image.bits, used > 16 ? "more than 16" : std::to_string(used).c_str());
        *note = text;
        // Freed after the message is formatted, since that still reads the image's size and bits.
        free_bmp(&image);
        return 0;
    }
    tile->colours = 16;
    // Entries beyond the colours in use stay black.
    std::memset(&tile->palette, 0, sizeof tile->palette);
    for (int c = 0; c < 256; ++c)
        if (map[c] >= 0)
            for (int k = 0; k < 3; ++k) tile->palette.rgb[map[c]][k] = static_cast<uint8_t>(image.rgb[c][k]);
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) tile->pixels[y][x] = static_cast<uint8_t>(map[image.pixels[y * TILE_WIDTH + x]]);
    std::snprintf(text, sizeof text, "is a BMP of %d bits, not the classic 4-bit layout: its %d colours were converted",
                  image.bits, used);
    *note = text;
    free_bmp(&image);
    return 1;
}
