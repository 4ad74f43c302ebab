// The media's checksum list: CRC-32 and finding one file's line among lines good and bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/media_sums.h"

namespace {

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(MediaSums, Crc32IsTheZipOne) {
    EXPECT_EQ(media_crc32(0, bytes_of("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(media_crc32(0, nullptr, 0), 0u);
    // Fed in pieces, as the copy's pieces arrive, cut anywhere (eight bytes go at a time).
    EXPECT_EQ(media_crc32(media_crc32(0, bytes_of("1234"), 4), bytes_of("56789"), 5), 0xCBF43926u);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(media_crc32(0, bytes_of(text), text.size()), 0x414FA339u);
    for (size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(media_crc32(media_crc32(0, bytes_of(text), cut), bytes_of(text) + cut, text.size() - cut), 0x414FA339u)
            << cut;
}

// The CRC a bit at a time, as the polynomial defines it.
uint32_t crc_by_bits(const uint8_t* bytes, size_t count) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST(MediaSums, Crc32OfLongRunsAtAnyLengthAndPlace) {
    std::vector<uint8_t> data(70000 + 64);
    uint32_t seed = 12345;
    for (uint8_t& b : data) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 23);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1023u, 8191u, 8192u, 8193u, 65536u + 15u, 70000u}) lengths.push_back(n);
    for (size_t at = 0; at < 4; ++at)
        for (size_t n : lengths) {
            const uint8_t* p = data.data() + at;
            const uint32_t want = crc_by_bits(p, n);
            ASSERT_EQ(media_crc32(0, p, n), want) << n << " from " << at;
            ASSERT_EQ(media_crc32(media_crc32(0, p, n / 3), p + n / 3, n - n / 3), want) << n << " cut at a third";
        }
    // Runs of one byte, zeros included: a fault in the folding would show as for any data.
    for (uint8_t v : {uint8_t(0), uint8_t(0xFF)}) {
        std::vector<uint8_t> same(4096, v);
        EXPECT_EQ(media_crc32(0, same.data(), same.size()), crc_by_bits(same.data(), same.size())) << int(v);
    }
}

TEST(MediaSums, FindsTheLineOfAFileAndPassesOverOthers) {
    const std::string list =
        "0000000G 5 bad.hex\r\n"          // not hexadecimal
        "00000001 x bad.size\r\n"         // no size
        "00000002  7 two.blanks\r\n"
        "0000000 8 short.crc\r\n"
        "00000003 1234567890 huge.file\r\n"  // larger than any file on a medium
        "ABCDEF01 12 cyo\\Pack_0.dat\r\n"
        "00000004 3 anims\\strmil.~ni\n"   // a line end without CR
        "00000005 9 anims\\strmil.~ni.pt2\r\n"
        + std::string(300, 'x') + " 1 long.line\r\n"
        "DEADBEEF 0 last.txt";             // no line end at the end
    struct Case {
        const char* path;
        int found;
        uint32_t crc;
        long size;
    } cases[] = {
        {"cyo\\pack_0.dat", 1, 0xABCDEF01u, 12},  // names match without regard to case
        {"anims\\strmil.~ni", 1, 4, 3},
        {"anims\\strmil.~ni.pt2", 1, 5, 9},
        {"last.txt", 1, 0xDEADBEEFu, 0},
        {"bad.hex", 0, 0, 0},       {"bad.size", 0, 0, 0},   {"two.blanks", 0, 0, 0},
        {"short.crc", 0, 0, 0},     {"huge.file", 0, 0, 0},  {"long.line", 0, 0, 0},
        {"pack_0.dat", 0, 0, 0},    {"anims\\strmil", 0, 0, 0}, {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t crc = 7;
        long size = 7;
        EXPECT_EQ(media_sums_find(bytes_of(list), list.size(), c.path, &crc, &size), c.found) << c.path;
        if (c.found) {
            EXPECT_EQ(crc, c.crc) << c.path;
            EXPECT_EQ(size, c.size) << c.path;
        }
    }
    // The list cut short within a line is read up to the cut only.
    uint32_t crc;
    long size;
    const std::string cut = "ABCDEF01 12 cyo\\pack_0.dat";
    EXPECT_EQ(media_sums_find(bytes_of(cut), cut.size() - 1, "cyo\\pack_0.dat", &crc, &size), 0);
    EXPECT_EQ(media_sums_find(nullptr, 0, "a", &crc, &size), 0);
}

}  // namespace
