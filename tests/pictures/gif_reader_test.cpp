// The GIF reader, both forms: pictures, result codes, odd streams.
#include <gtest/gtest.h>

#include <algorithm>

#include "gif_fixtures.h"
#include "pictures/gif_reader.h"
#include "pictures/lzw_decoder.h"

namespace {

// Both forms must agree on every stream that does not involve the file form's own codes.
void expect_both(const Bytes& gif, int result, const Bytes* pixels = nullptr) {
    Decoded m = decode_memory(gif);
    Decoded f = decode_bytes_as_file(gif);
    EXPECT_EQ(m.result, result) << "memory form";
    EXPECT_EQ(f.result, result) << "file form";
    if (pixels) {
        EXPECT_EQ(m.pixels, *pixels) << "memory form";
        EXPECT_EQ(f.pixels, *pixels) << "file form";
    }
}

TEST(GifReader, DecodesEveryCodeSizeAndShape) {
    struct Case {
        int width, height, code_size;
    } cases[] = {{1, 1, 8}, {7, 3, 2}, {33, 17, 3}, {64, 64, 4}, {640, 480, 8}, {1, 300, 8}, {300, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " m=" << c.code_size);
        Bytes pixels = pattern_pixels(c.width, c.height, 1 << c.code_size, unsigned(c.width * 31 + c.height));
        Bytes gif = simple_gif(c.width, c.height, pixels, false, c.code_size);
        expect_both(gif, GIF_SUCCESS, &pixels);
        Decoded m = decode_memory(gif);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
    }
}

TEST(GifReader, InterlacedRowsComeInPassOrderAndMatchThePlainFile) {
    const int w = 40, h = 29;
    Bytes pixels = pattern_pixels(w, h, 256, 5);
    Decoded plain = decode_bytes_as_file(simple_gif(w, h, pixels, false));
    Decoded laced = decode_bytes_as_file(simple_gif(w, h, pixels, true));
    ASSERT_EQ(laced.result, GIF_SUCCESS);
    EXPECT_EQ(laced.pixels, plain.pixels);
    EXPECT_EQ(laced.pixels, pixels);
    std::vector<int> order;
    for (int y = 0; y < h; y += 8) order.push_back(y);
    for (int y = 4; y < h; y += 8) order.push_back(y);
    for (int y = 2; y < h; y += 4) order.push_back(y);
    for (int y = 1; y < h; y += 2) order.push_back(y);
    EXPECT_EQ(laced.rows, order);
}

TEST(GifReader, ShortInterlacedPicturesSkipEmptyPasses) {
    for (int h = 1; h <= 5; ++h) {
        SCOPED_TRACE(h);
        Bytes pixels = pattern_pixels(9, h, 256, unsigned(h));
        Decoded d = decode_memory(simple_gif(9, h, pixels, true));
        EXPECT_EQ(d.result, GIF_SUCCESS);
        EXPECT_EQ(d.pixels, pixels);
        EXPECT_EQ(int(d.rows.size()), h);
    }
}

TEST(GifReader, LongStringsCrossRowEndsInBothOrders) {
    // One colour makes strings grow by a byte a code (and every other code names the entry not
    // yet made); a short period gives lengths around the eight-byte pieces strings are kept in.
    struct Case {
        int width, height, period;
    } cases[] = {{1, 90, 1}, {3, 40, 1}, {8, 30, 1}, {9, 33, 1}, {17, 40, 3}, {64, 200, 1}, {7, 60, 9}, {300, 80, 8}};
    for (const Case& c : cases) {
        Bytes pixels(size_t(c.width) * size_t(c.height));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(40 + (i % size_t(c.period)) * 3);
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " period " << c.period
                                            << (interlaced ? " interlaced" : ""));
            expect_both(simple_gif(c.width, c.height, pixels, interlaced), GIF_SUCCESS, &pixels);
        }
    }
    // Strings over a thousand bytes, many rows long, in a picture that never clears.
    Bytes flat(1000 * 1000, 7);
    GifBuild b;
    b.width = 1000;
    b.height = 1000;
    Bytes gif = gif_header(b);
    Bytes image = {0x2C, 0, 0, 0, 0, 0xE8, 0x03, 0xE8, 0x03, 0, 8};
    Bytes data = sub_blocks(lzw_encode(flat, 8, false));
    image.insert(image.end(), data.begin(), data.end());
    gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    expect_both(gif, GIF_SUCCESS, &flat);
}

TEST(GifReader, SubBlocksAreReadOnlyAsCodesNeedThem) {
    Bytes pixels = pattern_pixels(23, 19, 256, 8);
    Bytes data = lzw_encode(pixels, 8);
    size_t exact = 255;  // the end code in the last byte of a full sub-block
    while (data.size() % exact) --exact;
    ASSERT_GT(exact, 9u);
    for (size_t block_size : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(8), size_t(9), size_t(254), exact}) {
        SCOPED_TRACE(block_size);
        GifBuild b;
        b.width = 23;
        b.height = 19;
        Bytes gif = gif_header(b);
        Bytes image = {0x2C, 0, 0, 0, 0, 23, 0, 19, 0, 0, 8};
        Bytes blocks = sub_blocks(data, block_size);
        image.insert(image.end(), blocks.begin(), blocks.end());
        gif.insert(gif.end(), image.begin(), image.end());
        expect_both(gif, GIF_SUCCESS, &pixels);
        // Once every row is there, the image's remaining sub-blocks are passed over up to its
        // terminator, as peers do: a stray block after the end code's is not taken for the
        // next image (whose code size 1 would give 7).
        gif.pop_back();  // the terminator
        Bytes stray(1 + 0x2C, 0);
        stray[0] = 0x2C;
        stray[5] = 1;
        stray[7] = 1;
        stray[10] = 1;  // code size
        gif.insert(gif.end(), stray.begin(), stray.end());
        gif.push_back(0);
        expect_both(gif, GIF_SUCCESS, &pixels);
    }
}

TEST(GifReader, LocalColourTableReplacesTheGlobalOne) {
    GifBuild b;
    b.width = 4;
    b.height = 2;
    b.table_bits = 2;
    Bytes gif = gif_header(b);
    Bytes local;
    for (int i = 0; i < 16 * 3; ++i) local.push_back(uint8_t(200 + i % 50));
    Bytes pixels = {0, 1, 2, 3, 15, 14, 13, 12};
    Bytes image = gif_image(4, 2, pixels, false, 4, 4, local);
    gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    for (const Decoded& d : {decode_memory(gif), decode_bytes_as_file(gif)}) {
        EXPECT_EQ(d.result, GIF_SUCCESS);
        EXPECT_EQ(d.pixels, pixels);
        EXPECT_EQ(d.colours[15][0], local[45]);
        EXPECT_EQ(d.colours[0][2], local[2]);
    }
}

TEST(GifReader, SecondImageIsDeliveredFromRowZeroWithItsOwnSize) {
    GifBuild b;
    b.width = 20;
    b.height = 20;
    Bytes gif = gif_header(b);
    Bytes first = pattern_pixels(20, 20, 256, 1), second = pattern_pixels(6, 3, 256, 2);
    Bytes a = gif_image(20, 20, first), c = gif_image(6, 3, second);
    gif.insert(gif.end(), a.begin(), a.end());
    gif.insert(gif.end(), c.begin(), c.end());
    gif.push_back(0x3B);
    Decoded d = decode_bytes_as_file(gif);
    EXPECT_EQ(d.result, GIF_SUCCESS);
    EXPECT_EQ(d.images, 2);
    EXPECT_EQ(d.width, 6);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.pixels, second);
    EXPECT_EQ(d.rows, (std::vector<int>{0, 1, 2}));
}

TEST(GifReader, ExtensionsOfManySubBlocksAreSkipped) {
    Bytes pixels = pattern_pixels(10, 10, 256, 9);
    Bytes gif = simple_gif(10, 10, pixels);
    Bytes comment = {0x21, 0xFE};
    for (int k = 0; k < 4; ++k) {
        comment.push_back(200);
        comment.insert(comment.end(), 200, uint8_t(k));
    }
    comment.push_back(0);
    Bytes application = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                         3, 1, 0, 0, 5, 1, 2, 3, 4, 5, 0};
    Bytes control = {0x21, 0xF9, 4, 1, 10, 0, 7, 0};
    Bytes text = {0x21, 0x01, 12, 0, 0, 0, 0, 10, 0, 10, 0, 8, 8, 1, 0, 4, 'a', 'b', 'c', 'd', 2, 'e', 'f', 0};
    Bytes unknown = {0x21, 0x42, 3, 9, 9, 9};
    const size_t at = 13 + 768;  // after the colour table
    Bytes all = comment;
    for (const Bytes* e : {&application, &control, &text, &unknown}) all.insert(all.end(), e->begin(), e->end());
    gif.insert(gif.begin() + long(at), all.begin(), all.end());
    expect_both(gif, GIF_SUCCESS, &pixels);
}

TEST(GifReader, ResultCodes) {
    Bytes pixels = pattern_pixels(16, 16, 256, 3);
    Bytes good = simple_gif(16, 16, pixels);
    const size_t image_at = 13 + 768;
    struct Case {
        const char* name;
        Bytes gif;
        int memory, file;
    };
    std::vector<Case> cases;
    cases.push_back({"no trailer", Bytes(good.begin(), good.end() - 1), GIF_SUCCESS, GIF_SUCCESS});
    cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 20), GIF_DATA_ENDED,
                     GIF_DATA_ENDED});
    cases.push_back({"short header", Bytes(good.begin(), good.begin() + 12), GIF_NO_FILE, GIF_NO_FILE});
    Bytes bad_sig = good;
    bad_sig[0] = 'X';
    cases.push_back({"not GIF", bad_sig, GIF_NO_FILE, GIF_NO_FILE});
    cases.push_back({"cut colour table", Bytes(good.begin(), good.begin() + 400), GIF_DATA_ENDED, GIF_SHORT_TABLE});
    cases.push_back({"cut descriptor", Bytes(good.begin(), good.begin() + long(image_at) + 5), GIF_DATA_ENDED,
                     GIF_SHORT_TABLE});
    cases.push_back({"no code size", Bytes(good.begin(), good.begin() + long(image_at) + 10), GIF_DATA_ENDED,
                     GIF_NO_FILE});
    for (int size : {0, 1, 9, 12}) {
        Bytes g = good;
        g[image_at + 10] = uint8_t(size);
        cases.push_back({"code size", g, GIF_BAD_CODE_SIZE, GIF_BAD_CODE_SIZE});
    }
    {  // a code beyond the next free entry
        CodeWriter w;
        w.put(256, 9);
        w.put(5, 9);
        w.put(300, 9);
        Bytes g(good.begin(), good.begin() + long(image_at) + 11);
        Bytes data = sub_blocks(w.finish());
        g.insert(g.end(), data.begin(), data.end());
        cases.push_back({"code too big", g, GIF_BAD_CODE, GIF_BAD_CODE});
    }
    for (bool after_clear : {false, true}) {  // the next free entry with no string to extend
        CodeWriter w;
        if (after_clear) {
            w.put(256, 9);
            w.put(7, 9);
            w.put(256, 9);
        }
        w.put(258, 9);
        Bytes g(good.begin(), good.begin() + long(image_at) + 11);
        Bytes data = sub_blocks(w.finish());
        g.insert(g.end(), data.begin(), data.end());
        cases.push_back({"no previous", g, GIF_NO_PREVIOUS, GIF_NO_PREVIOUS});
    }
    {  // a zero-length sub-block before the end code
        CodeWriter w;
        w.put(256, 9);
        w.put(1, 9);
        Bytes g(good.begin(), good.begin() + long(image_at) + 11);
        Bytes data = sub_blocks(w.finish());
        g.insert(g.end(), data.begin(), data.end());
        g.push_back(0x3B);
        cases.push_back({"no end code", g, GIF_DATA_ENDED, GIF_DATA_ENDED});
    }
    {  // a sub-block shorter than its length byte
        Bytes g(good.begin(), good.begin() + long(image_at) + 11);
        g.push_back(50);
        g.insert(g.end(), 10, uint8_t(0));
        cases.push_back({"short sub-block", g, GIF_DATA_ENDED, GIF_DATA_ENDED});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_memory(c.gif).result, c.memory);
        EXPECT_EQ(decode_bytes_as_file(c.gif).result, c.file);
    }
    EXPECT_EQ(decode_file(temp_dir() + "/missing.gif").result, GIF_NO_FILE);
}

TEST(GifReader, FullTableWithoutClearKeepsTwelveBitCodes) {
    const int w = 300, h = 200;
    Bytes pixels = pattern_pixels(w, h, 256, 77);
    GifBuild b;
    b.width = w;
    b.height = h;
    Bytes gif = gif_header(b);
    Bytes image = {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), 0, 0, 8};
    Bytes data = sub_blocks(lzw_encode(pixels, 8, false));
    image.insert(image.end(), data.begin(), data.end());
    gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    expect_both(gif, GIF_SUCCESS, &pixels);
}

TEST(GifReader, MemoryFormNeverReadsPastItsSize) {
    Bytes pixels = pattern_pixels(30, 30, 256, 4);
    Bytes good = simple_gif(30, 30, pixels);
    // Every prefix of a good file: a defined result, and under the sanitizers no read past it.
    for (size_t n = 0; n < good.size(); ++n) {
        int r = decode_memory(Bytes(good.begin(), good.begin() + long(n))).result;
        EXPECT_TRUE(r == GIF_SUCCESS || r == GIF_NO_FILE || r == GIF_DATA_ENDED) << n << " gives " << r;
    }
}

TEST(GifReader, SizeInMemory) {
    Bytes gif = simple_gif(300, 2, Bytes(600, 1));
    gif[6] = 0x34;
    gif[7] = 0x82;  // 0x8234: zero-extended, not negative
    int w = 0, h = 0;
    EXPECT_EQ(gif_size_in_memory(gif.data(), gif.size(), &w, &h), 1);
    EXPECT_EQ(w, 0x8234);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(gif_size_in_memory(gif.data(), 12, &w, &h), 0);
    gif[1] = 'X';
    EXPECT_EQ(gif_size_in_memory(gif.data(), gif.size(), &w, &h), 0);
}

}  // namespace

namespace {

// Only the entries one image used are reset before the next, so nothing of one image's table
// may reach the next one: neither its strings nor, at a smaller code size, its roots.
TEST(GifReader, OneImagesTableNeverReachesTheNext) {
    GifBuild b;
    b.width = 40;
    b.height = 30;
    // Code size 8 with many strings, then code size 2 naming code 7 after its first code: a code
    // past the next free entry here, a root of the first image's table.
    Bytes first = gif_header(b);
    Bytes big = gif_image(40, 30, pattern_pixels(40, 30, 256, 3), false, 8);
    first.insert(first.end(), big.begin(), big.end());
    CodeWriter w;
    w.put(4, 3);
    w.put(1, 3);
    w.put(7, 3);
    Bytes small = {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 2};
    Bytes data = sub_blocks(w.finish());
    small.insert(small.end(), data.begin(), data.end());
    first.insert(first.end(), small.begin(), small.end());
    first.push_back(0x3B);
    expect_both(first, GIF_BAD_CODE);
    // Code size 2 first, then code size 8: the roots above 3 are roots again.
    Bytes second = gif_header(b);
    Bytes four = gif_image(20, 20, pattern_pixels(20, 20, 4, 5), false, 2);
    const Bytes wide = {200, 201, 3, 250};
    Bytes last = gif_image(4, 1, wide, false, 8);
    second.insert(second.end(), four.begin(), four.end());
    second.insert(second.end(), last.begin(), last.end());
    second.push_back(0x3B);
    expect_both(second, GIF_SUCCESS, &wide);
}

// Every row delivered before the end code: the image is complete and the next one is read; an
// image cut before its last row still gives 3.
TEST(GifReader, AnImageWithAllItsRowsButNoEndCodeIsComplete) {
    const Bytes pixels = pattern_pixels(9, 5, 256, 11);
    GifBuild b;
    b.width = 9;
    b.height = 5;
    for (bool cut_last_row : {false, true}) {
        SCOPED_TRACE(cut_last_row);
        // The same data without its end code (and its last row, when cut): a plain encoder of
        // the pixels wanted, whose last code and padding are dropped.
        const Bytes wanted(pixels.begin(), pixels.end() - (cut_last_row ? 9 : 0));
        CodeWriter w;
        w.put(256, 9);
        // Roots only, a clear code every 200 so the width stays 9.
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (i && i % 200 == 0) w.put(256, 9);
            w.put(wanted[i], 9);
        }
        Bytes image = {0x2C, 0, 0, 0, 0, 9, 0, 5, 0, 0, 8};
        Bytes blocks = sub_blocks(w.finish());
        image.insert(image.end(), blocks.begin(), blocks.end());
        Bytes gif = gif_header(b);
        gif.insert(gif.end(), image.begin(), image.end());
        const Bytes seven = pattern_pixels(7, 5, 256, 12);
        Bytes next = gif_image(7, 5, seven, false, 8);
        gif.insert(gif.end(), next.begin(), next.end());
        gif.push_back(0x3B);
        Decoded m = decode_memory(gif);
        EXPECT_EQ(m.result, cut_last_row ? GIF_DATA_ENDED : GIF_SUCCESS);
        EXPECT_EQ(m.images, cut_last_row ? 1 : 2);
        if (!cut_last_row) {
            EXPECT_EQ(m.pixels, seven);
        }
        Decoded f = decode_bytes_as_file(gif);
        EXPECT_EQ(f.result, m.result);
        EXPECT_EQ(f.images, m.images);
    }
}

}  // namespace

namespace {

// A picture too large to decode whole in one buffer goes through a window of rows: the rows its
// data hold arrive, and the data's early end still gives 3.
TEST(GifReader, APictureTooLargeToHoldWholeIsDecodedRowsAtATime) {
    const int w = 65535, h = 257;
    ASSERT_GT(size_t(w) * h, size_t(LZW_IN_PLACE_MAX));
    const Bytes rows = pattern_pixels(w, 2, 256, 21);
    CodeWriter codes;
    codes.put(256, 9);
    for (size_t i = 0; i < rows.size(); ++i) {  // roots, a clear every 200 so the width stays 9
        if (i && i % 200 == 0) codes.put(256, 9);
        codes.put(rows[i], 9);
    }
    GifBuild b;
    b.width = w;
    b.height = h;
    Bytes gif = gif_header(b);
    Bytes image = {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 8};
    Bytes data = sub_blocks(codes.finish());
    image.insert(image.end(), data.begin(), data.end());
    gif.insert(gif.end(), image.begin(), image.end());
    gif.push_back(0x3B);
    for (const Decoded& d : {decode_memory(gif), decode_bytes_as_file(gif)}) {
        EXPECT_EQ(d.result, GIF_DATA_ENDED);
        EXPECT_EQ(d.rows, (std::vector<int>{0, 1}));
        EXPECT_TRUE(d.pixels.size() > rows.size() &&
                    std::equal(rows.begin(), rows.end(), d.pixels.begin()));
    }
}

}  // namespace
