// Bevels, button frames, panels, shadow text and the MessageBar, pixel by pixel.
#include <cstring>

#include "display/widgets.h"
#include "display_fixture.h"
#include "platform/font8x8.h"

namespace {

// One expected pixel. Tests list (x, y) positions on both sides of an edge, so a line that is a
// pixel too wide, too narrow or misplaced fails.
struct PixelCase {
    int x, y, colour;
};

// Uses EXPECT, not ASSERT, so one run reports every wrong pixel of a case; `what` names the case
// in each failure.
void expect_pixels(const char* what, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(px(c.x, c.y), c.colour) << what << " at " << c.x << "," << c.y;
}

// --- panels ---

struct PanelCase {
    // In the cases below R or r puts white at the top left and dark at the bottom right, and S or
    // s swaps them. A capital fills the inside, in LIGHT or in the colour numbered after it (S12
    // fills with 12), a small letter leaves it alone, and n drops the black outline.
    const char* style;
    std::vector<PixelCase> pixels;
};

TEST(Panel, StyleStrings) {
    // Panel (100,100)-(200,160); the band is 2 pixels, the fill starts 3 in.
    const PanelCase cases[] = {
        {"R",
         {{150, 130, LIGHT}, {103, 130, LIGHT}, {101, 130, WHITE}, {102, 130, WHITE}, {150, 101, WHITE},
          {199, 130, DARK}, {198, 130, DARK}, {150, 159, DARK}, {100, 130, BLACK}, {150, 100, BLACK},
          {200, 130, BLACK}, {150, 160, BLACK}, {100, 101, BLACK}, {101, 100, BLACK}, {100, 100, BACKDROP},
          {200, 160, BACKDROP}, {100, 160, BACKDROP}, {200, 100, BACKDROP}}},
        {"sn",
         {{150, 130, BACKDROP}, {103, 130, BACKDROP}, {101, 130, DARK}, {150, 101, DARK}, {199, 130, WHITE},
          {150, 159, WHITE}, {100, 130, BACKDROP}, {150, 100, BACKDROP}, {200, 130, BACKDROP}}},
        {"S12",
         {{150, 130, 12}, {103, 103, 12}, {197, 157, 12}, {102, 130, DARK}, {198, 130, WHITE}, {100, 130, BLACK}}},
        {"r", {{150, 130, BACKDROP}, {101, 130, WHITE}, {199, 130, DARK}, {100, 130, BLACK}}},
        {"R5n", {{150, 130, 5}, {101, 130, WHITE}, {100, 130, BACKDROP}, {150, 160, BACKDROP}}},
        {"s", {{150, 130, BACKDROP}, {101, 130, DARK}, {100, 130, BLACK}}},
    };
    for (const PanelCase& c : cases) {
        // A fresh screen for each case: "sn" expects BACKDROP where the "R" before it painted its
        // fill and outline.
        start_display();
        draw_panel(100, 100, 200, 160, c.style);
        expect_pixels(c.style, c.pixels);
    }
}

TEST(Panel, SecondEdgeColourWinsTheDiagonalCorners) {
    start_display();
    draw_panel(100, 100, 200, 160, "R");
    // (199,101) and (101,159) each lie on both a white and a dark edge. They come out DARK because
    // the right and bottom edges win there.
    expect_pixels("R", {{101, 101, WHITE}, {199, 159, DARK}, {199, 101, DARK}, {101, 159, DARK}});
}

// --- bevel ---

TEST(Bevel, ThreePixelBandInsideTheOuterRing) {
    struct Case {
        // `first` is the colour of the top and left bands, `second` that of the bottom and right
        // ones.
        int pressed, first, second;
    };
    for (const Case c : {Case{0, WHITE, DARK}, Case{1, DARK, WHITE}}) {
        start_display();
        draw_bevel(300, 100, 400, 160, c.pressed);
        // Each side is probed just outside the band, at its first and third pixel, and just
        // inside: on the left 300 and 304 stay BACKDROP while 301 and 303 are coloured.
        expect_pixels(c.pressed ? "pressed" : "raised",
                      {{300, 130, BACKDROP}, {301, 130, c.first}, {303, 130, c.first}, {304, 130, BACKDROP},
                       {350, 100, BACKDROP}, {350, 101, c.first}, {350, 103, c.first}, {350, 104, BACKDROP},
                       {400, 130, BACKDROP}, {399, 130, c.second}, {397, 130, c.second}, {396, 130, BACKDROP},
                       {350, 160, BACKDROP}, {350, 159, c.second}, {350, 157, c.second}, {350, 156, BACKDROP},
                       {301, 101, c.first}, {399, 101, c.second}, {301, 159, c.second}, {399, 159, c.second},
                       {350, 130, BACKDROP}});
    }
}

// --- buttons ---

TEST(Button, FrameRaisedAndPressed) {
    // Button at (100,200), 80 x 30: R = 179, B = 229.
    struct Case {
        int pressed;
        // Outer and inner are the two rings inside the black outline; top also covers the left
        // side, bottom the right.
        int outer_top, inner_top, outer_bottom, inner_bottom;
    };
    // Pressed is not raised with its colours swapped: the raised bottom is DARK twice, the pressed
    // one WHITE then LIGHT.
    for (const Case c : {Case{0, WHITE, LIGHT, DARK, DARK}, Case{1, DARK, DARK, WHITE, LIGHT}}) {
        start_display();
        draw_button(100, 200, 80, 30, c.pressed, nullptr);
        expect_pixels(c.pressed ? "pressed" : "raised",
                      {{100, 200, BACKDROP}, {179, 200, BACKDROP}, {100, 229, BACKDROP}, {179, 229, BACKDROP},
                       {101, 200, BLACK}, {178, 200, BLACK}, {100, 201, BLACK}, {100, 228, BLACK},
                       {140, 229, BLACK}, {179, 215, BLACK},
                       {101, 215, c.outer_top}, {140, 201, c.outer_top}, {102, 215, c.inner_top},
                       {140, 202, c.inner_top}, {178, 215, c.outer_bottom}, {140, 228, c.outer_bottom},
                       {177, 215, c.inner_bottom}, {140, 227, c.inner_bottom},
                       // bottom-left corners belong to the bottom line, drawn later
                       {101, 228, c.outer_bottom}, {102, 227, c.inner_bottom},
                       // the face is not filled
                       {103, 215, BACKDROP}, {176, 204, BACKDROP}});
    }
}

TEST(Button, LabelCentredInBlack) {
    start_display();
    // The button leaves its face unpainted, so the test lays down the LIGHT ground that the label
    // is compared against.
    set_pen(PEN_REPLACE, LIGHT);
    fill_rect(100, 200, 179, 229);
    draw_button(100, 200, 80, 30, 0, "Yes");
    // The centre is 100 + 80 / 2 = 140, less half of three 8-pixel letters, so x is 128; y is 200
    // + (30 - 8) / 2 = 211.
    expect_text("Yes", 140 - 12, 211, BLACK, LIGHT, 176);
    expect_pixels("text row clear", {{127, 211, LIGHT}, {140, 210, LIGHT}});
}

TEST(OptionButton, IndicatorAndShiftedLabel) {
    for (int selected = 0; selected <= 1; ++selected) {
        start_display();
        set_pen(PEN_REPLACE, LIGHT);
        fill_rect(100, 200, 279, 217);
        draw_option_button(100, 200, 180, 18, 0, "Low", selected);
        const int indicator = selected ? WHITE : BLACK;
        // The indicator is an 8 x 8 square from (110,205) to (117,212), with the pixels around it
        // still LIGHT.
        expect_pixels("indicator", {{110, 205, indicator}, {117, 212, indicator}, {109, 205, LIGHT},
                                    {118, 205, LIGHT}, {110, 204, LIGHT}, {110, 213, LIGHT}});
        // The button's centre is 190; the label starts 12 to its left for three letters, then
        // moves 10 right to make room for the indicator, giving 188.
        expect_text("Low", 190 - 12 + 10, 205, BLACK, LIGHT, 230);
    }
}

// --- text ---

// What shadow text must look like, from the font alone: white where the glyph is set,
// black where it is set one pixel up or one pixel left, the background elsewhere.
void expect_shadow_text(const char* text, int x, int y) {
    const int width = 8 * int(strlen(text));
    // Positions outside the text count as unset, so the r - 1 and c - 1 lookups below are valid in
    // row 0 and column 0. Bit 0x80 is the leftmost pixel.
    auto set = [&](int r, int c) {
        return r >= 0 && r < 8 && c >= 0 && c < width && (kFont8x8[(unsigned char)text[c / 8]][r] & (0x80 >> (c % 8)));
    };
    // Both loops run one past the glyphs, since the shadow reaches one row below and one column to
    // the right.
    for (int r = 0; r <= 8; ++r)
        for (int c = 0; c <= width; ++c) {
            // White is tested first: a set pixel whose left neighbour is also set must show the
            // glyph, not that neighbour's shadow.
            const int expected = set(r, c) ? WHITE : (set(r - 1, c) || set(r, c - 1)) ? BLACK : BACKDROP;
            ASSERT_EQ(px(x + c, y + r), expected) << "row " << r << " col " << c;
        }
}

TEST(ShadowText, ShadowDownAndRightUnderWhite) {
    start_display();
    draw_shadow_text("W", 50, 60);
    expect_shadow_text("W", 50, 60);
}

TEST(ShadowText, CentredAtThreeTwentyLessFourALetter) {
    start_display();
    draw_centred_text("Hello", 100);
    // Five letters: 320 - 4 * 5 = 300.
    expect_shadow_text("Hello", 300, 100);
}

// --- MessageBar ---

TEST(MessageBar, FrameAndText) {
    start_display();
    draw_message_bar("Saving...");
    expect_pixels("bar", {{1, 447, LIGHT}, {299, 478, LIGHT}, {0, 447, BACKDROP}, {300, 460, BACKDROP},
                          {1, 479, BACKDROP}, {150, 452, DARK}, {10, 460, DARK}, {10, 452, DARK},
                          {150, 473, WHITE}, {293, 460, WHITE}, {10, 473, WHITE}, {293, 452, WHITE},
                          {11, 453, LIGHT}, {294, 460, LIGHT}});
    // Text is centred on x 155, not on the middle of the 10 to 293 frame; nine letters start at
    // 119.
    expect_text("Saving...", 155 - 36, 458, BLACK, LIGHT, 292);
}

TEST(MessageBar, SetMessageReplacesTheText) {
    start_display();
    // The first text is the longer one on purpose: its 21 letters span x 71 to 238 and "Done" only
    // 139 to 170, so leftovers would show on both sides.
    draw_message_bar("A rather long message");
    set_message("Done");
    expect_text("Done", 155 - 16, 458, BLACK, LIGHT, 292);
    expect_pixels("inside cleared", {{11, 453, LIGHT}, {292, 472, LIGHT}, {40, 460, LIGHT}});
    // Clearing the old text must stop short of the frame, which set_message is not expected to
    // redraw differently.
    expect_pixels("frame kept", {{10, 460, DARK}, {293, 460, WHITE}, {150, 473, WHITE}});
}

TEST(SunkenFrame, DarkTopLeftWhiteBottomRight) {
    start_display();
    draw_sunken_frame(20, 30, 120, 50);
    // The frame lies on the given coordinates themselves, with no black outline around it; the two
    // shared corners, (20,50) and (120,30), are WHITE.
    expect_pixels("frame", {{20, 40, DARK}, {70, 30, DARK}, {20, 30, DARK}, {120, 40, WHITE}, {70, 50, WHITE},
                            {20, 50, WHITE}, {120, 30, WHITE}, {70, 40, BACKDROP}});
}

}  // namespace
