// The GIF reader: header, colour tables, blocks, extensions and the LZW decoder.
#include "pictures/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"

GifDescriptor g_gif_file;
GifDescriptor g_gif_memory;

GifSource gif_file_source(DosFile* file) {
    GifSource s;
    s.file = file;
    return s;
}

GifSource gif_memory_source(const uint8_t* data, size_t size) {
    GifSource s;
    s.data = data;
    s.size = data ? size : 0;
    return s;
}

size_t gif_source_read(GifSource* source, void* buffer, size_t count) {
    if (source->file) return dos_read(buffer, 1, count, source->file);
    size_t left = source->size - source->position;
    if (count > left) count = left;
    if (count) std::memcpy(buffer, source->data + source->position, count);
    source->position += count;
    return count;
}

int gif_source_byte(GifSource* source) {
    if (source->file) {
        int c = dos_getc(source->file);
        return c == EOF ? -1 : c;
    }
    if (source->position >= source->size) return -1;
    return source->data[source->position++];
}

static size_t skip_bytes(GifSource* source, size_t count) {
    uint8_t scratch[256];
    size_t skipped = 0;
    while (count) {
        size_t n = count < sizeof scratch ? count : sizeof scratch;
        size_t got = gif_source_read(source, scratch, n);
        skipped += got;
        if (got < n) break;
        count -= n;
    }
    return skipped;
}

static void skip_sub_blocks(GifSource* source) {
    for (;;) {
        int n = gif_source_byte(source);
        if (n <= 0) return;
        if (skip_bytes(source, size_t(n)) < size_t(n)) return;
    }
}

void skip_gif_extension(GifSource* source) {
    int label = gif_source_byte(source);
    switch (label) {
    case 0xF9: skip_bytes(source, 6); break;  // graphic control: size, 4 bytes, terminator
    case 0x01:
        if (skip_bytes(source, 13) == 13) skip_sub_blocks(source);
        break;
    case 0xFF:
        if (skip_bytes(source, 12) == 12) skip_sub_blocks(source);
        break;
    case 0xFE: skip_sub_blocks(source); break;
    default: {
        int n = gif_source_byte(source);
        if (n > 0) skip_bytes(source, size_t(n));
        break;
    }
    }
}

// --- LZW ---------------------------------------------------------------------------------

namespace {

enum { MAX_CODES = 4096, MAX_STRING = 4096 };

// One set per form; every image re-initialises what it uses.
struct LzwTables {
    uint64_t head[MAX_CODES];  // a string's first eight bytes (fewer: zero above), in memory order
    uint16_t prefix[MAX_CODES];
    uint16_t length[MAX_CODES];
    uint8_t suffix[MAX_CODES];
    uint8_t block[256 + 8];  // one sub-block, with room for wide loads past its end
};

LzwTables g_file_tables;
LzwTables g_memory_tables;

// The in-memory form decodes into this row buffer rather than allocating; a width is 16-bit.
uint8_t g_memory_line[65535 + MAX_STRING];

struct RowCursor {
    int row = 0;
    int pass = 0;
    bool interlaced = false;
    bool done = false;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "string heads are stored as little-endian words");

// Writes a code's string forwards at out: the tail walked back from the end, then the
// head in one store. Up to eight bytes past a short string may be written over.
inline void write_string(const LzwTables& t, unsigned k, uint8_t* out) {
    unsigned len = t.length[k];
    if (len > 8) {
        uint8_t* q = out + len;
        do {
            *--q = t.suffix[k];
            k = t.prefix[k];
        } while (t.length[k] > 8);
    }
    std::memcpy(out, &t.head[k], 8);
}

const int kPassStart[4] = {0, 4, 2, 1};
const int kPassStep[4] = {8, 8, 4, 2};

inline void advance_row(RowCursor& r, int height) {
    if (!r.interlaced) {
        if (++r.row >= height) r.done = true;
        return;
    }
    r.row += kPassStep[r.pass];
    // A pass with no rows in a short picture is passed over, and rows after the
    // last pass are dropped, so the pass index never leaves the tables.
    while (r.row >= height) {
        if (++r.pass >= 4) {
            r.done = true;
            return;
        }
        r.row = kPassStart[r.pass];
    }
}

int decode_lzw(GifSource* s, int code_size, GifDescriptor* d, LzwTables& t, uint8_t* line) {
    const int width = d->width;
    const int height = d->height;
    const unsigned clear = 1u << code_size;
    const unsigned end = clear + 1;
    unsigned next = clear + 2;
    int code_width = code_size + 1;
    unsigned limit = 1u << code_width;
    unsigned mask = limit - 1;
    int previous = -1;
    unsigned previous_length = 0;  // of the previous code's string

    for (unsigned i = 0; i < clear; ++i) {
        t.length[i] = 1;
        t.head[i] = i;
    }

    RowCursor cursor;
    cursor.interlaced = (d->image_flags & 0x40) != 0;
    cursor.done = height <= 0 || width <= 0;
    size_t column = 0;  // bytes waiting in the line buffer

    uint64_t bits = 0;
    int bit_count = 0;
    unsigned block_pos = 0, block_len = 0;
    uint8_t* const block = t.block;

    for (;;) {
        // Codes come from the current sub-block; the next one is read only when a code needs it.
        while (bit_count < code_width) {
            if (block_pos < block_len) {
                if (block_len - block_pos >= 8) {
                    uint64_t wide;
                    std::memcpy(&wide, block + block_pos, 8);
                    bits |= wide << bit_count;
                    block_pos += (63 - bit_count) >> 3;
                    bit_count |= 56;
                } else {
                    bits |= uint64_t(block[block_pos++]) << bit_count;
                    bit_count += 8;
                }
            } else {
                int n = gif_source_byte(s);
                if (n <= 0) return GIF_DATA_ENDED;
                if (gif_source_read(s, block, size_t(n)) < size_t(n)) return GIF_DATA_ENDED;
                block_pos = 0;
                block_len = unsigned(n);
            }
        }
        unsigned code = unsigned(bits) & mask;
        bits >>= code_width;
        bit_count -= code_width;

        uint8_t* out = line + column;
        unsigned length;
        if (code < clear) {
            *out = uint8_t(code);
            length = 1;
        } else if (code > end && code < next) {
            write_string(t, code, out);
            length = t.length[code];
        } else if (code == end) {
            return GIF_SUCCESS;
        } else if (code == clear) {
            next = clear + 2;
            code_width = code_size + 1;
            limit = 1u << code_width;
            mask = limit - 1;
            previous = -1;
            continue;
        } else if (code == next) {
            if (previous < 0) return GIF_NO_PREVIOUS;
            // The string not yet in the table: the previous one and its own first byte.
            write_string(t, unsigned(previous), out);
            out[previous_length] = out[0];
            length = previous_length + 1;
        } else {
            return GIF_BAD_CODE;
        }

        if (previous >= 0 && next < MAX_CODES) {
            t.prefix[next] = uint16_t(previous);
            const unsigned len = previous_length;
            t.suffix[next] = *out;  // first byte of this code's string
            t.length[next] = uint16_t(len + 1);
            t.head[next] = len < 8 ? t.head[previous] | uint64_t(*out) << (8 * len) : t.head[previous];
            if (++next == limit && code_width < 12) {
                ++code_width;
                limit <<= 1;
                mask = limit - 1;
            }
        }
        previous = int(code);
        previous_length = length;
        column += length;

        if (column >= size_t(width)) {
            if (width <= 0) {
                column = 0;
                continue;
            }
            size_t offset = 0;
            while (column - offset >= size_t(width)) {
                if (!cursor.done) {
                    if (d->line_sink) d->line_sink(d, line + offset, cursor.row);
                    advance_row(cursor, height);
                }
                offset += size_t(width);
            }
            column -= offset;
            if (column) std::memmove(line, line + offset, column);
        }
    }
}

}  // namespace

int decode_gif_image(GifSource* source, int code_size, GifDescriptor* d) {
    if (code_size < 2 || code_size > 8) return GIF_BAD_CODE_SIZE;
    if (!source->file) return decode_lzw(source, code_size, d, g_memory_tables, g_memory_line);
    // Room for one row plus the longest string, which may run past the row's end.
    size_t width = d->width > 0 ? size_t(d->width) : 0;
    uint8_t* line = static_cast<uint8_t*>(std::malloc(width + MAX_STRING));
    if (!line) return GIF_NO_MEMORY;
    int result = decode_lzw(source, code_size, d, g_file_tables, line);
    std::free(line);
    return result;
}

// --- Blocks ------------------------------------------------------------------------------

static int u16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// file_form: hooks are called and short tables give 2; the in-memory form reports data that
// end early as 3.
static int read_blocks(GifSource* s, GifDescriptor* d, bool file_form) {
    const int cut_short = file_form ? GIF_SHORT_TABLE : GIF_DATA_ENDED;
    uint8_t header[13];
    if (gif_source_read(s, header, 13) < 13) return GIF_NO_FILE;
    if (std::memcmp(header, "GIF", 3) != 0) return GIF_NO_FILE;
    d->width = u16(header + 6);
    d->height = u16(header + 8);
    int packed = header[10];
    d->bits_per_pixel = (packed & 7) + 1;
    d->background = header[11];
    if (packed & 0x80) {
        size_t bytes = size_t(3) << ((packed & 7) + 1);
        if (gif_source_read(s, d->colour_table, bytes) < bytes) return cut_short;
    }
    for (;;) {
        int c = gif_source_byte(s);
        if (c == 0) continue;
        if (c == 0x21) {
            if (d->extension_handler) d->extension_handler(s);
            else skip_gif_extension(s);
            continue;
        }
        if (c != 0x2C) return GIF_SUCCESS;  // trailer, end of data or an unknown block
        uint8_t desc[9];
        if (gif_source_read(s, desc, 9) < 9) return cut_short;
        d->width = u16(desc + 4);
        d->height = u16(desc + 6);
        int flags = desc[8];
        if (flags & 0x80) {
            size_t bytes = size_t(3) << ((flags & 7) + 1);
            if (gif_source_read(s, d->colour_table, bytes) < bytes) return cut_short;
            d->bits_per_pixel = (flags & 7) + 1;
        }
        int code_size = gif_source_byte(s);
        if (code_size < 0) return file_form ? GIF_NO_FILE : GIF_DATA_ENDED;
        d->image_flags = flags;
        if (file_form && d->before_image) {
            int r = d->before_image(d);
            if (r) return r;
        }
        int result = decode_gif_image(s, code_size, d);
        if (file_form && d->after_image) d->after_image(d);
        if (result) return result;
    }
}

int read_gif(DosFile* file, GifDescriptor* d) {
    if (!file) return GIF_NO_FILE;
    GifSource s = gif_file_source(file);
    return read_blocks(&s, d, true);
}

int read_gif_memory(const uint8_t* data, size_t size, GifDescriptor* d) {
    GifSource s = gif_memory_source(data, size);
    return read_blocks(&s, d, false);
}

int gif_size_in_memory(const uint8_t* data, size_t size, int* width, int* height) {
    if (!data || size < 13 || std::memcmp(data, "GIF", 3) != 0) return 0;
    if (width) *width = u16(data + 6);
    if (height) *height = u16(data + 8);
    return 1;
}
