// PNG reading and writing, and pictures of the three formats in and out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "pictures/bmp_writer.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "support/headless_host.h"
#include "support/host_files.h"
#include "tools/stereo/colour_index.h"
#include "tools/stereo/picture_files.h"
#include "tools/stereo/png_io.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Reads a picture from the source tree's fuzz/png_seeds. The tests lean on what these files hold:
// grey8.png is 9 x 7, the colour ones show the same picture, and interlaced.png has twenty known
// values. Replacing one means changing the expectations with it.
std::vector<uint8_t> seed(const char* name) {
    return bytes_of(read_bytes(std::string(VTP_SOURCE_DIR) + "/fuzz/png_seeds/" + name));
}

// Entry i is the grey i, so a pixel's index is also its brightness and a depth read back can be
// held against the index directly.
Palette grey_palette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p.rgb[i][0] = p.rgb[i][1] = p.rgb[i][2] = i;
    return p;
}

// Highest byte first, the order PNG uses for its numbers: 8193 goes in as 0, 0, 0x20, 0x01.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// A PNG made by hand: its header and one IDAT of the given raw (filtered) rows.
std::vector<uint8_t> hand_png(uint32_t width, uint32_t height, int bits, int type, const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Appends one chunk to b. The length counts the data alone, while the CRC runs over tag and
    // data, so start is taken after the length has gone in.
    auto chunk = [&b](const char* tag, const std::vector<uint8_t>& data) {
        put32(b, uint32_t(data.size()));
        const size_t start = b.size();
        b.insert(b.end(), tag, tag + 4);
        b.insert(b.end(), data.begin(), data.end());
        put32(b, uint32_t(crc32(0, b.data() + start, uInt(b.size() - start))));
    };
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    // After depth and colour type come the compression, filter and interlace methods, all 0.
    // Nothing is checked here, so a test can ask for a header that readers must refuse.
    header.insert(header.end(), {uint8_t(bits), uint8_t(type), 0, 0, 0});
    chunk("IHDR", header);
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    // n goes into compress as the room available and comes out as the bytes used, to which packed
    // is then cut.
    uLongf n = packed.size();
    compress(packed.data(), &n, raw.data(), uLong(raw.size()));
    packed.resize(n);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return b;
}

TEST(PngIo, IndexedAndSixteenBitGreyComeBackExactly) {
    const int w = 37, h = 11;
    std::vector<uint8_t> pixels(w * h);
    std::vector<uint16_t> grey(w * h);
    // 37 x 11 makes 407 pixels. As 7 and 200 share no factor, all 200 palette entries turn up. The
    // 16-bit values wrap (i = 68 gives 66436, stored as 900), so both bytes vary and a swap of
    // them would show.
    for (int i = 0; i < w * h; ++i) pixels[i] = uint8_t(i * 7 % 200), grey[i] = uint16_t(i * 977);
    Palette palette{};
    for (int i = 0; i < 200; ++i) palette.rgb[i][0] = i, palette.rgb[i][1] = 255 - i, palette.rgb[i][2] = i / 2;

    RgbPicture rgb;
    const std::vector<uint8_t> indexed = encode_png_indexed(pixels.data(), w, h, palette, 200);
    ASSERT_EQ(read_png_rgb(indexed.data(), indexed.size(), &rgb), PNG_OK);
    ASSERT_EQ(rgb.width, w);
    ASSERT_EQ(rgb.height, h);
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb.rgb[3 * i + c], palette.rgb[pixels[i]][c]) << i;

    GreyPicture back;
    const std::vector<uint8_t> sixteen = encode_png_grey16(grey.data(), w, h);
    ASSERT_EQ(read_png_grey(sixteen.data(), sixteen.size(), &back), PNG_OK);
    EXPECT_EQ(back.bits, 16);
    EXPECT_EQ(back.values, grey);

    // A size the encoder refuses gives no bytes at all. In the second call one row would be longer
    // than the 407 values in grey, so the side must be refused before the pixels are read.
    EXPECT_TRUE(encode_png_grey16(grey.data(), 0, h).empty());
    EXPECT_TRUE(encode_png_grey16(grey.data(), PNG_MAX_SIDE + 1, 1).empty());
}

// Every kind of PNG reads as grey levels: 8 bits scaled to 16 (v * 257), one bit to 0 or 65535,
// colours to their brightness; interlaced pictures come out in their rows.
TEST(PngIo, EveryKindReadsAsGrey) {
    GreyPicture g8, g;
    const std::vector<uint8_t> grey8 = seed("grey8.png");
    ASSERT_EQ(read_png_grey(grey8.data(), grey8.size(), &g8), PNG_OK);
    ASSERT_EQ(g8.width, 9);
    ASSERT_EQ(g8.height, 7);
    for (uint16_t v : g8.values) ASSERT_EQ(v % 257, 0);
    // 257 is one 8-bit step on the 16-bit scale, which leaves room for rounding a colour's
    // brightness. The same g takes each picture in turn, so the size check also shows that a read
    // replaces the old values and doesn't add to them.
    for (const char* name : {"palette.png", "rgb.png", "rgba.png", "grey_alpha.png", "palette_trns.png"}) {
        const std::vector<uint8_t> b = seed(name);
        ASSERT_EQ(read_png_grey(b.data(), b.size(), &g), PNG_OK) << name;
        ASSERT_EQ(g.values.size(), g8.values.size()) << name;
        for (size_t i = 0; i < g.values.size(); ++i) ASSERT_NEAR(g.values[i], g8.values[i], 257) << name << " " << i;
    }
    const std::vector<uint8_t> one = seed("onebit.png");
    ASSERT_EQ(read_png_grey(one.data(), one.size(), &g), PNG_OK);
    EXPECT_EQ(g.bits, 1);
    for (uint16_t v : g.values) ASSERT_TRUE(v == 0 || v == 65535);

    // Adam7 over 5 x 4 pixels of known values.
    const std::vector<uint8_t> inter = seed("interlaced.png");
    ASSERT_EQ(read_png_grey(inter.data(), inter.size(), &g), PNG_OK);
    // Adam7 stores the pixels in passes: the one at (0,0) first, then the one at (4,0). Left in
    // stored order, 253 would stand at index 1 and not at index 4.
    const int known[20] = {68, 32, 130, 60, 253, 230, 241, 194, 107, 48, 249, 14, 199, 221, 1, 228, 136, 117, 52, 162};
    ASSERT_EQ(g.values.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(g.values[i], known[i] * 257) << i;
}

TEST(PngIo, RefusesWhatIsNotAWholePng) {
    const std::vector<uint8_t> good = seed("rgb.png");
    GreyPicture g;
    RgbPicture rgb;
    struct Case { const char* name; std::vector<uint8_t> bytes; int result; };
    // IEND takes 12 bytes, so losing 20 also cuts off the last 8 bytes of the chunk before it.
    std::vector<uint8_t> cut(good.begin(), good.end() - 20), bad_crc = good, zeros(good.size(), 0);
    // Signature (8), length (4), tag (4) and header data (13) fill bytes 0 to 28, so byte 30 is in
    // the header's CRC: the header stays correct and only its checksum fails.
    bad_crc[30] ^= 0x40;
    std::vector<uint8_t> huge_row(1 + 8193, 0);
    // The too wide and too tall pictures carry all their rows, each a filter byte and then its
    // pixels, so size alone is at fault. "no rows" needs 3 x 5 bytes and has 5.
    const Case cases[] = {
        {"empty", {}, PNG_NOT_PNG},
        {"zeros", zeros, PNG_NOT_PNG},
        {"gif", bytes_of("GIF89a"), PNG_NOT_PNG},
        {"cut", cut, PNG_BROKEN},
        {"bad crc", bad_crc, PNG_BROKEN},
        {"too wide", hand_png(8193, 1, 8, 0, huge_row), PNG_TOO_LARGE},
        {"too tall", hand_png(1, 9000, 8, 0, std::vector<uint8_t>(2 * 9000, 0)), PNG_TOO_LARGE},
        {"no rows", hand_png(4, 3, 8, 0, {0, 1, 2, 3, 4}), PNG_BROKEN},
        {"bad depth", hand_png(4, 1, 7, 0, {0, 1, 2, 3, 4}), PNG_BROKEN},
        {"zero wide", hand_png(0, 1, 8, 0, {0}), PNG_BROKEN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_png_grey(c.bytes.data(), c.bytes.size(), &g), c.result) << c.name;
        EXPECT_EQ(read_png_rgb(c.bytes.data(), c.bytes.size(), &rgb), c.result) << c.name;
    }
    EXPECT_EQ(read_png_grey(nullptr, 0, &g), PNG_NOT_PNG);
}

// A gentle ramp in all three formats gives one depth picture; GIF and BMP through brightness.
TEST(PictureFiles, DepthFromEachFormat) {
    const std::string folder = make_temp_folder("picture-files");
    const int w = 700, h = 3;  // wider than the title's pictures
    std::vector<uint8_t> v(w * h);
    // Column 0 gives 0 and column 699 gives 255; neighbours within a row differ by at most one
    // level, as 255 levels are spread over 699 steps.
    for (int i = 0; i < w * h; ++i) v[i] = uint8_t((i % w) * 255 / (w - 1));
    const Palette grey = grey_palette();
    {
        DosFile* f = dos_open_host((folder + "/d.gif").c_str(), "wb");
        static GifEncoder encoder;
        encoder = GifEncoder{};
        ASSERT_EQ(write_gif_file(&encoder, v.data(), grey, w, h, f), 1);
        dos_close(f);
        f = dos_open_host((folder + "/d.bmp").c_str(), "wb");
        write_pixels_bmp_file(f, v.data(), w, h, grey, 8);
        dos_close(f);
        const std::vector<uint8_t> png = encode_png_indexed(v.data(), w, h, grey, 256);
        write_bytes(folder + "/d.png", std::string(png.begin(), png.end()));
    }
    for (const char* name : {"d.gif", "d.bmp", "d.png"}) {
        DepthPicture depth;
        std::string error;
        ASSERT_EQ(load_depth_picture((folder + "/" + name).c_str(), &depth, &error), 1) << name << ": " << error;
        ASSERT_EQ(depth.width, w);
        ASSERT_EQ(depth.height, h);
        for (int i = 0; i < w * h; ++i) ASSERT_EQ(depth.depth[i], v[i] * 257) << name << " " << i;
    }
    std::string error;
    DepthPicture depth;
    write_bytes(folder + "/text.png", "hello");
    EXPECT_EQ(load_depth_picture((folder + "/text.png").c_str(), &depth, &error), 0);
    EXPECT_NE(error.find("not a GIF, BMP or PNG"), std::string::npos) << error;
    EXPECT_EQ(load_depth_picture((folder + "/missing.png").c_str(), &depth, &error), 0);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(PictureFiles, SavesByExtension) {
    const std::string folder = make_temp_folder("picture-save");
    IndexedPicture p;
    p.width = 5, p.height = 2, p.colours = 3;
    p.pixels = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0};
    p.palette.rgb[1][0] = 255, p.palette.rgb[2][2] = 255;
    std::string error;
    // The upper-case name checks that the extension is matched whatever its case.
    for (const char* name : {"a.PNG", "a.bmp"}) {
        const std::string path = folder + "/" + name;
        ASSERT_EQ(save_indexed_picture(path.c_str(), p, &error), 1) << error;
        IndexedPicture back;
        ASSERT_EQ(load_indexed_picture(path.c_str(), &back, &error), 1) << error;
        ASSERT_EQ(back.width, 5);
        // Compared by colour and not by index, so a format may number its colours in its own way.
        for (int i = 0; i < 10; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(back.palette.rgb[back.pixels[i]][c], p.palette.rgb[p.pixels[i]][c]) << name << " " << i;
    }
    // GIF can be read but not saved: the refusal names the two extensions that can.
    EXPECT_EQ(save_indexed_picture((folder + "/a.gif").c_str(), p, &error), 0);
    EXPECT_NE(error.find(".bmp or .png"), std::string::npos);
    EXPECT_EQ(save_indexed_picture((folder + "/no/a.png").c_str(), p, &error), 0);
}

}  // namespace

namespace {

TEST(ColourIndex, ExactUpTo256ColoursThenNearest) {
    std::vector<uint8_t> rgb;
    // Red alone already makes the 256 colours distinct, so the wrap of i * 3 past 255 does no
    // harm.
    for (int i = 0; i < 256; ++i) rgb.insert(rgb.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    std::vector<uint8_t> index(256);
    Palette palette;
    ASSERT_EQ(index_colours(rgb.data(), 256, index.data(), &palette), 256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(palette.rgb[index[i]][c], rgb[3 * i + c]);
    // 64 x 64 x 4 colours: cut to 256, every pixel near its own colour.
    rgb.clear();
    for (int r = 0; r < 256; r += 4)
        for (int g = 0; g < 256; g += 4)
            for (int b = 0; b < 256; b += 64) rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    const long n = long(rgb.size() / 3);
    index.resize(size_t(n));
    ASSERT_EQ(index_colours(rgb.data(), n, index.data(), &palette), 256);
    long error = 0;
    for (long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) error += std::abs(palette.rgb[index[i]][c] - rgb[3 * i + c]);
    // The limit is on the mean over 3 * 16384 = 49152 channel values, a total error below 589,824.
    // A single pixel may be further off than 12.
    EXPECT_LT(double(error) / double(3 * n), 12.0);
}

}  // namespace
