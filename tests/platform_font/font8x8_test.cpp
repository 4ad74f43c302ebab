// The 8x8 font: every glyph drawn, none alike, letters inside their cell, lines that join.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/font8x8.h"

namespace {

bool lit(int code, int row, int column) { return kFont8x8[code][row] & (0x80 >> column); }

int pixel_count(int code) {
    int n = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) n += lit(code, r, c);
    return n;
}

bool descends(int code) { return std::strchr("gjpqy,;_", code) != nullptr; }

TEST(Font8x8, BlanksAreBlankAndEveryOtherGlyphIsDrawn) {
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(pixel_count(code) == 0, blank) << "code " << code;
    }
}

TEST(Font8x8, NoTwoGlyphsAreAlike) {
    for (int a = 1; a < 255; ++a)
        for (int b = a + 1; b < 255; ++b)
            if (a != 32 && b != 32) {
                EXPECT_NE(std::memcmp(kFont8x8[a], kFont8x8[b], 8), 0) << "codes " << a << " and " << b;
            }
}

// Characters sit side by side and lines one under another, 8 pixels apart: the rightmost
// column stays dark, and only descenders reach the bottom row.
TEST(Font8x8, AsciiKeepsItsGapsAndDescendersStayInTheCell) {
    for (int code = 33; code <= 126; ++code) {
        bool bottom = false, right = false;
        for (int c = 0; c < 8; ++c) bottom |= lit(code, 7, c);
        for (int r = 0; r < 8; ++r) right |= lit(code, r, 7);
        EXPECT_EQ(bottom, descends(code)) << "code " << code;
        if (code != '_') {
            EXPECT_FALSE(right) << "code " << code;
        }
        bool top = false;
        for (int c = 0; c < 8; ++c) top |= lit(code, 0, c);
        if (code >= 'A' && code <= 'Z') {
            EXPECT_TRUE(top) << "capitals reach the top row: " << char(code);
        }
    }
    // A descender hangs below the body of its letter, not just on the last row.
    for (const char* s = "gjpqy"; *s; ++s) {
        int rows = 0;
        for (int r = 6; r < 8; ++r) rows += kFont8x8[int(*s)][r] != 0;
        EXPECT_EQ(rows, 2) << *s;
    }
}

// Each line character's arms (up, down, left, right: 0 none, 1 single, 2 double) meet the
// cell's edges exactly where the plain single and double lines do, so frames join up.
TEST(Font8x8, LineCharactersJoinTheirNeighbours) {
    struct Arms { int code, up, down, left, right; } table[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
        {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
        {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
        {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
        {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
        {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
        {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
        {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
        {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    auto column = [](int code, int c) {
        int bits = 0;
        for (int r = 0; r < 8; ++r) bits = (bits << 1) | lit(code, r, c);
        return bits;
    };
    const int vertical[3] = {0, kFont8x8[0xB3][0], kFont8x8[0xBA][0]};
    const int horizontal[3] = {0, column(0xC4, 0), column(0xCD, 0)};
    ASSERT_NE(vertical[1], vertical[2]);
    ASSERT_NE(horizontal[1], horizontal[2]);
    for (const Arms& a : table) {
        EXPECT_EQ(kFont8x8[a.code][0], vertical[a.up]) << "top of " << a.code;
        EXPECT_EQ(kFont8x8[a.code][7], vertical[a.down]) << "bottom of " << a.code;
        EXPECT_EQ(column(a.code, 0), horizontal[a.left]) << "left of " << a.code;
        EXPECT_EQ(column(a.code, 7), horizontal[a.right]) << "right of " << a.code;
    }
}

TEST(Font8x8, BlocksFillTheirPartOfTheCell) {
    struct Block { int code, x0, y0, x1, y1; } blocks[] = {
        {0xDB, 0, 0, 8, 8}, {0xDC, 0, 4, 8, 8}, {0xDD, 0, 0, 4, 8}, {0xDE, 4, 0, 8, 8}, {0xDF, 0, 0, 8, 4},
    };
    for (const Block& b : blocks)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(lit(b.code, r, c), c >= b.x0 && c < b.x1 && r >= b.y0 && r < b.y1) << b.code;
    // The shades darken in order.
    EXPECT_LT(pixel_count(0xB0), pixel_count(0xB1));
    EXPECT_LT(pixel_count(0xB1), pixel_count(0xB2));
}

}  // namespace
