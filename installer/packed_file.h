// PackedFile: a 32-bit decoded size, an LZW minimum code size, then LZW codes in GIF sub-blocks.
#pragma once
#include <cstddef>
#include <cstdint>

enum { PACKED_HEADER_BYTES = 5, PACKED_PROGRESS_STEP = 2048 };

enum {
    PACKED_OK = 0,
    PACKED_BAD_SIZE = 1,  // size field 0, negative, or more than the codes could give
    PACKED_DAMAGED = 2,   // the codes are not LZW data, or give a different number of bytes
    PACKED_NO_MEMORY = 3
};

// The size field; -1 when the data are too short to hold the header.
long packed_size_field(const uint8_t* data, size_t size);
// Decodes the whole packed file into a buffer of its size field (malloc'd; the caller frees).
// progress, when given, gets the percentage every 2048 bytes once it has grown by 2.
int unpack_bytes(const uint8_t* data, size_t size, uint8_t** out, long* out_size, void (*progress)(int percent));

struct DosFile;
// Writes bytes as a packed file: the size field, then the codes. 1 when all was written.
int write_packed_file(const uint8_t* bytes, long count, DosFile* out);
