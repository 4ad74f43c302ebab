// PackedFile decoding through the title's one LZW decoder.
#include "installer/packed_file.h"

#include <cstdlib>
#include <cstring>

#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include <new>

namespace {

enum { LONGEST_STRING = 4096, SHORTEST_CODE_BITS = 3 };

struct ByteTarget {
    uint8_t* out;
    long size;
    long done;
    bool overran;
    int last_percent;
    void (*progress)(int percent);
};

// The decoder delivers one-byte rows; each lands at its place and never past the buffer.
int byte_sink(GifDescriptor* d, const uint8_t* pixels, int row) {
    ByteTarget* t = static_cast<ByteTarget*>(d->sink_target);
    (void)row;
    if (t->done >= t->size) {
        t->overran = true;
        return 0;
    }
    t->out[t->done++] = pixels[0];
    if (t->progress && t->done % PACKED_PROGRESS_STEP == 0) {
        int percent = int(t->done * 100 / t->size);
        if (percent >= t->last_percent + 2) {
            t->last_percent = percent;
            t->progress(percent);
        }
    }
    return 0;
}

}  // namespace

long packed_size_field(const uint8_t* data, size_t size) {
    if (!data || size < 4) return -1;
    uint32_t v = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    return long(int32_t(v));
}

int unpack_bytes(const uint8_t* data, size_t size, uint8_t** out, long* out_size, void (*progress)(int percent)) {
    *out = nullptr;
    *out_size = 0;
    if (size < PACKED_HEADER_BYTES) return PACKED_DAMAGED;
    const long wanted = packed_size_field(data, size);
    // Every code takes at least three bits and gives at most one table string.
    const double most = double(size - PACKED_HEADER_BYTES) * 8 / SHORTEST_CODE_BITS * LONGEST_STRING;
    if (wanted <= 0 || double(wanted) > most) return PACKED_BAD_SIZE;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size_t(wanted)));
    if (!buffer) return PACKED_NO_MEMORY;

    ByteTarget target{buffer, wanted, 0, false, 0, progress};
    GifDescriptor d;
    d.width = 1;
    // One row more than promised, so that bytes beyond the size field reach the sink and show.
    d.height = wanted < 0x7FFFFFFF ? int(wanted) + 1 : 0x7FFFFFFF;
    d.line_sink = byte_sink;
    d.sink_target = &target;
    GifSource source = gif_memory_source(data + 4, size - 4);
    int code_size = gif_source_byte(&source);
    int result = code_size < 0 ? GIF_DATA_ENDED : decode_gif_image(&source, code_size, &d);
    // Bytes the size field does not promise, or fewer than it does, mean the codes are damaged.
    if (result != GIF_SUCCESS || target.done != wanted || target.overran) {
        std::free(buffer);
        return PACKED_DAMAGED;
    }
    *out = buffer;
    *out_size = wanted;
    return PACKED_OK;
}

int write_packed_file(const uint8_t* bytes, long count, DosFile* out) {
    if (!out || count < 0 || count > 0x7FFFFFFF) return 0;
    const uint8_t size_field[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    if (dos_write(size_field, 1, 4, out) != 4) return 0;
    GifEncoder* encoder = new (std::nothrow) GifEncoder();
    if (!encoder) return 0;
    int ok = write_lzw_codes(encoder, bytes, count, out);
    delete encoder;
    return ok;
}
