// The picture's 4:3 box in the window and the pointer's Screen pixel.
#include <gtest/gtest.h>

#include "platform/sdl_view.h"

namespace {

TEST(SdlView, LetterboxKeepsFourToThreeCentred) {
    struct Case { int w, h, x, y, vw, vh; } cases[] = {
        {1280, 960, 0, 0, 1280, 960},      // the default window, filled
        {1920, 1080, 240, 0, 1440, 1080},  // wide: bars left and right
        {800, 1000, 0, 200, 800, 600},     // tall: bars above and below
        {641, 480, 0, 0, 640, 480},        // an odd pixel goes to the right-hand bar
        {0, 480, 0, 0, 0, 0},
        {-5, -5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ViewRect v = letterbox_4x3(c.w, c.h);
        EXPECT_EQ(v.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.vw) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.vh) << c.w << "x" << c.h;
    }
}

TEST(SdlView, WindowPointsMapOntoScreenPixels) {
    struct Case { int pos, start, length, size, pixel; } cases[] = {
        {0, 0, 1280, 640, 0},     {1, 0, 1280, 640, 0},       {2, 0, 1280, 640, 1},
        {1279, 0, 1280, 640, 639}, {1280, 0, 1280, 640, 639}, {5000, 0, 1280, 640, 639},
        {240, 240, 1440, 640, 0}, {239, 240, 1440, 640, 0},   {-100, 240, 1440, 640, 0},
        {959, 0, 960, 350, 349},  {480, 0, 960, 350, 175},    {479, 0, 960, 350, 174},  // 350 rows stretched
        {10, 0, 0, 640, 0},       {10, 0, 100, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_to_screen(c.pos, c.start, c.length, c.size), c.pixel)
            << c.pos << " in " << c.start << "+" << c.length << " of " << c.size;
}

}  // namespace

namespace {

// Window points through the box the picture is drawn in, on the sizes SDL reports: a window, full
// screen with and without a window manager (the window and the output both the display's size,
// or the output still the old size for a moment), and a high-density output twice the window.
TEST(SdlView, PointerMappingFollowsThePictureAfterAFullScreenSwitch) {
    struct Case {
        const char* name;
        int win_w, win_h, out_w, out_h;
        int wx, wy;  // a window point
        int x, y;    // the Screen pixel the picture shows there
    } cases[] = {
        {"window", 1280, 960, 1280, 960, 640, 480, 320, 240},
        {"window corner", 1280, 960, 1280, 960, 1279, 959, 639, 479},
        {"full 1280x1024", 1280, 1024, 1280, 1024, 640, 32, 320, 0},      // bars of 32 above and below
        {"full 1280x1024 foot", 1280, 1024, 1280, 1024, 640, 991, 320, 479},
        {"full 1920x1080", 1920, 1080, 1920, 1080, 240, 540, 0, 240},
        {"full 1920x1080 right", 1920, 1080, 1920, 1080, 1679, 1079, 639, 479},
        {"high density", 640, 480, 1280, 960, 320, 240, 320, 240},
        {"high density corner", 640, 480, 1280, 960, 639, 479, 639, 479},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        window_point_to_screen(c.wx, c.wy, c.win_w, c.win_h, c.out_w, c.out_h, 640, 480, &x, &y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
    // The picture at full screen keeps 4:3: 1280 x 960 of 1280 x 1024, not squashed.
    const ViewRect v = letterbox_4x3(1280, 1024);
    EXPECT_EQ(v.w * 3, v.h * 4);
    EXPECT_EQ(v.h, 960);
}

// Integer scaling: the largest whole multiple of 640 x 480 that fits, centred; below one, the
// 4:3 box as without it.
TEST(SdlView, IntegerScalingTakesTheLargestWholeMultiple) {
    const struct {
        int w, h;
        ViewRect want;
    } cases[] = {
        {1000, 750, {180, 135, 640, 480}},   // 1.56 times: once
        {1920, 1080, {320, 60, 1280, 960}},
        {1280, 960, {0, 0, 1280, 960}},
        {3840, 2160, {640, 120, 2560, 1920}},  // 4.5 times: four
        {600, 450, {0, 0, 600, 450}},        // not even once: the plain 4:3 box
    };
    for (const auto& c : cases) {
        const ViewRect v = picture_box(c.w, c.h, true);
        EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
    }
    EXPECT_EQ(picture_box(1000, 750, false).w, 1000);
    // The pointer goes through the same box: the box's right edge is the Screen's last column.
    int x = -1, y = -1;
    window_point_to_screen(180 + 639, 135 + 479, 1000, 750, 1000, 750, 640, 480, &x, &y, true);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    window_point_to_screen(179, 134, 1000, 750, 1000, 750, 640, 480, &x, &y, true);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
