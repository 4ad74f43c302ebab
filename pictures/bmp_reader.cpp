// The BMP reader; every field is checked against the bytes that are there.
#include "pictures/bmp_reader.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"

// Decodes an uncompressed BMP into one index byte a pixel, top row first. A path is opened and
// handed to read_bmp_file, which reads only the front part the headers call for and gives it to
// read_bmp_memory, where the full checking is done. The pixels are allocated with malloc, belong
// to the caller's BmpImage and are released with free_bmp.
static uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
static int get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

int read_bmp_memory(const uint8_t* data, size_t size, BmpImage* image) {
    // Frees what the image held, so pixels must be null or come from an earlier read; an
    // uninitialised image must not be passed in.
    free_bmp(image);
    *image = BmpImage();
    // 54 is the 14-byte file header plus the 40-byte information header, so the fixed reads below
    // stay inside the data.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return 0;
    uint32_t pixel_offset = get32(data + 10);
    uint32_t info_size = get32(data + 14);
    if (info_size < 40 || info_size > size - 14) return 0;
    int32_t width = int32_t(get32(data + 18));
    int32_t raw_height = int32_t(get32(data + 22));
    int planes = get16(data + 26);
    int bits = get16(data + 28);
    uint32_t compression = get32(data + 30);
    uint32_t colours_used = get32(data + 46);
    if (planes != 1 || (bits != 8 && bits != 4) || compression != 0) return 0;
    bool top_down = raw_height < 0;
    // Has to come before the negation, which would overflow for this one value.
    if (raw_height == INT32_MIN) return 0;
    int32_t height = top_down ? -raw_height : raw_height;
    if (width <= 0 || height <= 0 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) return 0;

    uint32_t max_colours = 1u << bits;
    // 0 stands for a full table, and a count too large for the depth is cut: 200 at 4 bits becomes
    // 16.
    uint32_t colours = colours_used == 0 || colours_used > max_colours ? max_colours : colours_used;
    size_t table_at = 14 + size_t(info_size);
    if (table_at > size) return 0;
    size_t table_room = (size - table_at) / 4;
    if (colours > table_room) return 0;
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = data + table_at + i * 4;
        // The file stores blue, green, red and an unused byte.
        image->rgb[i][0] = e[2];
        image->rgb[i][1] = e[1];
        image->rgb[i][2] = e[0];
    }

    // Rows fill whole 32-bit words: 5 pixels at 4 bits are 20 bits and take 4 bytes.
    size_t stride = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    // The offset is tested first, so the subtraction cannot wrap round.
    if (pixel_offset > size || stride * size_t(height) > size - pixel_offset) return 0;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(height)));
    if (!pixels) return 0;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = data + pixel_offset + stride * size_t(r);
        int32_t y = top_down ? r : height - 1 - r;
        uint8_t* dst = pixels + size_t(y) * size_t(width);
        if (bits == 8) {
            std::memcpy(dst, src, size_t(width));
        } else {
            // The left pixel of a pair is in the high four bits; with an odd width the last low
            // half is skipped.
            for (int32_t x = 0; x < width; ++x) dst[x] = (x & 1) ? src[x / 2] & 15 : src[x / 2] >> 4;
        }
    }
    image->width = width;
    image->height = height;
    image->bits = bits;
    image->colours = int(colours);
    image->pixels = pixels;
    return 1;
}

int read_bmp_file(DosFile* file, BmpImage* image) {
    if (!file) return 0;
    long file_size = dos_file_size(file);
    uint8_t head[54];
    if (file_size < 54 || dos_seek(file, 0, SEEK_SET) != 0 || dos_read(head, 1, 54, file) != 54 ||
        dos_seek(file, 0, SEEK_SET) != 0)
        return 0;
    // Only the bytes the headers can use are read: the colour table after the information header
    // and the rows from the pixel offset, so a huge file cannot take memory it does not need.
    uint64_t width = uint32_t(std::abs(int64_t(int32_t(get32(head + 18)))));
    uint64_t height = uint32_t(std::abs(int64_t(int32_t(get32(head + 22)))));
    if (width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) return 0;
    uint64_t stride = ((width * uint64_t(get16(head + 28)) + 31) / 32) * 4;
    uint64_t table_end = 14 + uint64_t(get32(head + 14)) + 256 * 4;
    uint64_t rows_end = uint64_t(get32(head + 10)) + stride * height;
    uint64_t need = table_end > rows_end ? table_end : rows_end;
    // For 640 x 480 at 8 bits with the rows right after the table, need is 1078 + 307200 = 308278.
    // A shorter file is read whole, and read_bmp_memory refuses it if rows are missing.
    long size = need < uint64_t(file_size) ? long(need) : file_size;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!data) return 0;
    int ok = dos_read(data, 1, size_t(size), file) == size_t(size) && read_bmp_memory(data, size_t(size), image);
    std::free(data);
    return ok;
}

int read_bmp(const char* path, BmpImage* image) {
    DosFile* file = dos_open(path, "rb");
    if (!file) return 0;
    int ok = read_bmp_file(file, image);
    dos_close(file);
    return ok;
}

// Clears the pointer, so a second call does no harm; the sizes and colours stay as they were.
void free_bmp(BmpImage* image) {
    std::free(image->pixels);
    image->pixels = nullptr;
}
