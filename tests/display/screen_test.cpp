// Display modes, the palette words, the interface colour search and the shapes.
#include "display_fixture.h"
#include "platform/font8x8.h"

namespace {

struct ModeCase {
    int kind, width, height, colours, pages;
};

TEST(ScreenMode, EachKindSetsItsLibraryMode) {
    const ModeCase cases[] = {
        {SCREEN_16, 640, 480, 16, 1},
        {SCREEN_256, 640, 480, 256, 1},
        {SCREEN_TWO_PAGE, 640, 350, 16, 2},
    };
    // Starts the host alone, as start_display would already choose a mode.
    start_headless_host();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(set_screen_mode(c.kind), 1);
        EXPECT_EQ(gfx_screen_width(), c.width);
        EXPECT_EQ(gfx_screen_height(), c.height);
        EXPECT_EQ(gfx_colour_count(), c.colours);
        EXPECT_EQ(gfx_page_count(), c.pages);
        // g_screen keeps its own copy of the counts, which must agree with what the graphics
        // library reports.
        EXPECT_EQ(g_screen.colour_count, c.colours);
        EXPECT_EQ(g_screen.page_count, c.pages);
    }
}

TEST(ScreenMode, RefusedKindLeavesStateAlone) {
    start_headless_host();
    // Two pages and a height of 350 belong to this mode alone among the three, so a switch to
    // another one would show.
    ASSERT_EQ(set_screen_mode(SCREEN_TWO_PAGE), 1);
    EXPECT_EQ(set_screen_mode(12), 0);
    EXPECT_EQ(g_screen.colour_count, 16);
    EXPECT_EQ(g_screen.page_count, 2);
    EXPECT_EQ(gfx_screen_height(), 350);
}

TEST(ScreenMode, StartModeComesBack) {
    start_headless_host();
    gfx_set_video_mode(GFX_MODE_TEXT);
    // Has to run before the first set_screen_mode, while the mode to return to is still active.
    save_start_mode();
    EXPECT_EQ(g_screen.start_mode, 3);
    ASSERT_EQ(set_screen_mode(SCREEN_256), 1);
    restore_start_mode();
    EXPECT_EQ(gfx_bios_video_mode(), 3);
}

// --- palette ---

long word_of(int r6, int g6, int b6) { return long(b6) << 16 | long(g6) << 8 | r6; }

TEST(Palette, EntryIsSentAsSixBitComponents) {
    start_display();
    set_palette_entry(5, 255, 128, 3);
    // Eight bits become six by dividing by four and dropping the remainder: 255 gives 63, 128
    // gives 32 and 3 gives 0. Red sits in the low byte of the word.
    EXPECT_EQ(framebuffer().palette_words[5], word_of(63, 32, 0));
}

TEST(Palette, ShortUploadSendsTheRestBlack) {
    start_display("", SCREEN_256);
    Palette p{};
    // All 256 entries are filled though only 16 are uploaded, so a zero word from 16 up cannot
    // have come from this palette.
    for (int i = 0; i < 256; ++i) p.rgb[i][0] = p.rgb[i][1] = p.rgb[i][2] = 200;
    p.rgb[3][0] = 12, p.rgb[3][1] = 100, p.rgb[3][2] = 255;
    upload_palette(16, p);
    EXPECT_EQ(framebuffer().palette_words[3], word_of(3, 25, 63));
    EXPECT_EQ(framebuffer().palette_words[15], word_of(50, 50, 50));
    for (int i = 16; i < 256; ++i) ASSERT_EQ(framebuffer().palette_words[i], 0u) << i;
}

TEST(Palette, BlackOutClearsEveryEntry) {
    start_display("", SCREEN_256);
    black_out_palette();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(framebuffer().palette_words[i], 0u) << i;
}

// --- interface colours ---

void fill_palette(int r, int g, int b) {
    // Changes g_palette in memory only; nothing is sent to the display here.
    for (int i = 0; i < 256; ++i) g_palette.rgb[i][0] = r, g_palette.rgb[i][1] = g, g_palette.rgb[i][2] = b;
}
void set_entry(int i, int r, int g, int b) { g_palette.rgb[i][0] = r, g_palette.rgb[i][1] = g, g_palette.rgb[i][2] = b; }

struct UiCase {
    const char* name;
    int colours;
    void (*palette)();
    int black, white, light_grey, dark_grey;
};

// The expected numbers show the search order: black, dark grey, light grey, white. Each takes the
// nearest entry not yet taken, the lowest one on a tie, so an all black palette gives 0, 1, 2 and
// 3 in that order.
TEST(UiColours, NearestGreysInSearchOrderAllDifferent) {
    const UiCase cases[] = {
        {"all black: ties go to the lowest free entry", 16, [] { fill_palette(0, 0, 0); }, 0, 3, 2, 1},
        {"black, white, then red: white is the nearest light grey", 16,
         [] {
             // Dark grey 80 is 175, 80, 80 away from red but 175 in each component from white, so
             // it takes red entry 2. Light grey 160 is 95, 160, 160 from red and 95 throughout
             // from white, so it takes entry 1. White is then left with red entry 3.
             fill_palette(255, 0, 0);
             set_entry(0, 0, 0, 0);
             set_entry(1, 255, 255, 255);
         },
         0, 3, 1, 2},
        {"exact greys high up are found at 256 colours", 256,
         [] {
             fill_palette(255, 0, 0);
             set_entry(200, 80, 80, 80);
             set_entry(201, 160, 160, 160);
             set_entry(202, 255, 255, 255);
             set_entry(203, 0, 0, 0);
         },
         203, 202, 201, 200},
        {"and not looked at in 16 colours", 16,
         [] {
             // Same palette as the case before, but the search ends at entry 15 and sees nothing
             // but red, so ties alone decide.
             fill_palette(255, 0, 0);
             set_entry(200, 80, 80, 80);
             set_entry(201, 160, 160, 160);
             set_entry(202, 255, 255, 255);
             set_entry(203, 0, 0, 0);
         },
         0, 3, 2, 1},
    };
    start_headless_host();
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode comes first because its colour count limits how many entries the search looks
        // at.
        ASSERT_EQ(set_screen_mode(c.colours == 16 ? SCREEN_16 : SCREEN_256), 1);
        c.palette();
        pick_ui_colours();
        EXPECT_EQ(g_ui.black, c.black);
        EXPECT_EQ(g_ui.white, c.white);
        EXPECT_EQ(g_ui.light_grey, c.light_grey);
        EXPECT_EQ(g_ui.dark_grey, c.dark_grey);
    }
}

TEST(UiColours, ForceAndLoadWriteTheExactGreys) {
    start_headless_host();
    ASSERT_EQ(set_screen_mode(SCREEN_16), 1);
    fill_palette(255, 0, 0);
    set_entry(0, 0, 0, 0);
    set_entry(1, 255, 255, 255);
    pick_ui_colours();
    force_ui_colours(g_palette);
    // Rows are palette entries 0 to 3, which the pick gave to black, light grey, dark grey and
    // white. Entry 1 was white and is overwritten with 160.
    const int expected[4][3] = {{0, 0, 0}, {160, 160, 160}, {80, 80, 80}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(g_palette.rgb[i][c], expected[i][c]) << i;
    // Entry 4 has no interface role and keeps its red.
    EXPECT_EQ(g_palette.rgb[4][0], 255);

    load_ui_colours();
    EXPECT_EQ(framebuffer().palette_words[0], word_of(0, 0, 0));
    // The display holds six bit values, so 160 arrives as 40 and 80 as 20.
    EXPECT_EQ(framebuffer().palette_words[1], word_of(40, 40, 40));
    EXPECT_EQ(framebuffer().palette_words[2], word_of(20, 20, 20));
    EXPECT_EQ(framebuffer().palette_words[3], word_of(63, 63, 63));
}

// --- shapes and pen ---

TEST(Shapes, FrameRectTakesCornersInAnyOrder) {
    start_display();
    set_pen(PEN_REPLACE, 14);
    frame_rect(10, 20, 5, 2);
    const Block swapped = grab(0, 0, 30, 30);
    EXPECT_EQ(px(5, 2), 14);
    EXPECT_EQ(px(10, 20), 14);
    EXPECT_EQ(px(5, 20), 14);
    // A point inside the box keeps the backdrop, since only the outline is drawn.
    EXPECT_EQ(px(7, 10), BACKDROP);
    set_pen(PEN_REPLACE, BACKDROP);
    clear_screen();
    set_pen(PEN_REPLACE, 14);
    frame_rect(5, 2, 10, 20);
    EXPECT_TRUE(grab(0, 0, 30, 30) == swapped);
}

TEST(Shapes, PenModesCombineWithTheScreen) {
    start_display();
    set_pen(PEN_REPLACE, 12);  // 1100
    fill_rect(0, 0, 3, 0);
    // Each operation works on the bits of the 12 already there: 12 and 10 is 8, 12 or 3 is 15, 12
    // xor 12 is 0. Corners are inclusive, so equal corners touch one pixel.
    set_pen(PEN_AND, 10);      // 1010
    fill_rect(0, 0, 0, 0);
    set_pen(PEN_OR, 3);
    fill_rect(1, 0, 1, 0);
    set_pen(PEN_XOR, 12);
    fill_rect(2, 0, 2, 0);
    set_pen(PEN_REPLACE, 5);
    draw_line(3, 0, 3, 0);
    EXPECT_EQ(px(0, 0), 8);
    EXPECT_EQ(px(1, 0), 15);
    EXPECT_EQ(px(2, 0), 0);
    EXPECT_EQ(px(3, 0), 5);
}

TEST(Shapes, TextStartsAtItsTopLeftCellInThePen) {
    start_display();
    set_pen(PEN_REPLACE, 14);
    draw_text("A", 100, 50);
    int set = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Each font byte is one row with its leftmost pixel in the top bit. Clear bits leave
            // the background alone.
            const bool on = kFont8x8['A'][r] & (0x80 >> c);
            EXPECT_EQ(px(100 + c, 50 + r), on ? 14 : BACKDROP);
            set += on;
        }
    // Guards against an empty glyph, with which the comparisons above would pass without any text
    // drawn.
    EXPECT_GT(set, 0);
}

TEST(Shapes, TrianglesIncludeTheirEdges) {
    start_display();
    set_pen(PEN_REPLACE, 9);
    fill_triangle(10, 10, 20, 10, 10, 20);
    EXPECT_EQ(px(10, 10), 9);
    EXPECT_EQ(px(20, 10), 9);
    EXPECT_EQ(px(10, 20), 9);
    // The slanted edge is where x + y = 30, so 15,15 lies on it and 17,17, with a sum of 34, is
    // outside.
    EXPECT_EQ(px(15, 15), 9);
    EXPECT_EQ(px(17, 17), BACKDROP);
}

TEST(Shapes, DrawPageChoosesThePage) {
    start_display("", SCREEN_TWO_PAGE);
    set_draw_page(1);
    set_pen(PEN_REPLACE, 6);
    fill_rect(0, 0, 9, 9);
    // Point 5,5 is inside the filled square; the other page must still hold the colour
    // start_display cleared it to.
    EXPECT_EQ(framebuffer().pixels[1][5 * 640 + 5], 6);
    EXPECT_EQ(framebuffer().pixels[0][5 * 640 + 5], BACKDROP);
    set_draw_page(0);
}

}  // namespace
