// The graphics library: shapes, plot actions, images in both layouts, pages, palette.
#include <gtest/gtest.h>

#include <vector>

#include "platform/framebuffer.h"
#include "platform/graphics.h"

namespace {

// Draws through the graphics library's global state and reads the result back as pixels, image
// buffers or RGB bytes. Tests begin by setting a video mode, because their expectations need a
// blank screen in colour 0; the drawing colour, plot action and active page then hold from call to
// call. Counting one colour over the full active page also exposes stray pixels outside a shape.
// Image buffers have a 6-byte header that starts with width and height as low-byte-first words,
// then rows that are split into four planes at 16 colours or hold a byte per pixel at 256.
int count_colour(int c) {
    int n = 0;
    for (int y = 0; y < gfx_screen_height(); ++y)
        for (int x = 0; x < gfx_screen_width(); ++x) n += gfx_get_pixel(x, y) == c;
    return n;
}

TEST(Graphics, ModesSetSizeColoursAndPages) {
    struct Case { int mode, w, h, colours, pages, bios; } cases[] = {
        {GFX_MODE_VGA16, 640, 480, 16, 1, 0x12},
        {GFX_MODE_SVGA256, 640, 480, 256, 1, 0x101},
        {GFX_MODE_VGA350, 640, 350, 16, 2, 0x10},
        {GFX_MODE_TEXT, 0, 0, 0, 1, 3},
    };
    // Text mode comes last, so its BIOS number 3 is what must survive the refused mode after the
    // loop.
    for (const Case& c : cases) {
        ASSERT_EQ(gfx_set_video_mode(c.mode), 1);
        EXPECT_EQ(gfx_screen_width(), c.w);
        EXPECT_EQ(gfx_screen_height(), c.h);
        EXPECT_EQ(gfx_colour_count(), c.colours);
        EXPECT_EQ(gfx_page_count(), c.pages);
        EXPECT_EQ(gfx_bios_video_mode(), c.bios);
    }
    EXPECT_EQ(gfx_set_video_mode(99), 0);
    EXPECT_EQ(gfx_bios_video_mode(), 3);  // a refused mode changes nothing
}

TEST(Graphics, RectanglesTakeCornersInAnyOrderAndClip) {
    gfx_set_video_mode(GFX_MODE_SVGA256);
    gfx_set_colour(7);
    gfx_rectangle(GFX_OUTLINE, 10, 20, 5, 2);
    // Corners are inclusive: x 5 to 10 is 6 pixels and y 2 to 20 is 19. The two rows give 12, and
    // the two columns add 17 each without counting the corners twice, 46 in all.
    EXPECT_EQ(count_colour(7), 2 * 6 + 2 * 17);
    EXPECT_EQ(gfx_get_pixel(5, 2), 7);
    EXPECT_EQ(gfx_get_pixel(10, 20), 7);
    EXPECT_EQ(gfx_get_pixel(7, 10), 0);
    gfx_set_colour(9);
    gfx_rectangle(GFX_FILL, 630, 470, 700, 500);
    // Only x 630 to 639 and y 470 to 479 lie on the screen, so 100 pixels remain after clipping.
    EXPECT_EQ(count_colour(9), 10 * 10);
}

TEST(Graphics, TriangleIncludesItsEdges) {
    gfx_set_video_mode(GFX_MODE_SVGA256);
    gfx_set_colour(3);
    // Points are x, y pairs: (10,10), (20,10) and (10,20).
    const int16_t pts[] = {10, 10, 20, 10, 10, 20};
    gfx_polygon(GFX_FILL, 3, pts);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(gfx_get_pixel(10 + i, 10), 3);  // top edge
        EXPECT_EQ(gfx_get_pixel(10, 10 + i), 3);  // left edge
        EXPECT_EQ(gfx_get_pixel(20 - i, 10 + i), 3);  // diagonal
    }
    EXPECT_EQ(count_colour(3), 66);  // 11 + 10 + ... + 1
    const int16_t flat[] = {0, 5, 4, 5, 2, 5};  // degenerate: a line
    gfx_polygon(GFX_FILL, 3, flat);
    // x 4 is the far end of the line although it is the second point given, so the fill must span
    // from the smallest to the largest x.
    EXPECT_EQ(gfx_get_pixel(4, 5), 3);
}

TEST(Graphics, PlotActionsAndColourMask) {
    gfx_set_video_mode(GFX_MODE_VGA16);
    gfx_set_colour(0x1C);  // only the low four bits count at 16 colours
    gfx_set_pixel(1, 1);
    EXPECT_EQ(gfx_get_pixel(1, 1), 0xC);
    // Each row is action, colour and expected pixel, and starts from the pixel the one before
    // left: 0xC and 6 give 4, 4 or 3 gives 7, 7 xor 5 gives 2. Changing the order changes the
    // results.
    const int cases[][3] = {{GFX_AND, 0x6, 0x4}, {GFX_OR, 0x3, 0x7}, {GFX_XOR, 0x5, 0x2}};
    for (const auto& c : cases) {
        gfx_set_plot_action(c[0]);
        gfx_set_colour(c[1]);
        gfx_set_pixel(1, 1);
        EXPECT_EQ(gfx_get_pixel(1, 1), c[2]);
    }
    // The action outlives this test, so it is put back for later drawing.
    gfx_set_plot_action(GFX_REPLACE);
}

TEST(Graphics, PlanarImagesHoldBitThreeFirstAndRoundTrip) {
    gfx_set_video_mode(GFX_MODE_VGA16);
    for (int x = 0; x < 10; ++x) {
        gfx_set_colour(x);
        gfx_set_pixel(100 + x, 50);
    }
    // Ten pixels need 2 bytes in each plane, and one row has four planes: 6 + 8 = 14 bytes.
    ASSERT_EQ(gfx_image_size(100, 50, 109, 50), 6 + 4 * 2);
    std::vector<uint8_t> buf(size_t(gfx_image_size(100, 50, 109, 50)));
    gfx_get_image(100, 50, 109, 50, buf.data());
    EXPECT_EQ(buf[0] | buf[1] << 8, 10);
    EXPECT_EQ(buf[2] | buf[3] << 8, 1);
    // Pixels 8 and 9 have bit 3 set: plane 0, second byte, top two bits.
    EXPECT_EQ(buf[6], 0x00);
    EXPECT_EQ(buf[7], 0xC0);
    // Bit 0 (plane 3): pixels 1, 3, 5, 7, 9.
    EXPECT_EQ(buf[12], 0x55);
    // In the second byte pixel 8 is the top bit and pixel 9 the next, so 0x40 is pixel 9 alone.
    EXPECT_EQ(buf[13], 0x40);
    gfx_put_image(0, 0, buf.data(), GFX_REPLACE);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(gfx_get_pixel(x, 0), x);
    gfx_put_image(635, 479, buf.data(), GFX_REPLACE);  // clipped, no write past the Screen
    // The image starts at x 635, so its pixels 0 to 4 land on 635 to 639 and the last visible one
    // has colour 4.
    EXPECT_EQ(gfx_get_pixel(639, 479), 4);
}

TEST(Graphics, ImagePutWithAndOr) {
    gfx_set_video_mode(GFX_MODE_SVGA256);
    // A hand-made image, 2 wide and 1 high, with the pixel bytes 0xF0 and 0x0F after the header.
    std::vector<uint8_t> img = {2, 0, 1, 0, 0, 0, 0xF0, 0x0F};
    gfx_set_colour(0x3C);
    gfx_rectangle(GFX_FILL, 0, 0, 1, 0);
    gfx_put_image(0, 0, img.data(), GFX_AND);
    // 0x3C and 0xF0 leave 0x30, and 0x3C and 0x0F leave 0x0C. The OR below works on these results,
    // not on the first fill.
    EXPECT_EQ(gfx_get_pixel(0, 0), 0x30);
    EXPECT_EQ(gfx_get_pixel(1, 0), 0x0C);
    gfx_put_image(0, 0, img.data(), GFX_OR);
    EXPECT_EQ(gfx_get_pixel(0, 0), 0xF0);
    EXPECT_EQ(gfx_get_pixel(1, 0), 0x0F);
}

TEST(Graphics, PagesAreSeparateAndTheVisualOneIsShown) {
    gfx_set_video_mode(GFX_MODE_VGA350);
    gfx_set_active_page(1);
    gfx_set_colour(5);
    gfx_set_pixel(3, 3);
    EXPECT_EQ(gfx_get_pixel(3, 3), 5);
    gfx_set_active_page(0);
    // Page 0 is still blank, so the pixel set above went to page 1 alone.
    EXPECT_EQ(gfx_get_pixel(3, 3), 0);
    gfx_set_visual_page(1);
    EXPECT_EQ(framebuffer().visual_page, 1);
}

TEST(Graphics, PaletteWordsAndRgb) {
    gfx_set_video_mode(GFX_MODE_SVGA256);
    // The word holds red in its low byte, then green, then blue, each from 0 to 63. Entry 0 is
    // changed because the blank screen is colour 0, so the first pixel shows it.
    gfx_remap_palette(0, 63 | (32 << 8) | (0 << 16));
    std::vector<uint8_t> rgb(640 * 480 * 3);
    framebuffer_to_rgb(framebuffer(), rgb.data());
    // Six bits widen to eight by repeating the top bits: 63 becomes 252 + 3 = 255.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 130);  // (32 << 2) | (32 >> 4)
    EXPECT_EQ(rgb[2], 0);
}

TEST(Graphics, TextDrawsOnlySetPixelsAndAdvances) {
    gfx_set_video_mode(GFX_MODE_SVGA256);
    gfx_set_colour(1);
    gfx_rectangle(GFX_FILL, 0, 0, 31, 7);
    gfx_set_text_colour(2);
    gfx_move_to(0, 0);
    gfx_draw_text("\x01\x01");
    int twos = count_colour(2), ones = count_colour(1);
    EXPECT_GT(twos, 0);
    // Exactly 32 x 8 pixels were filled, so this total also shows that no text pixel fell outside
    // the band.
    EXPECT_EQ(twos + ones, 32 * 8);  // background left where the glyph is clear
    // The second character is the same glyph 8 pixels on, so both must agree at the same offset.
    EXPECT_EQ(gfx_get_pixel(8 + 1, 0) == 2, gfx_get_pixel(1, 0) == 2);
}

}  // namespace

namespace {

// The window is refreshed when the serial moves; it shows the visible page only.
TEST(Graphics, TwoPageDrawingReachesTheWindowOnlyWhenItsPageIsShown) {
    ASSERT_EQ(gfx_set_video_mode(GFX_MODE_VGA350), 1);
    Framebuffer& fb = framebuffer();
    gfx_set_visual_page(0);
    gfx_set_active_page(1);
    // Taken after both pages are chosen, so that only the drawing below could move it.
    unsigned serial = fb.serial;
    gfx_set_colour(9);
    gfx_rectangle(GFX_FILL, 0, 0, 639, 321);
    gfx_set_pixel(5, 5);
    std::vector<uint8_t> image(size_t(gfx_image_size(0, 0, 15, 15)));
    gfx_get_image(0, 0, 15, 15, image.data());
    gfx_put_image(100, 100, image.data(), GFX_REPLACE);
    EXPECT_EQ(fb.serial, serial) << "drawing on the hidden page";
    std::vector<uint8_t> rgb(640 * 350 * 3);
    framebuffer_to_rgb(fb, rgb.data());
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << "the hidden page's pixels are not what the window gets";
    gfx_set_visual_page(1);
    EXPECT_NE(fb.serial, serial) << "the flip";
    framebuffer_to_rgb(fb, rgb.data());
    EXPECT_NE(rgb[0] | rgb[1] | rgb[2], 0);
    serial = fb.serial;
    gfx_set_pixel(7, 7);  // now on the visible page
    EXPECT_NE(fb.serial, serial);
    gfx_set_video_mode(GFX_MODE_TEXT);
}

}  // namespace

namespace {

// Replace mode at 16 colours takes eight pixels at a time; odd widths, odd places and the
// Screen's edges must give what get-image gave, pixel for pixel.
TEST(Graphics, SixteenColourImagesPutWholeAtAnyPlaceAndClipped) {
    ASSERT_EQ(gfx_set_video_mode(GFX_MODE_VGA16), 1);
    uint32_t r = 3;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 37; ++x) {
            // A fixed seed and wrapping 32-bit arithmetic give the same picture on each run; the
            // top four bits are a colour from 0 to 15.
            gfx_set_colour(int((r = r * 1664525u + 1013904223u) >> 28));
            gfx_set_pixel(x, y);
        }
    std::vector<uint8_t> image(size_t(gfx_image_size(0, 0, 36, 39)));
    gfx_get_image(0, 0, 36, 39, image.data());
    // None of these x positions is a multiple of eight except as clipping makes it, so bytes of
    // the image straddle bytes of the screen. At 610,450 the image would reach 646,489 and is cut
    // on the right and at the bottom; negative places cut it on the left.
    struct Place { int x, y; } places[] = {{100, 100}, {203, 57}, {-5, -3}, {610, 450}, {-36, 0}};
    for (const Place& p : places) {
        gfx_set_colour(5);  // what lies past the image's width must stay
        // The two fills cover everything except the 40x40 corner that holds the source picture,
        // and wipe what the previous place drew.
        gfx_rectangle(GFX_FILL, 40, 0, 639, 479);
        gfx_rectangle(GFX_FILL, 0, 40, 39, 479);
        gfx_put_image(p.x, p.y, image.data(), GFX_REPLACE);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 37; ++x) {
                const int sx = p.x + x, sy = p.y + y;
                if (sx < 40 && sy < 40) continue;  // the source itself
                if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
                // 37 pixels take 5 bytes per plane, so a row is 20 bytes. Pixel 9 is bit 6 of byte
                // 1 in each plane, and plane 0 supplies the value's bit 3.
                const uint8_t* row = image.data() + 6 + y * 4 * 5;
                int v = 0;
                for (int plane = 0; plane < 4; ++plane) v |= ((row[plane * 5 + x / 8] >> (7 - x % 8)) & 1) << (3 - plane);
                ASSERT_EQ(gfx_get_pixel(sx, sy), v) << "at " << p.x << "," << p.y << " pixel " << x << "," << y;
            }
        // Five bytes hold 40 bits for 37 pixels. The column just past the image shows that the 3
        // spare bits aren't drawn, and is read only where it lies on the screen outside the source
        // corner.
        if (p.x + 37 >= 40 && p.x + 37 < 640) {
            EXPECT_EQ(gfx_get_pixel(p.x + 37, p.y + 10), 5) << "nothing past the width";
        }
    }
    gfx_set_video_mode(GFX_MODE_TEXT);
}

}  // namespace

namespace {

// Get-image reads whole rows (eight pixels a byte at 16 colours): at odd places, odd widths and
// past the Screen's edges it must give what the pixels are, and 0 off the Screen.
TEST(Graphics, GetImageAtAnyPlaceAndClippedHoldsThePixels) {
    for (int mode : {GFX_MODE_VGA16, GFX_MODE_SVGA256}) {
        ASSERT_EQ(gfx_set_video_mode(mode), 1);
        uint32_t r = 7;
        // The step leaves each third row blank: 0, 1, 3, 4, 6, 7 are drawn and 2, 5, 8 are not. A
        // row read from the wrong place is then easier to notice.
        for (int y = 0; y < 480; y += 1 + y % 3)
            for (int x = 0; x < 640; ++x) {
                // The top eight bits cover 0 to 255; at 16 colours only the low four of them
                // count.
                gfx_set_colour(int((r = r * 1664525u + 1013904223u) >> 24));
                gfx_set_pixel(x, y);
            }
        // The boxes include ones cut at the top left and bottom right, a single pixel, and one
        // wholly off the left edge.
        struct Box { int x1, y1, x2, y2; } boxes[] = {
            {3, 5, 60, 9}, {-13, -2, 21, 4}, {620, 470, 655, 490}, {0, 0, 639, 2}, {101, 7, 101, 7}, {-20, 3, -1, 5}};
        for (const Box& b : boxes) {
            const int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
            // The size comes from the full box, not its visible part, so off-screen pixels keep
            // their places in the buffer.
            std::vector<uint8_t> image(size_t(gfx_image_size(b.x1, b.y1, b.x2, b.y2)));
            gfx_get_image(b.x1, b.y1, b.x2, b.y2, image.data());
            // For x 3 to 60 the width is 58: 8 bytes per plane and 32 per row at 16 colours, or 58
            // per row at 256.
            const int plane = (w + 7) / 8, row_bytes = mode == GFX_MODE_VGA16 ? 4 * plane : w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* row = image.data() + 6 + y * row_bytes;
                    int v = 0;
                    if (mode == GFX_MODE_SVGA256) {
                        v = row[x];
                    } else {
                        for (int p = 0; p < 4; ++p) v |= ((row[p * plane + x / 8] >> (7 - x % 8)) & 1) << (3 - p);
                    }
                    ASSERT_EQ(v, gfx_get_pixel(b.x1 + x, b.y1 + y)) << "mode " << mode << " box " << b.x1 << "," << b.y1
                                                                   << " pixel " << x << "," << y;
                }
        }
    }
    gfx_set_video_mode(GFX_MODE_TEXT);
}

}  // namespace
