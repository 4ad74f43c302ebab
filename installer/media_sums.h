// The media's checksum list "files.crc": the CRC-32 and size of every file a manifest reads there.
#pragma once
#include <cstddef>
#include <cstdint>

// One line a file, CR LF: eight hexadecimal digits, a blank, the size in bytes, a blank, and the
// file's path below the medium's "\vantapol" folder, as the manifest's entry reads it there.
#define MEDIA_SUMS_FILE "files.crc"
enum { MEDIA_SUMS_MAX_BYTES = 1 << 20, MEDIA_SUMS_LINE_MAX = 255 };

// CRC-32 as zip and PNG use it: start with 0, feed the bytes in order.
uint32_t media_crc32(uint32_t crc, const uint8_t* bytes, size_t count);

// The list's line for path (names compared without regard to case): 1 found, 0 not there.
// Lines that are not of the form are passed over; nothing is read past count.
int media_sums_find(const uint8_t* list, size_t count, const char* path, uint32_t* crc, long* size);
