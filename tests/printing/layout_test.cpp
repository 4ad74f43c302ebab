// The ESC/P, PCL and ESC/P2 streams decoded back into dots: size and orientation on the paper.
#include <gtest/gtest.h>

#include <string>

#include "display/screen.h"
#include "print_fixture.h"
#include "printer_decoders.h"
#include "printing/print_drivers.h"

namespace {

enum Turn { QUARTER, HALF, UPRIGHT };

struct Layout {
    const char* name;
    void (*driver)();
    DotPage (*decode)(const std::vector<uint8_t>&);
    PrintSettings settings;
    Turn turn;
    double width_in, height_in;  // the picture on paper
};

// Where picture point (fx, fy), as fractions of its width and height, lands within the print.
void paper_point(Turn turn, double fx, double fy, double* u, double* v) {
    switch (turn) {
    case QUARTER: *u = 1 - fy, *v = fx; break;  // left column at the top, bottom row on the left
    case HALF: *u = 1 - fx, *v = 1 - fy; break;
    case UPRIGHT: *u = fx, *v = fy; break;
    }
}

void expect_layout(const Layout& l) {
    SCOPED_TRACE(l.name);
    const DotPage page = l.decode(print_page(l.driver, marked_picture(), l.settings));
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.pages, 1);
    int x1, y1, x2, y2;
    ASSERT_TRUE(page.ink_box(&x1, &y1, &x2, &y2));
    // The frame bounds the print.
    EXPECT_NEAR((x2 - x1 + 1) / page.xdpi, l.width_in, 0.03);
    EXPECT_NEAR((y2 - y1 + 1) / page.ydpi, l.height_in, 0.03);
    auto inked = [&](double fx, double fy) {
        double u = 0, v = 0;
        paper_point(l.turn, fx, fy, &u, &v);
        const int x = x1 + int(u * (x2 - x1)), y = y1 + int(v * (y2 - y1));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (page.ink(x + dx, y + dy)) return true;
        return false;
    };
    EXPECT_TRUE(inked(0.12, 0.06));   // the mark, 160 x 60 at the picture's top left
    EXPECT_TRUE(inked(0.2, 0.1));
    EXPECT_FALSE(inked(0.88, 0.06));  // not mirrored
    EXPECT_FALSE(inked(0.12, 0.94));  // not flipped
    EXPECT_FALSE(inked(0.88, 0.94));
    EXPECT_FALSE(inked(0.06, 0.2));   // not transposed: the mark is wider than high
    EXPECT_FALSE(inked(0.5, 0.5));
    EXPECT_TRUE(inked(0.5, 0.0));     // the frame
    EXPECT_TRUE(inked(1.0, 0.5));
}

TEST(Layout, DotMatrixFullAndHalfPage) {
    for (int dpi = 0; dpi < 4; ++dpi) {
        const std::string n = std::to_string(dpi);
        expect_layout({("dot matrix full " + n).c_str(), print_dotmatrix_full, decode_escp,
                       {PRINTER_DOTMATRIX, dpi, 2}, QUARTER, 446 / 60.0, 640 / 72.0});
        expect_layout({("dot matrix half " + n).c_str(), print_dotmatrix_half, decode_escp,
                       {PRINTER_DOTMATRIX, dpi, 1}, HALF, 7.6, 5.0});
    }
}

TEST(Layout, LaserJetFullAndHalfPage) {
    // Across the full page, 75 and 150 dpi rows carry 552 samples, 300 dpi 556, 600 dpi 557.
    const int across[4] = {552, 552, 556, 557};
    for (int dpi = 0; dpi < 4; ++dpi)
        for (int paper = 0; paper < 2; ++paper) {
            const std::string n = std::to_string(dpi) + (paper ? " letter" : " a4");
            expect_layout({("laserjet full " + n).c_str(), print_laserjet_full, decode_pcl,
                           {PRINTER_LASERJET, dpi, 2, 0, paper}, QUARTER, across[dpi] / 75.0,
                           (paper ? 768 : 800) / 75.0});
            expect_layout({("laserjet half " + n).c_str(), print_laserjet_half, decode_pcl,
                           {PRINTER_LASERJET, dpi, 1, 0, paper}, HALF, 544 / 75.0, (paper ? 357 : 376) / 75.0});
        }
}

TEST(Layout, StylusBlackAndColour) {
    for (int dpi = 0; dpi < 3; ++dpi)
        for (int colour = 0; colour < 2; ++colour) {
            const std::string n = std::to_string(dpi) + (colour ? " colour" : " black");
            expect_layout({("stylus " + n).c_str(), print_stylus, decode_escp2, {PRINTER_STYLUS, dpi, 2, colour},
                           QUARTER, 5345 / 720.0, 7680 / 720.0});
        }
}

void grey_ramp_palette() {
    for (int k = 0; k < 256; ++k) g_palette.rgb[k][0] = g_palette.rgb[k][1] = g_palette.rgb[k][2] = k;
}

TEST(Layout, PaintJetUpright) {
    grey_ramp_palette();
    for (int colour = 0; colour < 2; ++colour)
        expect_layout({colour ? "paintjet colour" : "paintjet grey", print_paintjet, decode_pcl,
                       {PRINTER_PAINTJET, 0, 2, colour}, UPRIGHT, 640 / 75.0, 446 / 75.0});
}

TEST(Layout, PosterPagesEnlargeTheirTiles) {
    // Page 0 of a 3 x 3 poster: the mark's 160 x 60 cover 0.75 x 0.40 of the top-left tile.
    const DotPage page = decode_escp(print_page(print_dotmatrix_full, marked_picture(), {PRINTER_DOTMATRIX, 0, 4}));
    ASSERT_EQ(page.error, "");
    auto at = [&](double fx, double fy) { return page.ink(int((1 - fy) * 445), int(fx * 639)); };
    EXPECT_TRUE(at(0.7, 0.35));
    EXPECT_FALSE(at(0.8, 0.35));
    EXPECT_FALSE(at(0.7, 0.45));
    // Page 8 is the bottom-right tile: only the frame at its outer edges.
    const DotPage last =
        decode_escp(print_page(print_dotmatrix_full, marked_picture(), {PRINTER_DOTMATRIX, 0, 4}, 8));
    EXPECT_TRUE(last.ink(int(0.5 * 445), 639 - 2));  // right edge of the picture: the bottom of the paper
    EXPECT_TRUE(last.ink(0, 320));                    // bottom edge: the left of the paper
    EXPECT_FALSE(last.ink(445 - 2, 320));
}

// A white picture leaves every page blank; black inks every dot the driver can reach.
TEST(Layout, WhitePicturesPrintNoDot) {
    grey_ramp_palette();
    const TestPicture white = solid_picture(255, 255, 255);
    for (int colour = 0; colour < 2; ++colour) {
        for (int dpi = 0; dpi < 3; ++dpi)
            EXPECT_EQ(decode_escp2(print_page(print_stylus, white, {PRINTER_STYLUS, dpi, 2, colour})).ink_count(), 0);
        EXPECT_EQ(decode_pcl(print_page(print_paintjet, white, {PRINTER_PAINTJET, 0, 2, colour})).ink_count(), 0);
    }
    const DotPage black = decode_escp2(print_page(print_stylus, solid_picture(0, 0, 0), {PRINTER_STYLUS, 0, 2, 0}));
    EXPECT_EQ(black.ink_count(), 1920L * 1337);
}

}  // namespace
