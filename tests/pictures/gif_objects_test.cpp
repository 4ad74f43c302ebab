// Editor objects pasted from in-memory GIFs: transparency, levels in planes, canvas edges.
#include <gtest/gtest.h>

#include "gif_fixtures.h"
#include "pictures/gif_objects.h"
#include "pictures/gif_reader.h"

namespace {

enum { ROWS = 446 };

TEST(PasteObject, NonZeroPixelsLandAndZeroIsTransparent) {
    Bytes canvas(520 * ROWS, 0xAA);
    Bytes object = {0, 5, 0, 7, 9, 0};  // 3 x 2
    ASSERT_EQ(paste_gif_object(simple_gif(3, 2, object).data(), simple_gif(3, 2, object).size(), canvas.data(), ROWS,
                               100, 10),
              GIF_SUCCESS);
    EXPECT_EQ(canvas[10 * 520 + 100], 0xAA);
    EXPECT_EQ(canvas[10 * 520 + 101], 5);
    EXPECT_EQ(canvas[10 * 520 + 102], 0xAA);
    EXPECT_EQ(canvas[11 * 520 + 100], 7);
    EXPECT_EQ(canvas[11 * 520 + 101], 9);
    EXPECT_EQ(canvas[11 * 520 + 102], 0xAA);
}

TEST(PasteObject, CutAtTheCanvasEdges) {
    Bytes canvas(520 * ROWS, 0);
    Bytes object(10 * 10, 3);
    Bytes gif = simple_gif(10, 10, object);
    for (auto [x, y] : {std::pair{515, 0}, {-5, 440}, {-20, -20}, {600, 600}})
        EXPECT_EQ(paste_gif_object(gif.data(), gif.size(), canvas.data(), ROWS, x, y), GIF_SUCCESS);
    EXPECT_EQ(canvas[519], 3);
    EXPECT_EQ(canvas[9 * 520 + 515], 3);
    EXPECT_EQ(canvas[440 * 520 + 0], 3);
    EXPECT_EQ(canvas[445 * 520 + 4], 3);
    EXPECT_EQ(canvas[445 * 520 + 5], 0);
    EXPECT_EQ(canvas[1 * 520 + 0], 0);  // the right-hand cut does not wrap into the next row
}

TEST(PasteObject16, LevelsGoIntoFourPlanesSetAndCleared) {
    Bytes canvas(260 * ROWS, 0);
    // Row 0 starts with all planes set around the object, so cleared bits show.
    for (int p = 0; p < 4; ++p) canvas[p * 65 + 1] = 0xFF;
    Bytes object = {0, 4 * 5, 4 * 10 + 3, 4 * 15};  // levels -, 5, 10, 15 at x 9..12
    Bytes gif = simple_gif(4, 1, object);
    ASSERT_EQ(paste_gif_object16(gif.data(), gif.size(), canvas.data(), ROWS, 9, 0), GIF_SUCCESS);
    // Column 9 (transparent) keeps its bits; 10 level 5 = 0101; 11 level 10 = 1010; 12 level 15.
    const uint8_t expected[4] = {0xFF & ~0x20 & 0xFF, 0xFF & ~0x10, 0xFF & ~0x20, 0xFF & ~0x10};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(canvas[p * 65 + 1], expected[p]) << "plane " << p;
}

TEST(PasteObject, CutDataGivesThreeAndStopsAtItsEnd) {
    Bytes canvas(520 * ROWS, 0);
    Bytes gif = simple_gif(30, 30, pattern_pixels(30, 30, 256, 1));
    gif.resize(gif.size() - 15);
    EXPECT_EQ(paste_gif_object(gif.data(), gif.size(), canvas.data(), ROWS, 0, 0), GIF_DATA_ENDED);
}

}  // namespace
