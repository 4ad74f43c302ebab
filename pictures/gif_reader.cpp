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

enum {
    MAX_CODES = 4096,
    MAX_STRING = MAX_CODES,       // a root byte and at most one byte more for every later code
    LINE_SLACK = MAX_STRING + 16  // a string may run past the row's end, and its last piece by 7
};

// A code's string is a chain of eight-byte pieces, so it is written forwards into the row a
// piece at a time: tail holds the bytes from the last multiple of eight on (zero above), and
// the link names the code whose string is all the bytes before them. Codes that name no
// string (clear, end and the entries not yet made) are marked in their info, so one test
// tells a string from everything else.
const uint32_t NO_STRING = 0x80000000u;

struct LzwTables {
    uint64_t tail[MAX_CODES + 1];  // the extra entry takes what a full table would add
    uint32_t info[MAX_CODES + 1];  // length - 1 | link << 12, or NO_STRING
    uint8_t block[256];            // one sub-block of the file form
};

LzwTables g_file_tables;
LzwTables g_memory_tables;

// The in-memory form decodes into this row buffer rather than allocating; a width is 16-bit.
uint8_t g_memory_line[65535 + LINE_SLACK];

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "string pieces are stored as little-endian words");

inline unsigned info_length(uint32_t info) { return (info & 0xFFF) + 1; }
inline unsigned info_link(uint32_t info) { return (info >> 12) & 0xFFF; }

// Writes the string whose last piece and info are given; up to seven bytes past its end are
// written over.
inline void write_string(const LzwTables& t, uint64_t last, uint32_t info, uint8_t* out) {
    unsigned at = info & 0xFF8;  // (length - 1) rounded down to a multiple of eight
    std::memcpy(out + at, &last, 8);
    while (at) {
        unsigned k = info_link(info);
        info = t.info[k];
        at -= 8;
        std::memcpy(out + at, &t.tail[k], 8);
    }
}

// Makes entry n: the string of code (whose info and last piece are given) and one byte more.
inline void add_string(LzwTables& t, unsigned n, unsigned code, uint32_t info, uint64_t tail, uint8_t byte) {
    const uint32_t longer = info + 1;  // same link
    const unsigned used = longer & 7;  // bytes in the string's last piece, 0 when it is full
    if (used) {
        t.info[n] = longer;
        t.tail[n] = tail | uint64_t(byte) << (8 * used);
    } else {
        t.info[n] = (longer & 0xFFF) | code << 12;  // a full last piece starts a new one
        t.tail[n] = byte;
    }
}

const int kPassStart[4] = {0, 4, 2, 1};
const int kPassStep[4] = {8, 8, 4, 2};

struct RowCursor {
    int row = 0;
    int pass = 0;
    bool interlaced = false;
    bool done = false;
};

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

// Where finished rows go: the sink, row after row in the image's order.
struct RowOutput {
    GifDescriptor* d;
    uint8_t* line;
    size_t width;
    int height;
    RowCursor cursor;
};

// Hands every finished row in the line buffer up to out to the sink; gives where the bytes
// left over end once they are moved to the buffer's start. Out of line: once a row.
__attribute__((noinline)) uint8_t* deliver_rows(RowOutput& r, uint8_t* out) {
    const size_t column = size_t(out - r.line);
    if (!r.width) return r.line;
    size_t offset = 0;
    do {
        if (!r.cursor.done) {
            if (r.d->line_sink) r.d->line_sink(r.d, r.line + offset, r.cursor.row);
            advance_row(r.cursor, r.height);
        }
        offset += r.width;
    } while (column - offset >= r.width);
    if (column > offset) std::memmove(r.line, r.line + offset, column - offset);
    return r.line + (column - offset);
}

struct Span {
    const uint8_t* begin;
    const uint8_t* end;
};

// The next sub-block's bytes; begin is null when the data end (a zero length byte, the end
// of the data, or fewer bytes than the length byte says).
Span next_sub_block(GifSource* s, uint8_t* block) {
    int n = gif_source_byte(s);
    if (n <= 0) return {nullptr, nullptr};
    if (!s->file) {
        // Memory: read in place.
        if (s->size - s->position < size_t(n)) {
            s->position = s->size;
            return {nullptr, nullptr};
        }
        const uint8_t* p = s->data + s->position;
        s->position += size_t(n);
        return {p, p + n};
    }
    if (gif_source_read(s, block, size_t(n)) < size_t(n)) return {nullptr, nullptr};
    return {block, block + n};
}

int decode_lzw(GifSource* s, int code_size, GifDescriptor* d, LzwTables& t, uint8_t* line) {
    const size_t width = d->width > 0 ? size_t(d->width) : 0;
    const int height = d->height;
    const unsigned clear = 1u << code_size;
    const unsigned end = clear + 1;

    for (unsigned i = 0; i < clear; ++i) {
        t.tail[i] = i;
        t.info[i] = 0;
    }
    for (unsigned i = clear; i < MAX_CODES; ++i) t.info[i] = NO_STRING;

    RowOutput rows{d, line, width, height, RowCursor()};
    rows.cursor.interlaced = (d->image_flags & 0x40) != 0;
    rows.cursor.done = height <= 0 || width == 0;
    uint8_t* out = line;
    uint8_t* const row_end = line + width;

    // Codes are taken from a 64-bit buffer; a sub-block is read only when a code needs its bits.
    uint64_t bits = 0;
    unsigned bit_count = 0;
    const uint8_t* in = t.block;
    const uint8_t* in_end = t.block;
    unsigned code_width = 0, mask = 0;
    auto read_code = [&](unsigned& code) {
        if (bit_count < code_width) {
            if (in_end - in >= 8) {
                uint64_t wide;
                std::memcpy(&wide, in, 8);
                bits |= wide << bit_count;
                in += (63 - bit_count) >> 3;
                bit_count |= 56;
            } else {
                do {
                    if (in == in_end) {
                        Span block = next_sub_block(s, t.block);
                        if (!block.begin) return false;
                        in = block.begin;
                        in_end = block.end;
                    }
                    bits |= uint64_t(*in++) << bit_count;
                    bit_count += 8;
                } while (bit_count < code_width);
            }
        }
        code = unsigned(bits) & mask;
        bits >>= code_width;
        bit_count -= code_width;
        return true;
    };

    for (;;) {  // from the start and after every clear code
        unsigned next = clear + 2;
        code_width = unsigned(code_size) + 1;
        mask = (1u << code_width) - 1;

        // The first code has no string to extend: a root byte, or clear again.
        unsigned code;
        do {
            if (!read_code(code)) return GIF_DATA_ENDED;
        } while (code == clear);
        if (code == end) return GIF_SUCCESS;
        if (code >= next) return code == next ? GIF_NO_PREVIOUS : GIF_BAD_CODE;
        *out++ = uint8_t(code);
        if (out >= row_end) out = deliver_rows(rows, out);
        unsigned previous = code;
        uint32_t previous_info = 0;
        uint64_t previous_tail = code;

        for (;;) {
            if (!read_code(code)) return GIF_DATA_ENDED;
            uint32_t info = t.info[code];
            uint64_t tail;
            if (__builtin_expect(!(info & NO_STRING), 1)) {
                tail = t.tail[code];
                write_string(t, tail, info, out);
                add_string(t, next, previous, previous_info, previous_tail, out[0]);
            } else if (code == next) {
                // Not yet in the table: the previous string and its own first byte.
                write_string(t, previous_tail, previous_info, out);
                out[info_length(previous_info)] = out[0];
                add_string(t, next, previous, previous_info, previous_tail, out[0]);
                info = t.info[next];
                tail = t.tail[next];
            } else if (code == end) {
                return GIF_SUCCESS;
            } else if (code == clear) {
                for (unsigned i = clear + 2; i < next; ++i) t.info[i] = NO_STRING;
                break;
            } else {
                return GIF_BAD_CODE;
            }
            if (++next > mask) {
                if (code_width < 12) {
                    ++code_width;
                    mask = mask << 1 | 1;
                } else {
                    next = MAX_CODES;  // full: entries go to the spare one until a clear code
                }
            }
            previous = code;
            previous_info = info;
            previous_tail = tail;
            out += info_length(info);
            if (__builtin_expect(out >= row_end, 0)) out = deliver_rows(rows, out);
        }
    }
}

}  // namespace

int decode_gif_image(GifSource* source, int code_size, GifDescriptor* d) {
    if (code_size < 2 || code_size > 8) return GIF_BAD_CODE_SIZE;
    if (!source->file && d->width <= 65535) return decode_lzw(source, code_size, d, g_memory_tables, g_memory_line);
    // Room for one row plus the longest string, which may run past the row's end.
    size_t width = d->width > 0 ? size_t(d->width) : 0;
    uint8_t* line = static_cast<uint8_t*>(std::malloc(width + LINE_SLACK));
    if (!line) return GIF_NO_MEMORY;
    int result = decode_lzw(source, code_size, d, source->file ? g_file_tables : g_memory_tables, line);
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
