// The GIF encoder: header, colour table, one image of LZW codes in sub-blocks, trailer.
#include "pictures/gif_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "display/screen.h"
#include "platform/dos.h"
#include "core/run_log.h"

static void write_bytes(GifEncoder* e, const void* bytes, size_t count) {
    if (!e->to_memory) {
        if (dos_write(bytes, 1, count, e->file) < count) e->write_failed = true;
        return;
    }
    if (e->memory_room - e->memory_size < count) {
        const size_t room = std::max(e->memory_size + count, 2 * e->memory_room + 65536);
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(e->memory, room));
        if (!grown) {
            e->write_failed = true;
            return;
        }
        e->memory = grown;
        e->memory_room = room;
    }
    std::memcpy(e->memory + e->memory_size, bytes, count);
    e->memory_size += count;
}

static void wait_for_row(const GifEncoder* e, int row) {
    if (!e->rows_ready) return;
    while (e->rows_ready->load(std::memory_order_acquire) <= row) std::this_thread::yield();
}

static void start_table(GifEncoder* e) {
    e->code_size = 9;
    e->clear_code = 256;
    e->end_code = 257;
    e->next_code = 258;
    e->code_limit = 512;
    for (int i = 0; i < e->pairs_made; ++i) e->pair_code[e->pair_made[i]] = 0;
    e->pairs_made = 0;
    std::memset(e->slots, 0, sizeof e->slots);
    std::memset(e->last_child, 0, sizeof e->last_child);
}

enum { OUTPUT_BATCH = 4096 };

// Hash of a string's prefix code and its last pixel; any spread will do, the table's contents
// do not depend on it.
static inline unsigned slot_of(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - 14); }

// Whether every pixel is below 16, eight at a time.
static bool sixteen_colours(const uint8_t* pixels, long count) {
    uint64_t high = 0;
    long i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, pixels + i, 8);
        high |= eight;
    }
    for (; i < count; ++i) high |= pixels[i];
    return (high & 0xF0F0F0F0F0F0F0F0ull) == 0;
}

static void encode_image(GifEncoder* e) {
    const uint8_t code_size_byte = 8;
    write_bytes(e, &code_size_byte, 1);
    start_table(e);

    // Codes on their way to the file: finished sub-blocks (length byte and bytes) gather in
    // a buffer written out in batches, the sub-block being filled after them; the bits of a
    // partly filled byte wait in a 64-bit accumulator. All of it stays in locals, so that a
    // code costs a few register operations.
    uint8_t buffer[OUTPUT_BATCH + 256 + 16];
    uint8_t* block = buffer;            // the length byte of the sub-block being filled
    uint8_t* block_full = block + 255;  // out reaches it when 254 whole bytes wait
    uint8_t* out = block + 1;           // where its next whole byte goes
    uint64_t acc = 0;
    unsigned acc_bits = 0;  // below 8 between codes

    // A sub-block is closed once 254 or more whole bytes wait, before the next code goes in.
    auto close_full_block = [&] {
        *block = uint8_t(out - block - 1);  // 254 or 255
        block = out;
        if (block - buffer >= OUTPUT_BATCH) {
            write_bytes(e, buffer, size_t(block - buffer));
            block = buffer;
        }
        out = block + 1;
        block_full = block + 255;
    };
    auto put = [&](unsigned code, unsigned width) {
        if (__builtin_expect(out >= block_full, 0)) close_full_block();
        acc |= uint64_t(code) << acc_bits;
        acc_bits += width;
        // Whole bytes move to the block: eight bytes are stored from the first unfinished one,
        // where the next codes land anyway.
        std::memcpy(out, &acc, 8);
        out += acc_bits >> 3;
        acc >>= acc_bits & ~7u;
        acc_bits &= 7;
    };

    put(unsigned(e->clear_code), unsigned(e->code_size));
    const long count = long(e->width) * e->height;
    if (count > 0) {
        unsigned code_size = unsigned(e->code_size);
        unsigned next = unsigned(e->next_code);
        wait_for_row(e, 0);
        unsigned prefix = e->pixels[0];
        // A string not in the table: its prefix goes out, the string gets the next code, and
        // at each power of two the codes widen, or at 4096 the table starts again.
        // The table's strings are the same either way, so the codes are too.
        const bool dense = e->below_16 || (!e->rows_ready && sixteen_colours(e->pixels, count));
        if (dense) std::memset(e->child16, 0, sizeof e->child16);
        auto new_string = [&](auto enter) {
            put(prefix, code_size);
            const unsigned c = next;
            if (c <= 4095) {
                enter(c);
                next = c + 1;
            }
            if (__builtin_expect((c & (c - 1)) == 0, 0)) {  // the limit, 512 doubling to 4096
                if (code_size == 12) {
                    put(unsigned(e->clear_code), code_size);
                    if (dense)
                        std::memset(e->child16, 0, sizeof e->child16[0] * next);
                    else
                        start_table(e);
                    code_size = 9;
                    next = 258;
                } else {
                    ++code_size;
                }
            }
        };
        // A row once it is there, its progress given; the first pixel is the first prefix.
        auto start_row = [&](int row) {
            wait_for_row(e, row);
            if (e->progress && (row % 10 == 0 || row == e->height - 1)) e->progress(row * 100 / e->height);
            return e->pixels + long(row) * e->width + (row == 0);
        };
        for (int row = 0; dense && row < e->height; ++row) {
            const uint8_t* q = start_row(row);
            const uint8_t* const row_end = e->pixels + long(row + 1) * e->width;
            for (; q < row_end; ++q) {
                const unsigned pixel = *q & 15u;  // below 16 as the caller said; never past the table
                const unsigned code = e->child16[prefix][pixel];
                if (code) {
                    prefix = code;
                    continue;
                }
                new_string([&](unsigned c) { e->child16[prefix][pixel] = uint16_t(c); });
                prefix = pixel;
            }
        }
        for (int row = 0; !dense && row < e->height; ++row) {
            const uint8_t* q = start_row(row);
            const uint8_t* const row_end = e->pixels + long(row + 1) * e->width;
            for (; q < row_end; ++q) {
                const unsigned pixel = *q;
                if (prefix < 256) {
                    const unsigned pair = prefix << 8 | pixel;
                    const unsigned code = e->pair_code[pair];
                    if (code) {
                        prefix = code;
                        continue;
                    }
                    new_string([&](unsigned c) {
                        e->pair_code[pair] = uint16_t(c);
                        e->pair_made[e->pairs_made++] = uint16_t(pair);
                    });
                    prefix = pixel;
                    continue;
                }
                const uint32_t tag = (pixel + 1) << 12;
                const uint32_t known = e->last_child[prefix];
                if ((known & ~0xFFFu) == tag) {
                    prefix = known & 0xFFF;
                    continue;
                }
                const uint32_t key = (prefix << 8) | pixel;
                unsigned h = slot_of(key);
                uint32_t slot;
                while ((slot = e->slots[h]) != 0 && (slot >> 12) != key) h = (h + 1) & (GIF_HASH_SLOTS - 1);
                if (slot) {
                    e->last_child[prefix] = tag | (slot & 0xFFF);
                    prefix = slot & 0xFFF;
                    continue;
                }
                new_string([&](unsigned c) {
                    e->slots[h] = (key << 12) | c;
                    e->last_child[prefix] = tag | c;
                });
                prefix = pixel;
            }
        }
        put(prefix, code_size);
        // Reading that last code, a decoder makes the entry this side made with the code before
        // it; when that entry fills the width, the decoder reads the end code one bit wider.
        if (next == 1u << code_size && code_size < 12) ++code_size;
        e->code_size = int(code_size);
        e->next_code = int(next);
        e->code_limit = 1 << code_size;
    }
    put(unsigned(e->end_code), unsigned(e->code_size));

    // The last sub-block with the partly filled byte, and the empty one that ends the data.
    uint8_t* last = out;
    if (acc_bits) *last++ = uint8_t(acc);
    size_t pending = size_t(last - block - 1);
    if (pending > 255) {
        // The end code can leave 256 bytes, one more than a length byte counts: the last byte
        // gets a sub-block of its own rather than a length of 0 that would cut the data short.
        block[257] = block[256];
        block[256] = 1;
        pending = 255;
        last = block + 258;
    }
    if (pending) {
        *block = uint8_t(pending);
        block = last;
    }
    *block++ = 0;
    write_bytes(e, buffer, size_t(block - buffer));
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
    e->memory_size = 0;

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

int write_lzw_codes(GifEncoder* e, const uint8_t* bytes, long count, DosFile* file) {
    if (count < 0 || count > 0x7FFFFFFF) return 0;
    e->file = file;
    e->pixels = bytes;
    e->width = int(count);  // one row: the codes do not depend on where rows end
    e->height = 1;
    e->write_failed = false;
    e->memory_size = 0;
    encode_image(e);
    e->file = nullptr;
    return e->write_failed ? 0 : 1;
}

void write_gif(GifEncoder* e, const uint8_t* pixels, const Palette& palette, int width, int height,
               const char* path) {
    log_message("write_gif:: write to '%s'...\n", path);
    DosFile* file = dos_save_open(path, "wb");
    if (!file) {
        log_message("write_gif could not create file '%s'!\n", path);
        return;
    }
    // A failed write leaves the old file as it was, never a cut picture.
    if (write_gif_file(e, pixels, palette, width, height, file)) {
        if (!dos_save_commit(file)) log_message("write_gif could not write file '%s'!\n", path);
    } else {
        dos_save_cancel(file);
        log_message("write_gif could not write file '%s'!\n", path);
    }
    e->file = nullptr;
}
