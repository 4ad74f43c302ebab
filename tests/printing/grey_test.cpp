// Greys between black and white: the LaserJet's 75 dpi carry dither on a mid-grey page.
#include <gtest/gtest.h>

#include <algorithm>

#include "print_fixture.h"
#include "printer_decoders.h"
#include "printing/print_drivers.h"

namespace {

// The eight dots of one byte for a uniform ink, left to right on the paper: the carry restarts
// in every byte, and sample k of the eight lands at bit k, so the leftmost dot is the last.
std::vector<bool> carry_dots(int ink) {
    bool bit[8];
    int carry = 0;
    for (int k = 0; k < 8; ++k) {
        int v = k == 0 ? ink : ink + carry;
        if (v > 255) v = 255;
        carry = v % 128;
        bit[k] = v >= 128;
    }
    std::vector<bool> dots;
    for (int k = 7; k >= 0; --k) dots.push_back(bit[k]);
    return dots;
}

TEST(Grey, LaserJetAt75DpiCarriesTheErrorAcrossEachByte) {
    struct Case {
        int grey, ink;  // ink = ToneCurve[255 - grey], from the printing table
        const char* dots;
    } cases[] = {
        {128, 88, "10110110"},   // 88, 176, 136, 96, 184, 144, 104, 192
        {64, 202, "11111111"},   // dark: every sample reaches 128 with its carry
        {192, 26, "00010000"},   // light: one dot in eight
        {255, 0, "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        std::string want;
        for (bool d : carry_dots(c.ink)) want += d ? '1' : '0';
        EXPECT_EQ(want, c.dots);
        const DotPage page =
            decode_pcl(print_page(print_laserjet_full, solid_picture(c.grey, c.grey, c.grey), {PRINTER_LASERJET, 0, 2, 0, 0}));
        ASSERT_EQ(page.error, "");
        // 800 rows of 552 samples, 69 bytes of the same eight dots.
        const long ones = long(std::count(want.begin(), want.end(), '1'));
        EXPECT_EQ(page.ink_count(), 800L * 69 * ones);
        for (int y : {0, 399, 799})
            for (int x = 0; x < 552; ++x)
                ASSERT_EQ(page.ink(x, y), c.dots[x % 8] == '1') << "dot " << x << " of row " << y;
    }
}

}  // namespace
