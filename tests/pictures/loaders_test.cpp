// The picture loaders on a headless Screen: layout, palette, interface colours, refusals, log lines.
#include "pictures/picture_loaders.h"

#include <cstring>

#include "screen_fixture.h"

namespace {

// The pattern has colours - lowest values and is then shifted up, so results run from lowest to
// colours - 1. With 256 and 1 the pixels are 1 to 255: none is 0, and a picture pixel can't pass
// for the zero margin beside it.
Bytes random_pixels(int w, int h, int colours, unsigned seed, int lowest = 0) {
    Bytes p = pattern_pixels(w, h, colours - lowest, seed);
    for (uint8_t& v : p) v = uint8_t(v + lowest);
    return p;
}

// Eight-bit components drop to six bits, with red in the lowest byte and blue in the third: 250,
// 250, 240 becomes 62, 62, 60, or 0x3C3E3E.
uint32_t palette_word(int r, int g, int b) { return uint32_t((b >> 2) << 16 | (g >> 2) << 8 | (r >> 2)); }

TEST(ShowGif, NarrowPictureIsCentredWithColourZeroAround) {
    start_screen(SCREEN_256);
    Bytes pixels = random_pixels(600, 480, 256, 1, 1);
    Bytes colours = vivid_colours(256);
    std::string path = place("narrow.gif", gif_with_colours(600, 480, pixels, colours));
    ASSERT_EQ(show_gif(path.c_str(), g_palette), 1);
    for (int y : {0, 1, 239, 479}) {
        for (int x = 0; x < 640; ++x) {
            // The margins are (640 - 600) / 2 = 20 columns each, so screen column 20 shows picture
            // column 0 and column 619 shows 599.
            int expected = x < 20 || x >= 620 ? 0 : pixels[size_t(y) * 600 + size_t(x - 20)];
            ASSERT_EQ(gfx_get_pixel(x, y), expected) << x << "," << y;
        }
    }
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(g_palette.rgb[i][2], colours[size_t(i) * 3 + 2]);
        EXPECT_EQ(framebuffer().palette_words[i], palette_word(colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]));
    }
    stop_screen();
}

TEST(ShowGif, InterlacedFileShowsTheSameScreen) {
    start_screen(SCREEN_256);
    Bytes pixels = random_pixels(640, 480, 256, 2);
    ASSERT_EQ(show_gif(place("plain.gif", simple_gif(640, 480, pixels)).c_str(), g_palette), 1);
    Bytes plain = screen_rows(0, 479);
    EXPECT_EQ(plain, pixels);
    // Wipes the first picture; otherwise a second call that drew nothing would still match.
    set_pen(PEN_REPLACE, 3);
    clear_screen();
    ASSERT_EQ(show_gif(place("laced.gif", simple_gif(640, 480, pixels, true)).c_str(), g_palette), 1);
    EXPECT_EQ(screen_rows(0, 479), plain);
    stop_screen();
}

// Each refusal is tried in both screen modes, and some come only after decoding has begun: the cut
// file has a good header and colour table and runs out in its image data.
TEST(ShowGif, FailuresLeaveScreenAndPaletteAndAreLogged) {
    Bytes pixels = random_pixels(64, 48, 256, 3);
    Bytes good = simple_gif(64, 48, pixels);
    Bytes cut(good.begin(), good.end() - 30);
    Bytes size9 = good;
    // The code size byte follows the 13-byte header, the 768-byte colour table and the 10-byte
    // image descriptor.
    size9[13 + 768 + 10] = 9;
    struct Case {
        const char* name;
        Bytes gif;  // empty: no file at all
        int code;
    } cases[] = {{"missing", {}, 1}, {"cut", cut, 3}, {"size9", size9, 7},
                 {"wide", simple_gif(641, 2, Bytes(1282, 1)), 8}, {"tall", simple_gif(2, 481, Bytes(962, 1)), 8}};
    for (int kind : {SCREEN_256, SCREEN_16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << kind);
            start_screen(kind);
            fill_screen_pattern();
            // A ramp gives every entry a different value, so a partly loaded palette shows up in
            // the comparison.
            for (int i = 0; i < 256; ++i) g_palette.rgb[i][0] = g_palette.rgb[i][1] = g_palette.rgb[i][2] = i;
            Palette before = g_palette;
            Bytes screen_before = screen_rows(0, 479);
            std::string path = c.gif.empty() ? "C:\\absent.gif" : place(std::string(c.name) + ".gif", c.gif);
            int shown = kind == SCREEN_256 ? show_gif(path.c_str(), g_palette) : show_gif16(path.c_str(), g_palette);
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(std::memcmp(&before, &g_palette, sizeof before), 0);
            EXPECT_EQ(screen_rows(0, 479), screen_before);
            // The whole log is compared, so a failure must write exactly these two lines, and the
            // log must be empty again for each case.
            EXPECT_EQ(run_log_text(), "GIF reading failed with code " + std::to_string(c.code) + "...\r\n  (picture " +
                                          path + ")\r\n");
            stop_screen();
        }
    }
}

TEST(ShowGif16, PlanesGiveThePictureAndTheInterfaceGreysAreExact) {
    start_screen(SCREEN_16);
    Bytes pixels = random_pixels(640, 480, 16, 4);
    Bytes colours = vivid_colours(16);
    // Entries near the four greys: the search must take them and make them exact.
    auto set = [&](int i, int r, int g, int b) {
        colours[size_t(i) * 3] = uint8_t(r), colours[size_t(i) * 3 + 1] = uint8_t(g), colours[size_t(i) * 3 + 2] = uint8_t(b);
    };
    set(2, 5, 0, 5);
    set(5, 250, 250, 240);
    set(9, 70, 90, 75);
    set(12, 150, 170, 160);
    ASSERT_EQ(show_gif16(place("sixteen.gif", gif_with_colours(640, 480, pixels, colours)).c_str(), g_palette), 1);
    // Pixel indices stay as they are in the file; the interface colours take over palette slots
    // and no pixel is renumbered.
    EXPECT_EQ(screen_rows(0, 479), pixels);
    EXPECT_EQ(g_ui.black, 2);
    EXPECT_EQ(g_ui.white, 5);
    EXPECT_EQ(g_ui.light_grey, 12);
    EXPECT_EQ(g_ui.dark_grey, 9);
    // Same order as slots below: black, white, light grey, dark grey.
    const int exact[4][3] = {{0, 0, 0}, {255, 255, 255}, {160, 160, 160}, {80, 80, 80}};
    const int slots[4] = {g_ui.black, g_ui.white, g_ui.light_grey, g_ui.dark_grey};
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(g_palette.rgb[slots[s]][k], exact[s][k]) << "slot " << s;
        EXPECT_EQ(framebuffer().palette_words[slots[s]], palette_word(exact[s][0], exact[s][1], exact[s][2]));
    }
    // Finds the first slot the interface did not take, here 0, to check that an ordinary entry
    // keeps the file's colour.
    int other = 0;
    while (other == g_ui.black || other == g_ui.white || other == g_ui.light_grey || other == g_ui.dark_grey) ++other;
    EXPECT_EQ(g_palette.rgb[other][2], colours[size_t(other) * 3 + 2]);
    stop_screen();
}

TEST(ShowGif16, NarrowPictureIsCentredLikeTheOtherMode) {
    start_screen(SCREEN_16);
    Bytes pixels = random_pixels(603, 100, 16, 5, 1);
    ASSERT_EQ(show_gif16(place("narrow16.gif", simple_gif(603, 100, pixels)).c_str(), g_palette), 1);
    // Half of 603 rounds down to 301, so the left margin is 19 columns and the right one 18; (640
    // - 603) / 2 would give 18 on the left.
    const int left = 320 - 603 / 2;
    for (int y : {0, 57, 99}) {
        for (int x = 0; x < 640; ++x) {
            int expected = x < left || x >= left + 603 ? 0 : pixels[size_t(y) * 603 + size_t(x - left)];
            ASSERT_EQ(gfx_get_pixel(x, y), expected) << x << "," << y;
        }
    }
    stop_screen();
}

// The pixels and g_palette are filled in as usual while the sixteen displayed palette words stay
// zero, so the picture is present but can't be seen.
TEST(ShowGif16, HiddenFormLeavesTheDisplayBlack) {
    start_screen(SCREEN_16);
    Bytes pixels = random_pixels(640, 480, 16, 6);
    ASSERT_EQ(show_gif16_hidden(place("hidden.gif", gif_with_colours(640, 480, pixels, vivid_colours(16))).c_str(),
                                g_palette),
              1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(framebuffer().palette_words[i], 0u) << i;
    EXPECT_EQ(screen_rows(0, 479), pixels);
    EXPECT_EQ(g_palette.rgb[g_ui.white][0], 255);
    stop_screen();
}

TEST(LoadGifPixels, FillsTheBufferCentredAndLeavesTheScreen) {
    start_screen(SCREEN_256);
    fill_screen_pattern();
    Bytes screen_before = screen_rows(0, 479);
    Bytes pixels = random_pixels(100, 50, 256, 7, 1);
    Bytes colours = vivid_colours(256);
    std::string path = place("wall.gif", gif_with_colours(100, 50, pixels, colours));
    // 0xEE marks bytes the loader has not touched, which tells a margin written as 0 from a row
    // left alone.
    Bytes area(640 * 480, 0xEE);
    Palette pal{};
    ASSERT_EQ(load_gif_pixels(path.c_str(), area.data(), pal), 1);
    EXPECT_EQ(screen_rows(0, 479), screen_before);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(area[270], pixels[0]);
    // The last pixel of the picture: the left margin is (640 - 100) / 2 = 270, so column 99 lands
    // at 369.
    EXPECT_EQ(area[49 * 640 + 369], pixels[49 * 100 + 99]);
    EXPECT_EQ(area[50 * 640], 0xEE);  // rows below the picture are not written
    EXPECT_EQ(pal.rgb[200][2], colours[602]);
    EXPECT_EQ(load_gif_pixels("C:\\absent.gif", area.data(), pal), 0);
    // The earlier successful load logged nothing, and this loader's failure has no second line
    // naming the picture, unlike the show functions.
    EXPECT_EQ(run_log_text(), "GIF reading failed with code 1...\r\n");
    stop_screen();
}

}  // namespace
