// The GIF reader: header, colour tables, blocks, extensions and rows from the LZW decoder.
#include "pictures/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "pictures/lzw_decoder.h"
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

// --- Rows --------------------------------------------------------------------------------

namespace {

LzwTables g_file_tables;
LzwTables g_memory_tables;

// The in-memory form decodes into this row buffer rather than allocating; a width is 16-bit.
uint8_t g_memory_line[65535 + LZW_SLACK];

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

// Where finished rows go: the sink, row after row in the image's order. The window holds
// several rows, so the sink is called once for them all; it is always called at the code
// that completes the image's last row, as it would be row by row.
struct RowOutput {
    GifDescriptor* d;
    size_t width;
    int height;
    size_t rows_per_window;
    RowCursor cursor;
    int delivered = 0;
    bool complete = false;  // stopped once the last row was delivered
};

// Hands every finished row of line..line + column to the line sink; gives how many bytes of
// the window they took.
size_t deliver_finished(RowOutput& r, const uint8_t* line, size_t column) {
    size_t offset = 0;
    while (column - offset >= r.width) {
        if (!r.cursor.done) {
            if (r.d->line_sink) r.d->line_sink(r.d, line + offset, r.cursor.row);
            advance_row(r.cursor, r.height);
            ++r.delivered;
        }
        offset += r.width;
    }
    return offset;
}

// Every row delivered: the image is complete, whether or not its end code follows (peers read
// such frames too); the decode stops and the rest of its data is passed over by the caller.
bool stop_when_complete(LzwSink* sink, RowOutput& r) {
    if (!r.cursor.done) return false;
    sink->stop_result = GIF_SUCCESS;
    r.complete = true;
    return true;
}

// The rows a sink's next round waits for: as many as a window holds, or those left.
size_t next_rows(const RowOutput& r) {
    const size_t left = size_t(r.height - r.delivered);
    return left < r.rows_per_window ? left : r.rows_per_window;
}

// The decoder's sink: hands every finished row in the line buffer up to out to the line
// sink; gives where the bytes left over end once they are moved to the buffer's start.
uint8_t* deliver_rows(LzwSink* sink, uint8_t* out) {
    RowOutput& r = *static_cast<RowOutput*>(sink->target);
    uint8_t* const line = sink->window;
    const size_t column = size_t(out - line);
    if (!r.width) return line;
    const size_t offset = deliver_finished(r, line, column);
    if (stop_when_complete(sink, r)) return nullptr;
    sink->limit = r.width * next_rows(r);
    if (column > offset) std::memmove(line, line + offset, column - offset);
    return line + (column - offset);
}

enum { WINDOW_BYTES = 16384 };  // rows a window holds: as many as fit, one at least

// The limit of an in-place decode's next round: a window's bytes on, or the image's end.
size_t in_place_limit(const RowOutput& r) {
    const size_t pixels = r.width * size_t(r.height), limit = size_t(r.delivered) * r.width + WINDOW_BYTES;
    return limit < pixels ? limit : pixels;
}

// The same when the whole image is decoded in place: rows are handed on where they lie.
uint8_t* deliver_rows_in_place(LzwSink* sink, uint8_t* out) {
    RowOutput& r = *static_cast<RowOutput*>(sink->target);
    const size_t from = size_t(r.delivered) * r.width;
    deliver_finished(r, sink->window + from, size_t(out - sink->window) - from);
    if (stop_when_complete(sink, r)) return nullptr;
    sink->limit = in_place_limit(r);
    return out;
}

size_t rows_per_window(size_t width, int height) {
    size_t rows = width ? WINDOW_BYTES / width : 1;
    if (rows < 1) rows = 1;
    if (height > 0 && rows > size_t(height)) rows = size_t(height);
    return rows;
}

// Whether an image in memory packs to under a twentieth of a byte a pixel, so its strings run
// long: its sub-blocks are counted in place, without reading them.
bool packs_tightly(const GifSource* s, size_t pixels) {
    size_t at = s->position, bytes = 0;
    while (at < s->size && s->data[at] != 0 && bytes * 20 < pixels) {
        bytes += s->data[at];
        at += size_t(s->data[at]) + 1;
    }
    return bytes * 20 < pixels;
}

// An image decoded in place: its bytes and the decoder's room around them, kept for the next
// image of the same form unless it is large.
struct ImageBuffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    bool roots = false;  // an earlier decode wrote the roots before the window
};
ImageBuffer g_file_image;
ImageBuffer g_memory_image;
enum { KEPT_IMAGE_BYTES = 1 << 23 };

// The window (LZW_ROOTS_BEFORE into the buffer) for pixels bytes, or null.
uint8_t* image_window(ImageBuffer& b, size_t pixels) {
    const size_t size = LZW_ROOTS_BEFORE + pixels + LZW_SLACK;
    if (b.size < size) {
        std::free(b.bytes);
        b.size = 0;
        b.roots = false;
        b.bytes = static_cast<uint8_t*>(std::malloc(size));
        if (!b.bytes) return nullptr;
        b.size = size;
    }
    return b.bytes + LZW_ROOTS_BEFORE;
}

void release_large(ImageBuffer& b) {
    if (b.size <= KEPT_IMAGE_BYTES) return;
    std::free(b.bytes);
    b = ImageBuffer();
}

// window holds rows rows, or in_place the whole image (roots_ready: the roots are before it).
int decode_rows(GifSource* s, int code_size, GifDescriptor* d, LzwTables& t, uint8_t* window, size_t rows,
                bool in_place, bool roots_ready = false) {
    RowOutput rows_out{d, d->width > 0 ? size_t(d->width) : 0, d->height, rows, RowCursor()};
    RowOutput& r = rows_out;
    r.cursor.interlaced = (d->image_flags & 0x40) != 0;
    r.cursor.done = r.height <= 0 || r.width == 0;
    LzwSink sink;
    sink.window = window;
    sink.limit = in_place ? in_place_limit(r) : r.width * rows;
    sink.flush = in_place ? deliver_rows_in_place : deliver_rows;
    sink.target = &r;
    if (in_place) {
        sink.in_place = r.width * size_t(r.height);
        sink.roots_ready = roots_ready;
    } else {
        sink.long_strings = !s->file && r.height > 0 && packs_tightly(s, r.width * size_t(r.height));
    }
    int result = lzw_decode(s, code_size, &t, &sink);
    // Rows finished since the last call of the sink; a last partial row is never delivered.
    if (!r.complete && r.width) {
        if (!in_place) {
            deliver_finished(r, window, sink.pending);
        } else {
            const size_t from = size_t(r.delivered) * r.width;
            const size_t end = sink.pending < sink.in_place ? sink.pending : sink.in_place;
            if (end > from) deliver_finished(r, window + from, end - from);
        }
    }
    if (r.complete) skip_sub_blocks(s);  // the end code, or whatever else the image holds
    return result;
}

}  // namespace

int decode_gif_image(GifSource* source, int code_size, GifDescriptor* d) {
    if (code_size < 2 || code_size > 8) return GIF_BAD_CODE_SIZE;
    size_t width = d->width > 0 ? size_t(d->width) : 0;
    LzwTables& tables = source->file ? g_file_tables : g_memory_tables;
    const size_t pixels = width * size_t(d->height > 0 ? d->height : 0);
    if (pixels && pixels <= LZW_IN_PLACE_MAX) {
        // The whole image in one buffer, each string copied from where it was first written.
        ImageBuffer& buffer = source->file ? g_file_image : g_memory_image;
        uint8_t* window = image_window(buffer, pixels);
        if (!window) return GIF_NO_MEMORY;
        int result = decode_rows(source, code_size, d, tables, window, 0, true, buffer.roots);
        buffer.roots = true;
        release_large(buffer);
        return result;
    }
    const size_t rows = rows_per_window(width, d->height);
    if (!source->file && width * rows <= 65535)
        return decode_rows(source, code_size, d, tables, g_memory_line, rows, false);
    // Room for the rows plus the longest string, which may run past the last row's end.
    uint8_t* line = static_cast<uint8_t*>(std::malloc(width * rows + LZW_SLACK));
    if (!line) return GIF_NO_MEMORY;
    int result = decode_rows(source, code_size, d, tables, line, rows, false);
    std::free(line);
    return result;
}

// --- Blocks ------------------------------------------------------------------------------

static int u16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// count bytes from the source: in place from memory, else read into scratch; null when fewer
// arrive (all there were taken, as gif_source_read takes them).
static const uint8_t* source_bytes(GifSource* s, uint8_t* scratch, size_t count) {
    if (!s->file) {
        if (s->size - s->position < count) {
            s->position = s->size;
            return nullptr;
        }
        const uint8_t* p = s->data + s->position;
        s->position += count;
        return p;
    }
    return gif_source_read(s, scratch, count) == count ? scratch : nullptr;
}

// A colour table's bytes; from memory eight at a time, and the last eight (overlapping) in one
// go: the compiler makes a copy into a table of known size a string instruction, which costs
// more to start than all of a small picture's codes.
static size_t read_colour_table(GifSource* s, uint8_t (*table)[3], size_t bytes) {
    if (s->file) return gif_source_read(s, table, bytes);
    const size_t left = s->size - s->position, count = bytes < left ? bytes : left;
    uint8_t* to = table[0];
    const uint8_t* from = s->data + s->position;
    if (count >= 8) {
        for (size_t i = 0; i + 8 < count; i += 8) std::memcpy(to + i, from + i, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else {
        for (size_t i = 0; i < count; ++i) to[i] = from[i];
    }
    s->position += count;
    return count;
}

// file_form: hooks are called and short tables give 2; the in-memory form reports data that
// end early as 3.
static int read_blocks(GifSource* s, GifDescriptor* d, bool file_form) {
    const int cut_short = file_form ? GIF_SHORT_TABLE : GIF_DATA_ENDED;
    uint8_t header_bytes[13];
    const uint8_t* header = source_bytes(s, header_bytes, 13);
    if (!header) return GIF_NO_FILE;
    if (std::memcmp(header, "GIF", 3) != 0) return GIF_NO_FILE;
    d->width = u16(header + 6);
    d->height = u16(header + 8);
    int packed = header[10];
    d->bits_per_pixel = (packed & 7) + 1;
    d->background = header[11];
    if (packed & 0x80) {
        size_t bytes = size_t(3) << ((packed & 7) + 1);
        if (read_colour_table(s, d->colour_table, bytes) < bytes) return cut_short;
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
        uint8_t desc_bytes[9];
        const uint8_t* desc = source_bytes(s, desc_bytes, 9);
        if (!desc) return cut_short;
        d->width = u16(desc + 4);
        d->height = u16(desc + 6);
        int flags = desc[8];
        if (flags & 0x80) {
            size_t bytes = size_t(3) << ((flags & 7) + 1);
            if (read_colour_table(s, d->colour_table, bytes) < bytes) return cut_short;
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
