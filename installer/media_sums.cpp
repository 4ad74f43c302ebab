// The media's checksum list: CRC-32 and the lookup of one file's line.
#include "installer/media_sums.h"

#include <cstring>

namespace {

int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = upper(c);
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "CRC SIZE PATH" in line[0..n); 1 when it has that form and names path.
int line_matches(const uint8_t* line, size_t n, const char* path, uint32_t* crc, long* size) {
    if (n < 12 || line[8] != ' ') return 0;
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const int d = hex_digit(line[i]);
        if (d < 0) return 0;
        value = value << 4 | uint32_t(d);
    }
    size_t at = 9;
    long bytes = 0;
    const size_t digits_from = at;
    while (at < n && line[at] >= '0' && line[at] <= '9') {
        if (at - digits_from >= 9) return 0;  // beyond any file the media carry (and a 32-bit long)
        bytes = bytes * 10 + (line[at++] - '0');
    }
    if (at == digits_from || at >= n || line[at] != ' ') return 0;
    ++at;
    const size_t length = std::strlen(path);
    if (n - at != length) return 0;
    for (size_t i = 0; i < length; ++i)
        if (upper(line[at + i]) != upper((unsigned char)path[i])) return 0;
    *crc = value;
    *size = bytes;
    return 1;
}

}  // namespace

namespace {

// Eight bytes a step ("slicing by 8"): table k gives a byte's share k bytes further on.
struct CrcTables {
    uint32_t t[8][256];
};

constexpr CrcTables make_crc_tables() {
    CrcTables r{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        r.t[0][i] = c;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) r.t[k][i] = (r.t[k - 1][i] >> 8) ^ r.t[0][r.t[k - 1][i] & 0xFF];
    return r;
}

constexpr CrcTables kCrc = make_crc_tables();

uint32_t four_bytes(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }

}  // namespace

uint32_t media_crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    const auto& t = kCrc.t;
    crc = ~crc;
    for (; count >= 8; bytes += 8, count -= 8) {
        const uint32_t lo = four_bytes(bytes) ^ crc, hi = four_bytes(bytes + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
              t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; count; ++bytes, --count) crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

int media_sums_find(const uint8_t* list, size_t count, const char* path, uint32_t* crc, long* size) {
    if (!list || !path || !crc || !size) return 0;
    size_t start = 0;
    while (start < count) {
        size_t end = start;
        while (end < count && list[end] != '\n') ++end;
        size_t n = end - start;
        if (n && list[start + n - 1] == '\r') --n;
        if (n <= MEDIA_SUMS_LINE_MAX && line_matches(list + start, n, path, crc, size)) return 1;
        start = end + 1;
    }
    return 0;
}
