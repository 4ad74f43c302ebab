// PNG reading and writing through libpng, over bytes in memory.
#include "tools/stereo/png_io.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size, position;
};

// The position never exceeds the size, so the subtraction cannot wrap, where position + count
// might. With too few bytes left png_error does not return: it ends in the setjmp of decode.
void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > r->size - r->position) png_error(png, "cut short");
    std::memcpy(out, r->data + r->position, count);
    r->position += count;
}

void quiet_warning(png_structp, png_const_charp) {}
// libpng requires that an error handler does not return; this one jumps back to the setjmp and
// prints nothing.
void jump_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool little_endian() {
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

enum Want { WANT_GREY16, WANT_RGB8 };

// The decoder proper: rows as 16-bit grey or 8-bit RGB into *pixels, which the caller owns.
// No C++ object is made between setjmp and the end, so an error's jump skips no destructor.
int decode(const uint8_t* data, size_t size, Want want, int* width, int* height, int* bits,
           std::vector<uint8_t>* pixels, std::vector<png_bytep>* rows) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8)) return PNG_NOT_PNG;
    MemoryReader reader{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_on_error, quiet_warning);
    if (!png) return PNG_TOO_LARGE;
    png_infop info = png_create_info_struct(png);
    // It is changed after setjmp and read after a jump, so without volatile its value would be
    // indeterminate. Each stage below first sets the code that a failure in it should return.
    volatile int result = PNG_BROKEN;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PNG_TOO_LARGE;
    }
    // Control comes back here with a nonzero value when a libpng call below fails, and both
    // structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    png_set_read_fn(png, &reader, read_bytes);
    png_set_user_limits(png, PNG_MAX_SIDE, PNG_MAX_SIDE);
    png_set_chunk_malloc_max(png, 16u << 20);
    // A side over the limit is refused by libpng itself; say which refusal it was.
    result = PNG_TOO_LARGE;
    {
        png_uint_32 w = 0, h = 0;
        // After the 8-byte signature and a 4-byte length the chunk's type is at 12, its width at
        // 16 and its height at 20, so 24 bytes suffice. If IHDR is not there, both sides stay 0
        // and png_read_info judges the file. A width of 9000 leaves with PNG_TOO_LARGE.
        if (size >= 24 && !std::memcmp(data + 12, "IHDR", 4)) {
            w = png_get_uint_32(data + 16);
            h = png_get_uint_32(data + 20);
        }
        if (w > PNG_MAX_SIDE || h > PNG_MAX_SIDE) png_error(png, "too large");
    }
    result = PNG_BROKEN;
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    *bits = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && *bits < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Transparency becomes an alpha channel, which the next call strips, so the rows carry no
    // extra channel.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_alpha(png);
    // The type is still the file's own; a palette type includes the colour bit, so palette
    // pictures count as colour.
    const bool colour = type & PNG_COLOR_MASK_COLOR;
    if (want == WANT_GREY16) {
        // The 1 converts coloured pixels without a warning or error, and the negative weights
        // select libpng's defaults.
        if (colour) png_set_rgb_to_gray_fixed(png, 1, -1, -1);
        // An 8-bit level is widened to the full range, 255 becoming 65535.
        png_set_expand_16(png);
        if (little_endian()) png_set_swap(png);  // the host's own byte order, copied into uint16_t
    } else {
        png_set_strip_16(png);
        if (!colour) png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // This must follow the requests above, so that png_get_rowbytes gives the size of a converted
    // row and not of a stored one.
    png_read_update_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    const size_t expected = static_cast<size_t>(*width) * (want == WANT_GREY16 ? 2 : 3);
    // A row of 100 pixels must take 200 bytes as grey or 300 as RGB. Callers rely on rows without
    // padding, so another layout is refused before the buffer is sized.
    if (*width <= 0 || *height <= 0 || row_bytes != expected) png_error(png, "unexpected layout");
    result = PNG_TOO_LARGE;
    pixels->resize(row_bytes * static_cast<size_t>(*height));  // std::bad_alloc is not caught: sides are bounded
    rows->resize(static_cast<size_t>(*height));
    // The row pointers are taken only after the buffer has its final size, since resizing may move
    // it.
    for (int y = 0; y < *height; ++y) (*rows)[static_cast<size_t>(y)] = pixels->data() + row_bytes * y;
    result = PNG_BROKEN;
    png_read_image(png, rows->data());
    // Reading on to the end makes a file that is cut short after its pixels PNG_BROKEN as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return PNG_OK;
}

struct MemoryWriter {
    std::vector<uint8_t>* bytes;
};

void write_bytes(png_structp png, png_bytep data, png_size_t count) {
    std::vector<uint8_t>* out = static_cast<MemoryWriter*>(png_get_io_ptr(png))->bytes;
    out->insert(out->end(), data, data + count);
}
// Given a null flush function, libpng would install its own, which treats the io pointer as a
// FILE.
void flush_nothing(png_structp) {}

struct EncodeJob {
    const uint8_t* pixels;
    int width, height, type, bits;
    size_t row_bytes;
    const png_color* entries;  // nullptr unless indexed
    int count;
    std::vector<uint8_t>* bytes;
};

// libpng's part; it changes no local after setjmp, so an error's jump loses nothing.
int run_encode(const EncodeJob* job) {
    MemoryWriter writer{job->bytes};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_on_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp is reached only when both structs exist. A failed creation and a later error share
    // this cleanup, which accepts null structs.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, &writer, write_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job->width), static_cast<png_uint_32>(job->height), job->bits,
                 job->type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job->entries) png_set_PLTE(png, info, job->entries, job->count);
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first; the swap has to be set before the first row is
    // written.
    if (job->bits == 16 && little_endian()) png_set_swap(png);
    for (int y = 0; y < job->height; ++y) png_write_row(png, job->pixels + job->row_bytes * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// Writes rows of the given layout; palette only for indexed pictures.
std::vector<uint8_t> encode(const uint8_t* pixels, int width, int height, int type, int bits, size_t row_bytes,
                            const Palette* palette, int colours) {
    std::vector<uint8_t> bytes;
    if (!pixels || width <= 0 || height <= 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE) return bytes;
    std::vector<png_color> entries(256);
    // A palette needs 1 to 256 entries, so 0 becomes 1 and 300 becomes 256; without a palette the
    // count is 0 and the loop copies nothing.
    const int count = palette ? std::min(std::max(colours, 1), 256) : 0;
    for (int i = 0; i < count; ++i)
        entries[i] = png_color{static_cast<png_byte>(palette->rgb[i][0]), static_cast<png_byte>(palette->rgb[i][1]),
                               static_cast<png_byte>(palette->rgb[i][2])};
    // The entries and bytes belong to this function, not to run_encode, so a jump inside
    // run_encode skips neither destructor.
    const EncodeJob job{pixels, width, height, type, bits, row_bytes, palette ? entries.data() : nullptr, count, &bytes};
    // An error part way leaves the beginning of a file behind; callers recognise failure only by
    // an empty result.
    if (!run_encode(&job)) bytes.clear();
    return bytes;
}

}  // namespace

const char* png_result_text(int result) {
    switch (result) {
    case PNG_OK: return "read";
    case PNG_NOT_PNG: return "not a PNG file";
    case PNG_TOO_LARGE: return "larger than 8192 x 8192";
    default: return "a damaged PNG file";
    }
}

int read_png_grey(const uint8_t* data, size_t size, GreyPicture* out) {
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int width = 0, height = 0, bits = 0;
    const int result = decode(data, size, WANT_GREY16, &width, &height, &bits, &pixels, &rows);
    if (result != PNG_OK) return result;
    out->width = width;
    out->height = height;
    out->bits = bits;
    out->values.resize(static_cast<size_t>(width) * height);
    // decode has put the samples in the host's byte order and checked for two bytes a pixel, so
    // the buffer is copied in one piece.
    std::memcpy(out->values.data(), pixels.data(), out->values.size() * 2);
    return PNG_OK;
}

int read_png_rgb(const uint8_t* data, size_t size, RgbPicture* out) {
    std::vector<png_bytep> rows;
    int width = 0, height = 0, bits = 0;
    const int result = decode(data, size, WANT_RGB8, &width, &height, &bits, &out->rgb, &rows);
    if (result != PNG_OK) {
        // Decoding goes straight into out->rgb, so a failure can leave part of a picture there.
        out->rgb.clear();
        return result;
    }
    out->width = width;
    out->height = height;
    return PNG_OK;
}

std::vector<uint8_t> encode_png_indexed(const uint8_t* pixels, int width, int height, const Palette& palette,
                                        int colours) {
    // Each index takes a whole byte, even with 2 colours, so the caller's pixels serve as rows
    // unchanged.
    return encode(pixels, width, height, PNG_COLOR_TYPE_PALETTE, 8, static_cast<size_t>(width), &palette, colours);
}

std::vector<uint8_t> encode_png_grey16(const uint16_t* values, int width, int height) {
    return encode(reinterpret_cast<const uint8_t*>(values), width, height, PNG_COLOR_TYPE_GRAY, 16,
                  static_cast<size_t>(width) * 2, nullptr, 0);
}
