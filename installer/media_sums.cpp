// The media's checksum list: CRC-32 and the lookup of one file's line.
#include "installer/media_sums.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
// Sixty-four bytes a step by carry-less multiplication where the processor has it: four lanes of
// 128 bits folded forward, then into one, then reduced to 32 bits (Barrett). The constants are
// powers of x modulo the polynomial, bit-reflected. count is at least 64 and a multiple of 16;
// crc is the running value (not inverted).
#define VTP_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

VTP_FOLD_TARGET inline __m128i load16(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// x carried 128 bits further by k's two powers, and the next 128 bits added.
VTP_FOLD_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

VTP_FOLD_TARGET uint32_t fold_crc(uint32_t crc, const uint8_t* bytes, size_t count) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4), k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124), mask32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    __m128i x1 = _mm_xor_si128(load16(bytes), _mm_cvtsi32_si128(int(crc))), x2 = load16(bytes + 16), x3 = load16(bytes + 32),
            x4 = load16(bytes + 48);
    bytes += 64, count -= 64;
    for (; count >= 64; bytes += 64, count -= 64) {
        x1 = fold(x1, k1k2, load16(bytes));
        x2 = fold(x2, k1k2, load16(bytes + 16));
        x3 = fold(x3, k1k2, load16(bytes + 32));
        x4 = fold(x4, k1k2, load16(bytes + 48));
    }
    x1 = fold(fold(fold(x1, k3k4, x2), k3k4, x3), k3k4, x4);
    for (; count >= 16; bytes += 16, count -= 16) x1 = fold(x1, k3k4, load16(bytes));
    // 128 bits to 64, then to 32 (adding the 32 zero bits the remainder needs), then Barrett.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k3k4, 0x10), _mm_srli_si128(x1, 8));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00), _mm_srli_si128(x1, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool has_fold() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"));
    return has;
}
#endif

}  // namespace

uint32_t media_crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    const auto& t = kCrc.t;
    crc = ~crc;
#if defined(__x86_64__)
    if (count >= 64 && has_fold()) {
        const size_t folded = count & ~size_t(15);
        crc = fold_crc(crc, bytes, folded);
        bytes += folded, count -= folded;
    }
#endif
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
