// The BMP writers and the BMP reader: sizes, headers, row order, padding, progress.
#include <cstring>

#include "display/widgets.h"
#include "pictures/bmp_reader.h"
#include "pictures/bmp_writer.h"
#include "screen_fixture.h"

namespace {

// BMP numbers are stored low byte first. The top byte is widened before the shift, because a value
// of 128 or more shifted by 24 does not fit a signed int.
uint32_t u32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

// Each channel follows its own rule, so swapped channels show up. Entry 7 is 7, 21, 248, and green
// wraps from entry 86 on: 86 * 3 = 258 becomes 2.
void set_test_palette() {
    for (int i = 0; i < 256; ++i) {
        g_palette.rgb[i][0] = i;
        g_palette.rgb[i][1] = (i * 3) & 255;
        g_palette.rgb[i][2] = 255 - i;
    }
}

void expect_header(const Bytes& f, uint32_t size, uint32_t offset, int width, int height, int bits) {
    // The length is asserted first because all the reads below use fixed places in the first 54
    // bytes. A failure here leaves only this helper, and the calling test goes on.
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(u32(f, 2), size);
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(u32(f, 6), 0u);
    EXPECT_EQ(u32(f, 10), offset);
    EXPECT_EQ(u32(f, 14), 40u);
    EXPECT_EQ(u32(f, 18), uint32_t(width));
    EXPECT_EQ(u32(f, 22), uint32_t(height));
    EXPECT_EQ(f[26] | f[27] << 8, 1);
    EXPECT_EQ(f[28] | f[29] << 8, bits);
    // The last six header fields, from compression to the count of important colours, are all
    // expected to be zero.
    for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(u32(f, at), 0u) << at;
}

TEST(ScreenBmp, StereogramAt256Colours) {
    start_screen(SCREEN_256);
    fill_screen_pattern();
    set_test_palette();
    ASSERT_EQ(write_screen_bmp("C:\\stereo.bmp"), 1);
    Bytes f = read_host_file(c_root() + "/stereo.bmp");
    // 54 bytes of headers and 256 colours of 4 bytes give 1078; 640 * 446 pixels more make 286518.
    expect_header(f, 286518, 1078, 640, 446, 8);
    // Colours are stored blue, green, red and a zero byte, so entry 7 reads 248, 21, 7, 0.
    EXPECT_EQ(Bytes(f.begin() + 54 + 4 * 7, f.begin() + 54 + 4 * 8), (Bytes{255 - 7, 21, 7, 0}));
    Bytes first(f.begin() + 1078, f.begin() + 1078 + 640);
    // Rows are stored from the bottom up: the first row in the file is screen row 445, and the
    // last is row 0.
    EXPECT_EQ(first, screen_rows(445, 445));
    Bytes last(f.end() - 640, f.end());
    EXPECT_EQ(last, screen_rows(0, 0));
    stop_screen();
}

TEST(ScreenBmp, StereogramAt16ColoursPacksTwoPixelsAByte) {
    start_screen(SCREEN_16);
    fill_screen_pattern();
    set_test_palette();
    gfx_set_colour(3);
    // Two known colours at the start of the bottom row, which is the first row in the file. 3 and
    // 12 have to give the byte 0x3C, with the left pixel in the high half.
    gfx_set_pixel(0, 445);
    gfx_set_colour(12);
    gfx_set_pixel(1, 445);
    ASSERT_EQ(write_screen_bmp("C:\\stereo16.bmp"), 1);
    Bytes f = read_host_file(c_root() + "/stereo16.bmp");
    // The table has 16 colours of 4 bytes, so pixels start at 54 + 64 = 118. Each row takes 320
    // bytes, and 118 + 320 * 446 = 142838.
    expect_header(f, 142838, 118, 640, 446, 4);
    EXPECT_EQ(f[118], 0x3C);
    EXPECT_EQ(f[118 + 1], ((gfx_get_pixel(2, 445) & 15) << 4) | (gfx_get_pixel(3, 445) & 15));
    EXPECT_EQ(f[f.size() - 320], ((gfx_get_pixel(0, 0) & 15) << 4) | (gfx_get_pixel(1, 0) & 15));
    EXPECT_EQ(Bytes(f.begin() + 54 + 4 * 15, f.begin() + 54 + 4 * 16), (Bytes{240, 45, 15, 0}));
    stop_screen();
}

TEST(ScreenBmp, ProgressEndsAtNinetyEightInTheMessageBar) {
    start_screen(SCREEN_256);
    ASSERT_EQ(write_screen_bmp("C:\\progress.bmp"), 1);
    Bytes shown = screen_rows(447, 478);
    // The 96% text is a counter-check: it has to look different, or the equal rows for 98% would
    // prove nothing. The bar lies below row 445, outside the saved picture.
    draw_message_bar("Writing file...96%");
    EXPECT_NE(screen_rows(447, 478), shown);
    draw_message_bar("Writing file...98%");
    EXPECT_EQ(screen_rows(447, 478), shown);
    stop_screen();
}

// The progress callback captures nothing, so the texts it receives are gathered here.
std::vector<std::string> g_texts;

TEST(FrameBmp, SizeAndProgress) {
    start_screen(SCREEN_TWO_PAGE);
    fill_screen_pattern();
    g_texts.clear();
    ASSERT_EQ(write_frame_bmp("C:\\frame.bmp", [](const char* t) { g_texts.push_back(t); }), 1);
    Bytes f = read_host_file(c_root() + "/frame.bmp");
    expect_header(f, 103158, 118, 640, 322, 4);
    // 33 texts for 322 rows: progress is reported now and then, not on every row.
    ASSERT_EQ(g_texts.size(), 33u);
    EXPECT_EQ(g_texts[0], "Writing file...0%");
    EXPECT_EQ(g_texts[1], "Writing file...3%");
    EXPECT_EQ(g_texts[32], "Writing file...99%");
    EXPECT_EQ(f[118], ((gfx_get_pixel(0, 321) & 15) << 4) | (gfx_get_pixel(1, 321) & 15));
    // An unmapped drive has to be reported as 0, here without a progress callback.
    EXPECT_EQ(write_frame_bmp("Q:\\frame.bmp", nullptr), 0);
    stop_screen();
}

TEST(BufferBmp, SizesRowOrderAndPadding) {
    start_screen(SCREEN_256);
    set_test_palette();
    // The small cases test the padding of rows to 4 bytes: 3 pixels at 8 bits fill 4 bytes, 5
    // pixels at 4 bits need 3 and take 4, and 9 pixels at 4 bits need 5 and take 8.
    struct Case {
        int width, height, bits;
        uint32_t size;
    } cases[] = {{640, 446, 8, 1078 + 640 * 446}, {640, 446, 4, 118 + 320 * 446}, {3, 5, 8, 1078 + 4 * 5},
                 {5, 2, 4, 118 + 4 * 2},          {9, 1, 4, 118 + 8},              {1, 1, 8, 1078 + 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        Bytes pixels = pattern_pixels(c.width, c.height, c.bits == 8 ? 256 : 16, unsigned(c.width));
        int ok = c.bits == 8 ? write_pixels_bmp256("C:\\buffer.bmp", pixels.data(), c.width, c.height, g_palette)
                             : write_pixels_bmp16("C:\\buffer.bmp", pixels.data(), c.width, c.height, g_palette);
        ASSERT_EQ(ok, 1);
        Bytes f = read_host_file(c_root() + "/buffer.bmp");
        expect_header(f, c.size, c.bits == 8 ? 1078 : 118, c.width, c.height, c.bits);
        // The buffer's top row is the file's last row.
        long row_bytes = bmp_row_bytes(c.width, c.bits);
        size_t last = f.size() - size_t(row_bytes);
        if (c.bits == 8) {
            EXPECT_EQ(Bytes(f.begin() + long(last), f.begin() + long(last) + c.width), Bytes(pixels.begin(), pixels.begin() + c.width));
        } else {
            // A picture one pixel wide has no second pixel, so the low half of its byte has to be
            // zero.
            EXPECT_EQ(f[last], pixels[0] * 16 + (c.width > 1 ? pixels[1] : 0));
        }
        BmpImage back;
        ASSERT_EQ(read_bmp("C:\\buffer.bmp", &back), 1);
        // The reader gives back one byte a pixel, top row first and without padding, whatever the
        // depth of the file, so the result can be compared with the buffer directly.
        EXPECT_EQ(Bytes(back.pixels, back.pixels + c.width * c.height), pixels);
        EXPECT_EQ(back.rgb[9][1], 27);
        free_bmp(&back);
    }
    Bytes one = {1};
    EXPECT_EQ(write_pixels_bmp256("Q:\\nowhere.bmp", one.data(), 1, 1, g_palette), 0);
    stop_screen();
}

TEST(BufferBmp, OddWidthSixteenColourRowsEndInZeroBits) {
    // The last byte of an odd row holds its last pixel and zero bits, never the next row's first
    // pixel; the padding bytes are zero too.
    start_screen(SCREEN_256);
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};  // 5 x 3
    ASSERT_EQ(write_pixels_bmp16("C:\\odd.bmp", pixels.data(), 5, 3, g_palette), 1);
    const Bytes f = read_host_file(c_root() + "/odd.bmp");
    ASSERT_EQ(f.size(), 118u + 4 * 3);
    const Bytes rows(f.begin() + 118, f.end());
    // The bottom row 11 to 15 packs to BC DE F0: the last pixel fills the high half and zero the
    // low half. One zero byte then brings the row to 4.
    EXPECT_EQ(rows, (Bytes{0xBC, 0xDE, 0xF0, 0, 0x67, 0x89, 0xA0, 0, 0x12, 0x34, 0x50, 0}));  // bottom row first
    stop_screen();
}

TEST(BmpReader, TopDownAndRefusals) {
    start_screen(SCREEN_256);
    Bytes pixels = pattern_pixels(7, 4, 256, 2);
    ASSERT_EQ(write_pixels_bmp256("C:\\r.bmp", pixels.data(), 7, 4, g_palette), 1);
    Bytes f = read_host_file(c_root() + "/r.bmp");
    // Made top-down by hand: negative height, rows reversed.
    Bytes top_down = f;
    // The height is at byte 22, and a negative one marks a file with its top row first. Rows of 7
    // pixels take 8 bytes in the file, hence the steps of 8 below.
    int32_t negative = -4;
    std::memcpy(&top_down[22], &negative, 4);
    for (int r = 0; r < 4; ++r)
        std::memcpy(&top_down[1078 + size_t(r) * 8], &f[1078 + size_t(3 - r) * 8], 8);
    BmpImage image;
    ASSERT_EQ(read_bmp_memory(top_down.data(), top_down.size(), &image), 1);
    EXPECT_EQ(Bytes(image.pixels, image.pixels + 28), pixels);
    // Each bad file differs from a good one in a single byte, so a refusal can only come from that
    // byte.
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = f;
        b[at] = v;
        return b;
    };
    // In turn: a wrong signature, 24 bits a pixel, a compressed file, two planes, and a width made
    // negative through its top byte.
    for (const Bytes& bad : {with(0, 'X'), with(28, 24), with(30, 1), with(26, 2), with(18 + 3, 0x80)}) {
        EXPECT_EQ(read_bmp_memory(bad.data(), bad.size(), &image), 0);
    }
    // Every shorter length, from nothing up to one byte missing, has to be refused.
    for (size_t n = 0; n < f.size(); ++n) EXPECT_EQ(read_bmp_memory(f.data(), n, &image), 0) << n;
    free_bmp(&image);
    stop_screen();
}

}  // namespace
