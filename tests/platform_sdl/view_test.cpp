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
