// The drivers' byte streams against the exact forms they must take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"
#include "printer_decoders.h"
#include "printing/print_drivers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks that bytes at *pos start with want, and moves past them.
::testing::AssertionResult expect_at(const Bytes& bytes, size_t* pos, const Bytes& want) {
    // The length test comes first so that the loop can index without running off the end. *pos
    // moves only after a full match, so a failed call leaves it at the start of the sequence that
    // did not match.
    if (*pos + want.size() > bytes.size()) return ::testing::AssertionFailure() << "stream ends at " << *pos;
    for (size_t i = 0; i < want.size(); ++i)
        if (bytes[*pos + i] != want[i])
            return ::testing::AssertionFailure() << "byte " << *pos + i << " is " << int(bytes[*pos + i])
                                                 << ", want " << int(want[i]);
    *pos += want.size();
    return ::testing::AssertionSuccess();
}

// Fills the buffer with 27 (ESC), then overwrites everything after the first byte with the text:
// esc("E") gives {27, 69}.
Bytes esc(const std::string& text) {
    Bytes b(text.size() + 1, 27);
    for (size_t i = 0; i < text.size(); ++i) b[i + 1] = (uint8_t)text[i];
    return b;
}

// Checks the framing around the column data, not the dots themselves. Each band header ends in the
// column count, low byte first: 190 + 1 * 256 = 446, which is also how far pos skips.
TEST(DotMatrix, SixtyDpiFullPageStream) {
    const Bytes bytes = print_page(print_dotmatrix_full, marked_picture(), {PRINTER_DOTMATRIX, 0, 2});
    size_t pos = 0;
    ASSERT_TRUE(expect_at(bytes, &pos, {27, 64, 27, 65, 8}));
    for (int band = 0; band < 80; ++band) {
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 42, 0, 190, 1})) << "band " << band;
        pos += 446;
        ASSERT_TRUE(expect_at(bytes, &pos, {10, 13})) << "band " << band;
    }
    ASSERT_TRUE(expect_at(bytes, &pos, {12, 27, 64}));
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(g_recorded.statuses.front(), "Printing 0%...");
    // The percentage is the band index over 80, truncated: 79 * 100 / 80 gives 98.
    EXPECT_EQ(g_recorded.statuses[79], "Printing 98%...");
    EXPECT_EQ(g_recorded.statuses.back(), "Page complete.");
}

// The grey ground and the black block send both dithered and solid areas through the driver. The
// check is that odd columns stay empty, which rules out dots in two adjoining columns whatever the
// even ones hold.
TEST(DotMatrix, TwoFortyDpiNeedlesNeverFireOnNeighbouringColumns) {
    TestPicture grey = solid_picture(90, 90, 90);
    grey.fill(300, 100, 500, 300, 0, 0, 0);
    const Bytes bytes = print_page(print_dotmatrix_full, grey, {PRINTER_DOTMATRIX, 3, 2});
    size_t pos = 5;
    long dots = 0;
    for (int band = 0; band < 80; ++band) {
        // The count is 248 + 6 * 256 = 1784 columns.
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 42, 3, 248, 6}));
        for (int col = 0; col < 1784; ++col) {
            const uint8_t b = bytes[pos + col];
            if (col % 2 == 1) {
                ASSERT_EQ(b, 0) << "band " << band << " column " << col;
            }
            dots += __builtin_popcount(b);
        }
        pos += 1784 + 2;
    }
    // An empty page would pass the odd-column check too, hence a lower bound. The even columns can
    // hold at most 80 * 892 * 8 = 570880 dots.
    EXPECT_GT(dots, 100000);  // the grey and the black square do print
}

// Every column a needle may use carries a dot for black; nothing at all for white.
TEST(DotMatrix, BlackAndWhitePictures) {
    // columns is the number of data bytes in a band, one per needle column. alternating marks the
    // layouts whose odd columns must stay blank even for black: the full page at its highest
    // resolution and the half page at all four.
    struct Case {
        void (*driver)();
        int dpi, columns, bands;
        bool alternating;
    } cases[] = {
        {print_dotmatrix_full, 0, 446, 80, false},  {print_dotmatrix_full, 1, 669, 80, false},
        {print_dotmatrix_full, 2, 892, 80, false},  {print_dotmatrix_full, 3, 1784, 80, true},
        {print_dotmatrix_half, 0, 456, 45, true},   {print_dotmatrix_half, 1, 684, 45, true},
        {print_dotmatrix_half, 2, 912, 45, true},   {print_dotmatrix_half, 3, 1824, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dpi " + std::to_string(c.dpi) + " columns " + std::to_string(c.columns));
        const Bytes black = print_page(c.driver, solid_picture(0, 0, 0), {PRINTER_DOTMATRIX, c.dpi, 2});
        const Bytes white = print_page(c.driver, solid_picture(255, 255, 255), {PRINTER_DOTMATRIX, c.dpi, 2});
        // A page is 5 set-up bytes, then per band a 5-byte header, the columns and 2 line-end
        // bytes, then 3 closing bytes. For the first case that is 5 + 80 * 453 + 3 = 36248. Fixing
        // the size here also keeps the indexing below in range.
        ASSERT_EQ(black.size(), size_t(5 + c.bands * (5 + c.columns + 2) + 3));
        ASSERT_EQ(white.size(), black.size());
        for (int band = 0; band < c.bands; ++band) {
            // Offset of the band's first column byte, past its header: band 1 of the first case
            // starts at 5 + 453 + 5 = 463.
            const size_t data = 5 + band * (5 + c.columns + 2) + 5;
            for (int col = 0; col < c.columns; ++col) {
                const int want = c.alternating && col % 2 ? 0x00 : 0xFF;
                ASSERT_EQ(black[data + col], want) << "band " << band << " column " << col;
                ASSERT_EQ(white[data + col], 0) << "band " << band << " column " << col;
            }
        }
    }
}

// Walks the stream row by row and skips the raster bytes by their announced length. The 6400 rows
// are 800 steps of 8 dots each, and 557 bytes make 4456 dots across.
TEST(LaserJet, SixHundredDpiA4FullPage) {
    const Bytes bytes = print_page(print_laserjet_full, marked_picture(), {PRINTER_LASERJET, 3, 2});
    size_t pos = 0;
    for (const char* s : {"E", "*t600R", "*p20X", "*p20Y", "*r1A"}) ASSERT_TRUE(expect_at(bytes, &pos, esc(s)));
    for (int row = 0; row < 6400; ++row) {
        ASSERT_TRUE(expect_at(bytes, &pos, esc("*b557W"))) << "raster row " << row;
        pos += 557;
    }
    ASSERT_TRUE(expect_at(bytes, &pos, esc("*rB")));
    ASSERT_TRUE(expect_at(bytes, &pos, {12}));
    EXPECT_EQ(pos, bytes.size());
}

TEST(LaserJet, LetterPaperTakes768ColumnSteps) {
    for (int dpi = 0; dpi < 4; ++dpi) {
        // Dots per printed step, doubling with each resolution: at setting 3 a cell is 8 dots, so
        // A4 gives 6400 rows and letter 6144.
        const int cell = 1 << dpi;
        const DotPage a4 =
            decode_pcl(print_page(print_laserjet_full, marked_picture(), {PRINTER_LASERJET, dpi, 2, 0, 0}));
        const DotPage letter =
            decode_pcl(print_page(print_laserjet_full, marked_picture(), {PRINTER_LASERJET, dpi, 2, 0, 1}));
        ASSERT_EQ(a4.error, "");
        ASSERT_EQ(letter.error, "");
        EXPECT_EQ(a4.height, 800 * cell);
        EXPECT_EQ(letter.height, 768 * cell);  // shorter along the paper
        EXPECT_EQ(letter.width, a4.width);     // the same across
    }
}

// The darkest cell of each resolution for black, nothing for white, in both layouts.
TEST(LaserJet, BlackAndWhitePictures) {
    // Raster bytes per row that carry picture, the full page first and the half page second,
    // indexed by resolution.
    const int data_bytes[2][4] = {{69, 138, 278, 557}, {68, 136, 272, 544}};
    // Blank bytes to the left of the half-page picture, by resolution; the full page has no such
    // margin.
    const int zeros[4] = {2, 4, 9, 18};
    for (int half = 0; half < 2; ++half)
        for (int dpi = 0; dpi < 4; ++dpi) {
            SCOPED_TRACE("half " + std::to_string(half) + " dpi " + std::to_string(dpi));
            void (*driver)() = half ? print_laserjet_half : print_laserjet_full;
            const DotPage black = decode_pcl(print_page(driver, solid_picture(0, 0, 0), {PRINTER_LASERJET, dpi, 2}));
            const DotPage white =
                decode_pcl(print_page(driver, solid_picture(255, 255, 255), {PRINTER_LASERJET, dpi, 2}));
            ASSERT_EQ(black.error, "");
            ASSERT_EQ(white.error, "");
            EXPECT_EQ(white.ink_count(), 0);
            const int cell = 1 << dpi, rows = (half ? 376 : 800) * cell;
            const int margin = half ? zeros[dpi] * 8 : 0, across = data_bytes[half][dpi] * 8;
            ASSERT_EQ(black.height, rows);
            // With black, every dot outside the margin should be inked. The half page at setting 1
            // has 752 rows of 136 * 8 = 1088 dots, 818176 in all, and three quarters of that is
            // 613632.
            long want = long(rows) * across;
            if (dpi == 1) want = want * 3 / 4;  // the 150 dpi cell at its darkest leaves one dot of four
            EXPECT_EQ(black.ink_count(), want);
            for (int x = 0; x < margin; ++x) EXPECT_FALSE(black.ink(x, 0));
            if (dpi == 1) {
                // Level 3: the top row holds the left dot only, the bottom row both.
                EXPECT_TRUE(black.ink(margin, 0));
                EXPECT_FALSE(black.ink(margin + 1, 0));
                EXPECT_TRUE(black.ink(margin, 1) && black.ink(margin + 1, 1));
            }
        }
}

// The fourth setting, 0, selects black only. Each row announces 57 + 5 * 256 = 1337 dots, which
// need 168 bytes because the last dot spills into one more byte.
TEST(Stylus, OneEightyDpiBlackOnlyRows) {
    const Bytes bytes = print_page(print_stylus, marked_picture(), {PRINTER_STYLUS, 0, 2, 0});
    size_t pos = 0;
    ASSERT_TRUE(expect_at(bytes, &pos, {27, 64, 27, 40, 71, 1, 0, 1, 27, 79, 27, 40, 85, 1, 0, 5}));
    ASSERT_TRUE(expect_at(bytes, &pos, {27, 40, 105, 1, 0, 0, 27, 85, 1}));
    int rows = 0;
    for (int r = 0; r < 7680; r += 4, ++rows) {
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 114, 0, 27, 46, 0, 20, 20, 1, 57, 5})) << "row " << r;
        pos += 168;
        // The vertical position is absolute, so it grows by 4 with every row and is sent low byte
        // first: after row 252 it is 256, sent as 0, 1.
        const int p = r + 4;
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 36, 0, 0, 27, 40, 86, 2, 0, uint8_t(p % 256), uint8_t(p / 256)}));
    }
    EXPECT_EQ(rows, 1920);
    ASSERT_TRUE(expect_at(bytes, &pos, {12, 27, 64}));
    EXPECT_EQ(pos, bytes.size());
}

// Compares the set-up and the first row header only. The byte before the final 27, 85, 1 is now 1
// where the 180 dpi stream has 0. A white page is enough, since the header is sent for blank rows
// too.
TEST(Stylus, MicroWeaveAtTheHigherResolutions) {
    for (int dpi = 1; dpi <= 2; ++dpi) {
        const Bytes bytes = print_page(print_stylus, solid_picture(255, 255, 255), {PRINTER_STYLUS, dpi, 2});
        // s scales the dot spacing, 10 or 5 against 20 at 180 dpi. The widths follow the same
        // steps plus one closing dot: 1336 * 2 + 1 = 2673 and 1336 * 4 + 1 = 5345.
        const int s = dpi == 1 ? 2 : 1, n = dpi == 1 ? 2673 : 5345;
        size_t pos = 16;
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 40, 105, 1, 0, 1, 27, 85, 1}));
        ASSERT_TRUE(expect_at(bytes, &pos, {27, 114, 0, 27, 46, 0, uint8_t(5 * s), uint8_t(5 * s), 1,
                                            uint8_t(n % 256), uint8_t(n / 256)}));
    }
}

// Colour: white is no ink on any plane, black every sample on every plane.
TEST(Stylus, ColourPlanesOfWhiteAndBlack) {
    for (int shade : {255, 0}) {
        const Bytes bytes = print_page(print_stylus, solid_picture(shade, shade, shade), {PRINTER_STYLUS, 0, 2, 1});
        // Starts after the 16 + 9 set-up bytes that the black-only test spells out.
        size_t pos = 25;
        for (int r = 0; r < 7680; r += 4) {
            // The planes must come in this order within each row. The carriage return after each
            // one lets the next print over the same row, and the paper advances only after the
            // third.
            for (int code : {4, 1, 2}) {
                ASSERT_TRUE(expect_at(bytes, &pos, {27, 114, uint8_t(code), 27, 46, 0, 20, 20, 1, 57, 5}));
                for (int i = 0; i < 168; ++i) {
                    const uint8_t want = shade ? 0 : i < 167 ? 0xFF : 0x80;  // 1337 samples: 1 bit of the last byte
                    ASSERT_EQ(bytes[pos + i], want) << "row " << r << " colour " << code;
                }
                pos += 168;
                ASSERT_TRUE(expect_at(bytes, &pos, {13}));
            }
            const int p = r + 4;
            ASSERT_TRUE(expect_at(bytes, &pos, {27, 40, 86, 2, 0, uint8_t(p % 256), uint8_t(p / 256)}));
        }
        ASSERT_TRUE(expect_at(bytes, &pos, {12, 27, 64}));
    }
}

}  // namespace
