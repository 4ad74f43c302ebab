// PackedFile decoding through the title's one LZW decoder, and the packer.
#include "installer/packed_file.h"

#include <cstdlib>
#include <new>

#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "pictures/lzw_decoder.h"
#include "platform/dos.h"

namespace {

// GIF codes are at most 12 bits wide, so the table has 4096 entries and no string can be longer.
enum { LONGEST_STRING = 4096, SHORTEST_CODE_BITS = 3 };

// Shared by each call, so two unpack_bytes calls must not run at once.
LzwTables g_tables;  // the installer's own

// Carries the caller's plain function through the decoder's void* context, since a function
// pointer cannot portably be turned into a void* itself.
struct Progress {
    void (*show)(int percent);
};

void report(void* context, int percent) { static_cast<Progress*>(context)->show(percent); }

}  // namespace

// Low byte first: 00 01 00 00 gives 256. Going through int32_t makes a set top bit negative even
// where long has 64 bits, and unpack_bytes then refuses it.
long packed_size_field(const uint8_t* data, size_t size) {
    if (!data || size < 4) return -1;
    uint32_t v = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    return long(int32_t(v));
}

// The outputs are cleared first and set only on success, so after a failure the caller has nothing
// to free.
int unpack_bytes(const uint8_t* data, size_t size, uint8_t** out, long* out_size, void (*progress)(int percent)) {
    *out = nullptr;
    *out_size = 0;
    if (size < PACKED_HEADER_BYTES) return PACKED_DAMAGED;
    const long wanted = packed_size_field(data, size);
    // Every code takes at least three bits and gives at most one table string.
    const double most = double(size - PACKED_HEADER_BYTES) * 8 / SHORTEST_CODE_BITS * LONGEST_STRING;
    // A 10-byte file has 5 bytes of codes: 40 bits / 3 * 4096 is about 54613, so a larger size
    // field is refused before any memory is asked for.
    if (wanted <= 0 || double(wanted) > most) return PACKED_BAD_SIZE;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size_t(wanted)));
    if (!buffer) return PACKED_NO_MEMORY;

    Progress shown{progress};
    LzwProgress steps;
    steps.report = progress ? report : nullptr;
    steps.context = &shown;
    GifSource source = gif_memory_source(data + 4, size - 4);
    const int code_size = gif_source_byte(&source);
    size_t written = 0;
    int result = code_size < 0 ? GIF_DATA_ENDED
                               : lzw_decode_to_buffer(&source, code_size, &g_tables, buffer, size_t(wanted), &written,
                                                      progress ? &steps : nullptr);
    // Bytes the size field does not promise, or fewer than it does, mean the codes are damaged.
    if (result != GIF_SUCCESS || written != size_t(wanted)) {
        std::free(buffer);
        return PACKED_DAMAGED;
    }
    *out = buffer;
    *out_size = wanted;
    return PACKED_OK;
}

int write_packed_file(const uint8_t* bytes, long count, DosFile* out) {
    // The upper limit keeps the stored size from reading back as negative.
    if (!out || count < 0 || count > 0x7FFFFFFF) return 0;
    const uint8_t size_field[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    if (dos_write(size_field, 1, 4, out) != 4) return 0;
    GifEncoder* encoder = new (std::nothrow) GifEncoder();
    if (!encoder) return 0;
    int ok = write_lzw_codes(encoder, bytes, count, out);
    delete encoder;
    return ok;
}
