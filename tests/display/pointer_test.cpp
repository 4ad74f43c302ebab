// The pointer's drawing and erasing, show and hide counting, clicks, keys and clocks.
#include "display_fixture.h"
#include "platform/clock.h"
#include "platform/input.h"

namespace {

// A backdrop where every pixel differs from its neighbours, so a bad restore shows.
void draw_backdrop() {
    for (int y = 0; y < gfx_screen_height(); ++y)
        for (int x = 0; x < 640; ++x) {
            // The colours run from 1 to 14, so BLACK and WHITE do not occur and a black pixel can
            // only come from the pointer. A step right changes the remainder by 7 and a step down
            // by 3: (0,0) is 1, (1,0) is 8, (0,1) is 4.
            set_pen(PEN_REPLACE, 1 + (x * 7 + y * 3) % 14);
            gfx_set_pixel(x, y);
        }
}

void start_pointer(const std::string& script, int kind = SCREEN_16) {
    start_display(script, kind);
    build_pointer_images();
    // Comes last because start_display clears the screen.
    draw_backdrop();
}

void poll_until_at(int x, int y) {
    // The limit on polls turns a position the script never reaches into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 2000 && (g_pointer.x != x || g_pointer.y != y); ++i) poll_mouse();
    ASSERT_EQ(g_pointer.x, x);
    ASSERT_EQ(g_pointer.y, y);
}

// Must stay the same formula as in draw_backdrop, since tests use it to tell what the screen held
// before the pointer covered it.
int backdrop_at(int x, int y) { return 1 + (x * 7 + y * 3) % 14; }

TEST(Pointer, DrawnFromThePatternOverTheScreen) {
    start_pointer("move 100 100\n");
    poll_until_at(100, 100);
    show_at_once();
    EXPECT_EQ(g_pointer.drawn_x, 100);
    // Row 0 "00....", row 1 "010...", row 16 "0111111110000000", row 29 "...........01000", row 31 empty.
    const struct {
        // Columns and rows count from the pointer's top left pixel; colour -1 marks a place where
        // the backdrop must show through. Columns 16 and 20 lie beyond the 16 pixel wide pattern.
        int col, row, colour;
    } cases[] = {{0, 0, BLACK},        {1, 0, BLACK},         {2, 0, -1},          {0, 1, BLACK},
                 {1, 1, LIGHT},        {2, 1, BLACK},         {3, 1, -1},          {8, 16, LIGHT},
                 {9, 16, BLACK},       {15, 16, BLACK},       {11, 29, BLACK},     {12, 29, LIGHT},
                 {13, 29, BLACK},      {15, 29, BLACK},       {10, 29, -1},        {12, 30, BLACK},
                 {0, 31, -1},          {15, 31, -1},          {16, 0, -1},         {20, 10, -1}};
    for (const auto& c : cases) {
        const int x = 100 + c.col, y = 100 + c.row;
        EXPECT_EQ(px(x, y), c.colour < 0 ? backdrop_at(x, y) : c.colour) << c.col << "," << c.row;
    }
}

TEST(Pointer, BottomRightCornerIsClampedClippedAndRestored) {
    for (int kind : {SCREEN_16, SCREEN_256}) {
        SCOPED_TRACE(kind);
        start_pointer("move 639 479\nwait 100\nmove 300 200\n", kind);
        const Block clean = grab_screen();
        poll_until_at(639, 479);
        show_at_once();
        // x stops at 640 - 16 = 624 so that the full width fits, while y stays at 479 and only row
        // 0 of the pattern is on the screen: two black pixels, then backdrop.
        EXPECT_EQ(g_pointer.drawn_x, 624);
        EXPECT_EQ(g_pointer.drawn_y, 479);
        EXPECT_EQ(px(624, 479), BLACK);
        EXPECT_EQ(px(625, 479), BLACK);
        EXPECT_EQ(px(626, 479), backdrop_at(626, 479));
        // Held at the clamp, the pointer is redrawn at every poll and stays where it is.
        poll_mouse();
        poll_mouse();
        EXPECT_EQ(px(625, 479), BLACK);
        poll_until_at(300, 200);
        const Block corner = grab(600, 440, 639, 479);
        // Cuts the same 40 by 40 corner out of the full grab, which is stored row by row from 0,0,
        // so pixel x, y is at y * 640 + x.
        const Block clean_corner = {600, 440, 639, 479, [&] {
            std::vector<uint8_t> v;
            for (int y = 440; y <= 479; ++y)
                for (int x = 600; x <= 639; ++x) v.push_back(uint8_t(clean.pixels[y * 640 + x]));
            return v;
        }()};
        EXPECT_TRUE(corner == clean_corner) << first_difference(corner, clean_corner);
        hide_pointer();
        const Block after = grab_screen();
        EXPECT_TRUE(after == clean) << first_difference(after, clean);
    }
}

TEST(Pointer, MovingRestoresTheOldPlaceAndHideRestoresAll) {
    // The waits keep the moves apart, so that polling can see each stop. The 16 by 32 areas at the
    // three stops do not overlap, so a restored pixel cannot be hidden by the next drawing.
    start_pointer("move 10 10\nwait 30\nmove 40 20\nwait 30\nmove 400 300\n");
    const Block clean = grab_screen();
    poll_until_at(10, 10);
    show_at_once();
    poll_until_at(40, 20);
    EXPECT_EQ(px(10, 10), backdrop_at(10, 10));
    EXPECT_EQ(px(40, 20), BLACK);
    poll_until_at(400, 300);
    EXPECT_EQ(px(40, 20), backdrop_at(40, 20));
    EXPECT_EQ(px(400, 300), BLACK);
    hide_pointer();
    EXPECT_EQ(g_pointer.drawn_x, -1);
    const Block after = grab_screen();
    EXPECT_TRUE(after == clean) << first_difference(after, clean);
}

TEST(Pointer, PlainShowAppearsAtTheSecondPoll) {
    start_pointer("");
    show_pointer();
    // drawn_x is -1 as long as the pointer is not on the screen, even after show_pointer has been
    // called.
    EXPECT_EQ(g_pointer.drawn_x, -1);
    poll_mouse();
    EXPECT_EQ(g_pointer.drawn_x, -1);
    poll_mouse();
    EXPECT_EQ(g_pointer.drawn_x, 320);
    EXPECT_EQ(px(320, 240), BLACK);
}

TEST(Pointer, TwoShowsAndOneHideLeaveItVisible) {
    start_pointer("");
    // The count starts at -1, two shows bring it to 1 and the first hide to 0, which still means
    // visible. Only the second hide takes it below zero and restores the backdrop.
    show_pointer();
    show_pointer();
    for (int i = 0; i < 5 && g_pointer.drawn_x == -1; ++i) poll_mouse();
    ASSERT_EQ(g_pointer.drawn_x, 320);
    hide_pointer();
    EXPECT_EQ(g_pointer.show_count, 0);
    EXPECT_EQ(g_pointer.drawn_x, 320);
    EXPECT_EQ(px(320, 240), BLACK);
    hide_pointer();
    EXPECT_EQ(px(320, 240), backdrop_at(320, 240));
}

TEST(Pointer, HideWhenNotDrawnChangesNothing) {
    start_pointer("");
    // Shown but not drawn yet (settling), then the screen redrawn under it.
    show_pointer();
    set_pen(PEN_REPLACE, 9);
    fill_rect(300, 220, 360, 290);
    const Block before = grab_screen();
    hide_pointer();
    EXPECT_TRUE(grab_screen() == before);
    // Drawn, then marked not drawn by a screen that redrew everything: the stale block stays out.
    show_at_once();
    ASSERT_EQ(g_pointer.drawn_x, 320);
    set_pen(PEN_REPLACE, 10);
    clear_screen();
    // Code that redraws the whole screen has to do this, or the next hide would put back pixels
    // saved from the old picture.
    g_pointer.drawn_x = -1;
    const Block redrawn = grab_screen();
    hide_pointer();
    EXPECT_TRUE(grab_screen() == redrawn);
}

TEST(Pointer, TwoPageModeDrawsAndErasesBothPages) {
    // Does not use start_pointer, because both pages need a known colour and draw_backdrop fills
    // just the active one.
    start_display("", SCREEN_TWO_PAGE);
    build_pointer_images();
    for (int page = 0; page < 2; ++page) {
        set_draw_page(page);
        set_pen(PEN_REPLACE, 3);
        clear_screen();
    }
    set_draw_page(0);
    show_at_once();
    const Framebuffer& fb = framebuffer();
    // Read from the framebuffer directly, as px() sees the active page only. Pixel 320,240 is at
    // 240 * 640 + 320.
    EXPECT_EQ(fb.pixels[0][240 * 640 + 320], BLACK);
    EXPECT_EQ(fb.pixels[1][240 * 640 + 320], BLACK);
    EXPECT_EQ(gfx_get_active_page(), 0);
    hide_pointer();
    EXPECT_EQ(fb.pixels[0][240 * 640 + 320], 3);
    EXPECT_EQ(fb.pixels[1][240 * 640 + 320], 3);
}

TEST(Pointer, InitSetsRangeSpeedAndPosition) {
    start_display("move 700 650\n");
    int h, v, t;
    get_mouse_speed(&h, &v, &t);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(v, 64);
    EXPECT_EQ(t, 192);
    EXPECT_EQ(g_pointer.show_count, -1);
    EXPECT_EQ(g_pointer.drawn_x, -1);
    poll_mouse();
    EXPECT_EQ(g_pointer.x, 639);
    // The vertical range ends at 600, below the last screen row 479, so y can be off the screen;
    // 650 is cut to 600 and 700 to 639.
    EXPECT_EQ(g_pointer.y, 600);
}

TEST(Pointer, InRegionIsInclusive) {
    start_display("move 50 60\n");
    poll_mouse();
    // The arguments are left, top, right, bottom, and a region of one pixel still matches.
    EXPECT_TRUE(in_region(50, 60, 50, 60));
    EXPECT_TRUE(in_region(0, 0, 50, 60));
    EXPECT_FALSE(in_region(51, 0, 100, 100));
    EXPECT_FALSE(in_region(0, 61, 100, 100));
}

// --- clicks ---

TEST(Clicks, WaitClickFirstWaitsForTheRelease) {
    start_display("down\nwait 100\nmove 30 40\nwait 100\nup\nwait 100\nclick 50 60 right\n");
    poll_mouse();
    ASSERT_NE(g_pointer.buttons, 0);  // held as the screen opens
    // The press already held must not count: the wait passes over its release at 30,40 and returns
    // 2 for the right button pressed later at 50,60.
    EXPECT_EQ(wait_click(), 2);
    EXPECT_EQ(g_pointer.x, 50);
    EXPECT_EQ(g_pointer.y, 60);
}

TEST(Clicks, WaitReleaseReturnsAtOnceWhenNothingIsHeld) {
    start_display("");
    const double t0 = clock_now_ms();
    wait_release();
    // Measured on the host's clock; the small allowance leaves no room for waiting on a press.
    EXPECT_LE(clock_now_ms() - t0, 2.0);
}

// --- keys ---

TEST(Keys, PollKeyMapping) {
    // A script line with 0 and a second number is an extended key, the others are plain
    // characters. Letters come back as capitals, and 123 checks that the change stops after 'z',
    // which is 122.
    const struct {
        const char* script;
        int expected;
    } cases[] = {
        {"key 0 83", 8},   // Delete reads as backspace
        {"key 0 59", 0},   // F1
        {"key 0 72", 0},   // up arrow
        {"key 0 75", 0},   // left arrow
        {"key 97", 'A'},   {"key 122", 'Z'}, {"key 65", 'A'}, {"key 13", 13}, {"key 27", 27},
        {"key 8", 8},      {"key 49", '1'},  {"key 123", '{'},
    };
    for (const auto& c : cases) {
        start_display(std::string(c.script) + "\n");
        // The poll lets the host deliver the scripted key; before it nothing would be waiting.
        poll_mouse();
        ASSERT_TRUE(kbd_key_waiting()) << c.script;
        EXPECT_EQ(poll_key(), c.expected) << c.script;
        // Both parts of an extended key must be taken at once, or the 72 of the up arrow would be
        // read next as an 'H'.
        EXPECT_FALSE(kbd_key_waiting()) << c.script;
    }
}

TEST(Keys, PollKeyIsZeroWhenNothingWaits) {
    start_display("");
    // Ignored extended keys give 0 too, so 0 alone does not prove that the queue is empty.
    EXPECT_EQ(poll_key(), 0);
}

TEST(Keys, FlushDrainsPastExtendedKeys) {
    // Extended keys stand before the plain ones on purpose: a flush that stopped at the first 0
    // from poll_key would leave the rest waiting.
    start_display("key 0 72\nkey 65\nkey 0 59\nkey 66\n");
    poll_mouse();
    flush_keys();
    EXPECT_FALSE(kbd_key_waiting());
}

// --- clocks ---

TEST(Clocks, DelaysAndElapsedHundredths) {
    start_display("");
    const double t0 = clock_now_ms();
    delay_tenths(3);
    // Equality can be exact because the headless clock advances by just the delay asked for.
    EXPECT_DOUBLE_EQ(clock_now_ms() - t0, 300.0);
    delay_ms(7);
    EXPECT_DOUBLE_EQ(clock_now_ms() - t0, 307.0);
    const long h0 = elapsed_hundredths();
    delay_ms(2000);
    const long h1 = elapsed_hundredths();
    EXPECT_NEAR(h1 - h0, 200, 1);
    EXPECT_NEAR(h0, 31, 1);  // counted from init_pointer, before the 307 ms of delays
}

TEST(Clocks, ElapsedKeepsIncreasingAcrossMidnight) {
    start_display("");  // the headless day starts at 10:00
    // Fourteen hours less 1.5 seconds after 10:00 is 8639850 hundredths into the day. The 3
    // seconds that follow pass midnight and leave the time of day near 150, yet elapsed time must
    // grow by 300.
    delay_ms(14 * 3600 * 1000 - 1500);
    const long before = elapsed_hundredths();
    EXPECT_GT(clock_time_of_day_hundredths(), 8639000L);
    delay_ms(3000);
    EXPECT_LT(clock_time_of_day_hundredths(), 1000L);
    const long after = elapsed_hundredths();
    EXPECT_NEAR(after - before, 300, 1);
}

TEST(Clocks, TickCountIsSixteenBits) {
    start_display("");
    const unsigned a = read_tick_count();
    delay_ms(1000);
    const unsigned b = read_tick_count();
    EXPECT_LE(a, 0xFFFFu);
    // The mask keeps the difference right when the counter wraps between the readings: from 0xFFFA
    // to 0x000C gives 18. The PC timer ticks about 18.2 times a second.
    EXPECT_NEAR(double((b - a) & 0xFFFF), 18.2, 1.0);
}

}  // namespace
