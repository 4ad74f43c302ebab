// The GIF encoder: header, colour table, one image of LZW codes in sub-blocks, trailer.
#include "pictures/gif_writer.h"

#include <cstring>

#include "display/screen.h"
#include "platform/dos.h"
#include "shell/run_log.h"

static void write_bytes(GifEncoder* e, const void* bytes, size_t count) {
    if (dos_write(bytes, 1, count, e->file) < count) e->write_failed = true;
}

static void start_table(GifEncoder* e) {
    e->code_size = 9;
    e->clear_code = 256;
    e->end_code = 257;
    e->next_code = 258;
    e->code_limit = 512;
    std::memset(e->slots, 0, sizeof e->slots);
}

// Writes whole pending bytes as one sub-block once 254 or more wait, keeping the partial byte.
static void flush_block(GifEncoder* e) {
    int whole = e->bit_count >> 3;  // 254 or 255
    uint8_t length = uint8_t(whole);
    write_bytes(e, &length, 1);
    write_bytes(e, e->block, size_t(whole));
    uint8_t partial = e->block[whole];
    std::memset(e->block, 0, sizeof e->block);
    e->block[0] = partial;
    e->bit_count &= 7;
}

static inline void put_code(GifEncoder* e, unsigned code) {
    if (e->bit_count >= 254 * 8) flush_block(e);
    uint8_t* at = e->block + (e->bit_count >> 3);
    uint32_t word;
    std::memcpy(&word, at, 4);
    word |= uint32_t(code) << (e->bit_count & 7);
    std::memcpy(at, &word, 4);
    e->bit_count += e->code_size;
}

static inline unsigned slot_of(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - 13); }

static void encode_image(GifEncoder* e) {
    const uint8_t code_size_byte = 8;
    write_bytes(e, &code_size_byte, 1);
    e->bit_count = 0;
    std::memset(e->block, 0, sizeof e->block);
    start_table(e);
    put_code(e, unsigned(e->clear_code));

    const long count = long(e->width) * e->height;
    if (count > 0) {
        uint32_t* const slots = e->slots;
        unsigned prefix = e->pixels[0];
        for (int row = 0; row < e->height; ++row) {
            if (e->progress && (row % 10 == 0 || row == e->height - 1)) e->progress(row * 100 / e->height);
            const uint8_t* q = e->pixels + long(row) * e->width;
            const uint8_t* row_end = q + e->width;
            if (row == 0) ++q;
            for (; q < row_end; ++q) {
                unsigned pixel = *q;
                uint32_t key = (prefix << 8) | pixel;
                unsigned h = slot_of(key);
                uint32_t slot;
                while ((slot = slots[h]) != 0 && (slot >> 12) != key) h = (h + 1) & (GIF_HASH_SLOTS - 1);
                if (slot) {
                    prefix = slot & 0xFFF;
                    continue;
                }
                put_code(e, prefix);
                int c = e->next_code;
                if (c <= 4095) {
                    slots[h] = (key << 12) | uint32_t(c);
                    e->next_code = c + 1;
                }
                if (c == e->code_limit) {
                    if (e->code_size == 12) {
                        put_code(e, unsigned(e->clear_code));
                        start_table(e);
                    } else {
                        ++e->code_size;
                        e->code_limit *= 2;
                    }
                }
                prefix = pixel;
            }
        }
        put_code(e, prefix);
    }
    put_code(e, unsigned(e->end_code));
    if (e->bit_count > 0) {
        uint8_t length = uint8_t((e->bit_count + 7) / 8);
        write_bytes(e, &length, 1);
        write_bytes(e, e->block, length);
    }
    const uint8_t terminator = 0;
    write_bytes(e, &terminator, 1);
}

static void put_u16(uint8_t* at, int value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

int write_gif_file(GifEncoder* e, const uint8_t* pixels, const Palette& palette, int width, int height,
                   DosFile* file) {
    e->file = file;
    e->pixels = pixels;
    e->width = width;
    e->height = height;
    e->write_failed = false;

    uint8_t header[13] = {'G', 'I', 'F', '8', '7', 'a'};
    put_u16(header + 6, width);
    put_u16(header + 8, height);
    header[10] = 0xF7;
    write_bytes(e, header, sizeof header);
    if (e->write_failed) return 0;

    uint8_t table[768];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) table[i * 3 + k] = uint8_t(palette.rgb[i][k]);  // low byte as stored
    write_bytes(e, table, sizeof table);
    if (e->write_failed) return 0;

    uint8_t descriptor[10] = {0x2C};
    put_u16(descriptor + 5, width);
    put_u16(descriptor + 7, height);
    descriptor[9] = 0x07;
    write_bytes(e, descriptor, sizeof descriptor);
    if (e->write_failed) return 0;

    encode_image(e);
    if (e->write_failed) return 0;

    const uint8_t trailer = 0x3B;
    write_bytes(e, &trailer, 1);
    return e->write_failed ? 0 : 1;
}

void write_gif(GifEncoder* e, const uint8_t* pixels, const Palette& palette, int width, int height,
               const char* path) {
    log_message("write_gif:: write to '%s'...\n", path);
    DosFile* file = dos_open(path, "wb");
    if (!file) {
        log_message("write_gif could not create file '%s'!\n", path);
        return;
    }
    write_gif_file(e, pixels, palette, width, height, file);
    dos_close(file);
    e->file = nullptr;
}
