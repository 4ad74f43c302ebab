// The GIF encoder: exact bytes, clear timing, round trips through our reader and through giflib.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "display/screen.h"
#include "gif_fixtures.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "core/run_log.h"

#ifdef VTP_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// Encodes pictures through one shared encoder and checks the output by fixed byte offsets, by the
// LZW codes that parse_codes unpacks, and by decoding with our reader and, where available,
// giflib. encode writes the same temporary file each time and returns its bytes, so a call
// replaces the previous picture. Since the encoder is shared too, a test that sets its progress
// callback has to clear it again.
GifEncoder g_encoder;

// The channels follow different formulas, so swapped channels or shifted entries show up: entry 10
// is 10, 245, 50 and entry 200 is 200, 55, 232. Later tests compare against the green values 245
// and 55.
Palette test_palette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        p.rgb[i][0] = i;
        p.rgb[i][1] = 255 - i;
        p.rgb[i][2] = (i * 5) & 255;
    }
    return p;
}

// Uses EXPECT rather than ASSERT because gtest's fatal checks need a function returning void.
// pixels must hold width x height bytes, as only its data pointer is passed on.
Bytes encode(const Bytes& pixels, int width, int height, const Palette& palette = test_palette()) {
    std::string path = temp_dir() + "/written.gif";
    DosFile* f = dos_open_host(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(write_gif_file(&g_encoder, pixels.data(), palette, width, height, f), 1);
    dos_close(f);
    return read_host_file(path);
}

// The codes of an image's data, read with the widths a decoder uses.
std::vector<unsigned> parse_codes(const Bytes& gif, std::vector<int>* widths = nullptr) {
    // 13 header bytes, 768 of colour table and 10 of image descriptor put the code size byte at
    // 791.
    size_t at = 13 + 768 + 10;
    EXPECT_EQ(gif[at], 8);
    Bytes data;
    // Codes can straddle sub-blocks, so the blocks are joined before any bits are read. Each step
    // skips the length byte and its data; the zero length of the terminator ends the walk.
    for (size_t i = at + 1; gif[i] != 0; i += gif[i] + 1) data.insert(data.end(), gif.begin() + long(i) + 1, gif.begin() + long(i) + 1 + gif[i]);
    std::vector<unsigned> codes;
    size_t bit = 0;
    // With code size 8 the roots are 0 to 255, 256 clears, 257 ends and 258 is the first free
    // entry, so codes start at 9 bits.
    int width = 9;
    unsigned next = 258;
    bool have_previous = false;
    // Stops when fewer bits than one code are left, so data without an end code cannot run past
    // the buffer.
    while (bit + size_t(width) <= data.size() * 8) {
        unsigned code = 0;
        // Codes are packed lowest bit first: bit 9 of the stream, the first of the second 9-bit
        // code, is bit 1 of byte 1.
        for (int k = 0; k < width; ++k, ++bit) code |= unsigned((data[bit / 8] >> (bit % 8)) & 1) << k;
        codes.push_back(code);
        if (widths) widths->push_back(width);
        if (code == 257) break;
        if (code == 256) {
            width = 9;
            next = 258;
            have_previous = false;
            continue;
        }
        // The first code after a clear makes no entry; each later one makes one until the table
        // holds 4096. The 255th code after a clear brings next to 512, so the 256th is read with
        // 10 bits. Twelve is the widest.
        if (have_previous && next < 4096 && ++next == (1u << width) && width < 12) ++width;
        have_previous = true;
    }
    return codes;
}

TEST(GifWriter, OnePixelPicture) {
    Palette p = test_palette();
    Bytes gif = encode({42}, 1, 1, p);
    ASSERT_EQ(gif.size(), 13u + 768 + 10 + 1 + 1 + 4 + 1 + 1);
    // In 0xF7 the top bit announces a global colour table and the low three bits, 7, give it
    // 2^(7+1) = 256 entries.
    EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 13), (Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0}));
    EXPECT_EQ(gif[13 + 3 * 7 + 1], 255 - 7);
    EXPECT_EQ(Bytes(gif.begin() + 781, gif.begin() + 793), (Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x07, 8, 4}));
    // Clear, pixel 42 and end, at 9 bits each, make 27 bits, which pad out to the 4 data bytes
    // counted above.
    uint32_t bits = 256u | (42u << 9) | (257u << 18);
    EXPECT_EQ(Bytes(gif.begin() + 793, gif.end()),
              (Bytes{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24), 0, 0x3B}));
}

TEST(GifWriter, IdenticalPixelsGiveEverLongerRuns) {
    for (auto [w, h] : {std::pair{1, 2}, {3, 3}, {640, 480}, {37, 1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Bytes pixels(size_t(w * h), 9);
        Bytes gif = encode(pixels, w, h);
        std::vector<unsigned> codes = parse_codes(gif);
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(codes.front(), 256u);
        EXPECT_EQ(codes.back(), 257u);
        // Two pixels give only clear, 9, 9, end, so the growing codes are checked on longer runs:
        // 9 stands for one pixel, 258 for two, 259 for three. Each is the entry the decoder is
        // just about to make.
        if (codes.size() > 4) {
            EXPECT_EQ(codes[1], 9u);
            EXPECT_EQ(codes[2], 258u);
            EXPECT_EQ(codes[3], 259u);
        }
        Decoded d = decode_memory(gif);
        EXPECT_EQ(d.result, GIF_SUCCESS);
        EXPECT_EQ(d.pixels, pixels);
    }
}

TEST(GifWriter, FullTableClearsWithTwelveBitsAndRestartsAtNine) {
    const int w = 256, h = 256;
    Bytes pixels(size_t(w * h));
    uint32_t s = 1;
    // Noise from a fixed seed rarely repeats strings, so the table fills again and again. The top
    // byte is used because the low bits of such a generator have short periods.
    for (uint8_t& p : pixels) p = uint8_t((s = s * 1664525u + 1013904223u) >> 24);
    Bytes gif = encode(pixels, w, h);
    std::vector<int> widths;
    std::vector<unsigned> codes = parse_codes(gif, &widths);
    // Count the table entries a decoder makes; the clear must come exactly when it is full.
    int clears = 0;
    unsigned next = 258;
    bool have_previous = false;
    // Skips the opening clear and stops before the end code, which also keeps widths[i + 1] in
    // range.
    for (size_t i = 1; i + 1 < codes.size(); ++i) {
        if (codes[i] == 256) {
            ++clears;
            EXPECT_EQ(next, 4096u) << "clear at code " << i;
            EXPECT_EQ(widths[i], 12);
            EXPECT_EQ(widths[i + 1], 9);
            next = 258;
            have_previous = false;
            continue;
        }
        // A clear is followed by one code without an entry and 3838 that fill 258 to 4095; the
        // next code has to be another clear.
        if (next == 4096 && have_previous) ADD_FAILURE() << "a code after the table filled, before the clear";
        if (have_previous && next < 4096) ++next;
        have_previous = true;
    }
    // Without this, a stream with no clears could pass the checks inside the loop unexercised.
    EXPECT_GE(clears, 2);
    Decoded d = decode_memory(gif);
    EXPECT_EQ(d.result, GIF_SUCCESS);
    EXPECT_EQ(d.pixels, pixels);
}

TEST(GifWriter, EndCodeSpillingPastAFullSubBlockGetsOneOfItsOwn) {
    // This picture ends with 253 whole bytes and 5 bits waiting when the 12-bit end code goes
    // in: 256 bytes, one more than a sub-block holds.
    const int w = 34, h = 37;
    // Size and seed together decide where the data ends, so neither can change alone: 253 x 8 + 5
    // + 12 = 2041 bits, one bit more than 255 bytes hold.
    Bytes pixels = pattern_pixels(w, h, 256, 1);
    Bytes gif = encode(pixels, w, h);
    std::vector<size_t> lengths;
    for (size_t i = 13 + 768 + 11; gif[i] != 0; i += gif[i] + 1u) lengths.push_back(gif[i]);
    ASSERT_GE(lengths.size(), 2u);
    EXPECT_EQ(lengths[lengths.size() - 2], 255u);
    EXPECT_EQ(lengths.back(), 1u);
    EXPECT_EQ(gif.back(), 0x3B);
    for (const Decoded& d : {decode_memory(gif), decode_bytes_as_file(gif)}) {
        EXPECT_EQ(d.result, GIF_SUCCESS);
        EXPECT_EQ(d.pixels, pixels);
    }
}

TEST(GifWriter, ColourTableKeepsTheLowByte) {
    Palette p{};
    p.rgb[0][0] = 300;
    p.rgb[0][1] = -1;
    p.rgb[255][2] = 256 + 17;
    // Palette values are wider than a byte: 300 leaves 44, -1 leaves 255 and 273 leaves 17. Entry
    // 255's blue is the last table byte, at offset 767.
    Bytes gif = encode({0, 255}, 2, 1, p);
    EXPECT_EQ(gif[13], 44);
    EXPECT_EQ(gif[14], 255);
    EXPECT_EQ(gif[13 + 767], 17);
}

// Global so that the callback lambda can reach it without a capture.
std::vector<int> g_progress;

TEST(GifWriter, ProgressEveryTenthRowAndTheLast) {
    g_progress.clear();
    g_encoder.progress = [](int percent) { g_progress.push_back(percent); };
    encode(pattern_pixels(8, 25, 256, 1), 8, 25);
    g_encoder.progress = nullptr;
    // Rows 0, 10, 20 and 24 of 25 report row x 100 / 25, so the last value is 96 and not 100.
    EXPECT_EQ(g_progress, (std::vector<int>{0, 40, 80, 96}));
}

TEST(GifWriter, RoundTripsThroughOurReader) {
    for (auto [w, h] : {std::pair{640, 480}, {1, 1}, {7, 300}, {300, 7}}) {
        Bytes pixels = pattern_pixels(w, h, 256, unsigned(w + h));
        Bytes gif = encode(pixels, w, h);
        for (const Decoded& d : {decode_memory(gif), decode_bytes_as_file(gif)}) {
            EXPECT_EQ(d.result, GIF_SUCCESS);
            EXPECT_EQ(d.width, w);
            EXPECT_EQ(d.pixels, pixels);
            EXPECT_EQ(d.colours[200][1], 55);
        }
    }
}

// The codes of the plain LZW rule, with a map for the table: the longest known string, its
// code out, the string with the next pixel entered, and at a full table a clear.
std::vector<unsigned> plain_lzw_codes(const Bytes& pixels) {
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    std::vector<unsigned> codes = {256};
    unsigned next = 258, prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const auto found = table.find({prefix, pixels[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        codes.push_back(prefix);
        if (next < 4096) {
            table[{prefix, pixels[i]}] = next++;
        } else {
            codes.push_back(256);
            table.clear();
            next = 258;
        }
        prefix = pixels[i];
    }
    codes.push_back(prefix);
    codes.push_back(257);
    return codes;
}

// Pictures of 16 colours or fewer take a table of their own; the codes are the rule's all the same.
TEST(GifWriter, CodesAreThePlainRulesForAnyNumberOfColours) {
    uint32_t s = 7;
    auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 24; };
    for (unsigned colours : {16u, 2u, 15u, 17u, 256u}) {
        SCOPED_TRACE(colours);
        const int w = 640, h = 200;
        Bytes pixels(size_t(w * h));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 97 < 40 ? (i / 13) % colours : next() % colours);
        Bytes gif = encode(pixels, w, h);
        std::vector<unsigned> codes = parse_codes(gif);
        EXPECT_GE(std::count(codes.begin(), codes.end(), 256u), 3);
        EXPECT_EQ(codes, plain_lzw_codes(pixels));
        EXPECT_EQ(decode_memory(gif).pixels, pixels);
    }
}

// Into memory, reading each row only once it is said to be ready (here by another thread, a row
// at a time), with the pixels said to be below 16 or not: the same bytes as the file.
TEST(GifWriter, MemoryAndRowsAsTheyComeGiveTheFilesBytes) {
    const int w = 300, h = 120;
    Bytes pixels = pattern_pixels(w, h, 16, 3);
    const Bytes file = encode(pixels, w, h);
    for (bool below_16 : {true, false}) {
        SCOPED_TRACE(below_16);
        Bytes picture(pixels.size(), 200);  // what the rows hold before they are made
        std::atomic<int> rows{0};
        std::unique_ptr<GifEncoder> encoder(new GifEncoder());
        encoder->to_memory = true;
        encoder->rows_ready = &rows;
        encoder->below_16 = below_16;
        std::thread maker([&] {
            for (int row = 0; row < h; ++row) {
                std::copy(pixels.begin() + long(row) * w, pixels.begin() + long(row + 1) * w, picture.begin() + long(row) * w);
                rows.store(row + 1, std::memory_order_release);
                if (row % 8 == 0) std::this_thread::yield();
            }
        });
        EXPECT_EQ(write_gif_file(encoder.get(), picture.data(), test_palette(), w, h, nullptr), 1);
        maker.join();
        EXPECT_EQ(Bytes(encoder->memory, encoder->memory + encoder->memory_size), file);
        encoder->rows_ready = nullptr;  // a second file in the same memory holds only its own bytes
        EXPECT_EQ(write_gif_file(encoder.get(), picture.data(), test_palette(), w, h, nullptr), 1);
        EXPECT_EQ(Bytes(encoder->memory, encoder->memory + encoder->memory_size), file);
        std::free(encoder->memory);
    }
}

// Reading the last code, the decoder makes an entry; when it fills the code width the end code
// is read a bit wider. These noisy bytes end there, with the end code on a byte boundary, so
// an end code written at the old width leaves the decoder a bit short.
TEST(GifWriter, EndCodeIsWiderWhenTheLastEntryFillsTheWidth) {
    // The length and the seed below belong together; changing either moves the end of the data
    // away from the case under test.
    Bytes bytes(8662);
    uint32_t r = 12345;
    for (auto& b : bytes) b = uint8_t((r = r * 1664525u + 1013904223u) >> 24);
    const std::string path = temp_dir() + "/codes.lzw";
    DosFile* f = dos_open_host(path.c_str(), "wb");
    ASSERT_EQ(write_lzw_codes(&g_encoder, bytes.data(), long(bytes.size()), f), 1);
    dos_close(f);
    const Bytes file = read_host_file(path);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0], 8);
    GifBuild b;
    b.width = int(bytes.size());
    b.height = 1;
    Bytes gif = gif_header(b);
    // All the bytes form a single row, so the width needs both bytes: 8662 is 0x21D6, stored as
    // 0xD6, 0x21.
    const uint8_t descriptor[10] = {0x2C, 0, 0, 0, 0, uint8_t(b.width), uint8_t(b.width >> 8), 1, 0, 0};
    gif.insert(gif.end(), descriptor, descriptor + 10);
    gif.insert(gif.end(), file.begin(), file.end());  // the code size byte and the sub-blocks
    gif.push_back(0x3B);
    const Decoded d = decode_memory(gif);
    EXPECT_EQ(d.result, GIF_SUCCESS);
    EXPECT_EQ(d.pixels, bytes);
}

#ifdef VTP_HAVE_GIFLIB
TEST(GifWriter, RoundTripsThroughGiflib) {
    for (auto [w, h] : {std::pair{640, 480}, {1, 1}, {13, 200}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Bytes pixels = pattern_pixels(w, h, 256, unsigned(w * h));
        // The returned bytes are not needed here; giflib opens the file that encode leaves behind,
        // so the path below must match the one used there.
        encode(pixels, w, h);
        std::string path = temp_dir() + "/written.gif";
        int error = 0;
        GifFileType* g = DGifOpenFileName(path.c_str(), &error);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(DGifSlurp(g), GIF_OK);
        ASSERT_EQ(g->ImageCount, 1);
        EXPECT_EQ(g->SWidth, w);
        EXPECT_EQ(g->SHeight, h);
        ASSERT_NE(g->SColorMap, nullptr);
        EXPECT_EQ(g->SColorMap->ColorCount, 256);
        EXPECT_EQ(g->SColorMap->Colors[10].Green, 245);
        Bytes got(g->SavedImages[0].RasterBits, g->SavedImages[0].RasterBits + w * h);
        EXPECT_EQ(got, pixels);
        DGifCloseFile(g, &error);
    }
}
#endif

TEST(GifWriter, LogsAndCreatesThroughTheDosLayer) {
    std::string root = temp_dir() + "/drive_c";
    std::filesystem::create_directories(root + "/vantapol");
    ASSERT_EQ(dos_map_drive('C', root), 1);
    ASSERT_EQ(dos_set_drive(3), 1);
    g_log_enabled = 1;
    Palette p = test_palette();
    Bytes pixels = pattern_pixels(5, 5, 256, 3);
    write_gif(&g_encoder, pixels.data(), p, 5, 5, "C:\\out.gif");
    // Q is not mapped in this test, so creating the file fails, which adds the third log line
    // after the usual opening one.
    write_gif(&g_encoder, pixels.data(), p, 5, 5, "Q:\\nowhere.gif");
    // Logging is a global switch, turned off again so that later tests do not add to a log.
    g_log_enabled = 0;
    EXPECT_EQ(decode_file(root + "/out.gif").pixels, pixels);
    Bytes log = read_host_file(root + "/vantapol/log.h");
    EXPECT_EQ(std::string(log.begin(), log.end()),
              "write_gif:: write to 'C:\\out.gif'...\r\n"
              "write_gif:: write to 'Q:\\nowhere.gif'...\r\n"
              "write_gif could not create file 'Q:\\nowhere.gif'!\r\n");
}

}  // namespace
