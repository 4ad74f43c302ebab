// The real vantapol, headless, through the create-your-own editor in both colour modes.
#include <gtest/gtest.h>

#include <cstring>

#include "editor_fixture.h"
#include "support/editor_script.h"
#include "engine/background_tile.h"
#include "engine/depth_map.h"
#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "pictures/bmp_reader.h"

namespace {

// The depth map the editor should have made of a scene of the standard disc's rectangles.
std::vector<uint8_t> depth_map_of(const std::vector<SceneFileItem>& items, int colours) {
    const DiscSpec disc = standard_disc();
    std::vector<uint8_t> values(520 * 446, 0);
    for (const SceneFileItem& it : items) {
        const TestObject& o = disc.packs[it.id / 256][it.id % 256];
        for (int y = it.y; y < it.y + o.h; ++y)
            for (int x = it.x; x < it.x + o.w; ++x) values[size_t(y) * 520 + x] = uint8_t(colours == 16 ? o.value >> 2 : o.value);
    }
    if (colours == 256) return values;
    std::vector<uint8_t> planes(260 * 446);
    for (int y = 0; y < 446; ++y) pack_planar_row(&planes[size_t(y) * 260], &values[size_t(y) * 520], 520);
    return planes;
}

BackgroundTile tile_of(const EditorRun& r, int background) {
    char name[32];
    snprintf(name, sizeof name, r.colours == 16 ? "cyob%02dv.bmp" : "cyob%02d.btm", background + 1);
    const std::string bytes = read_bytes(r.disc + "/vantapol/cyo/" + name);
    const size_t skip = r.colours == 16 ? 54 : 0;
    BackgroundTile tile;
    EXPECT_EQ(background_tile_from_bytes((const uint8_t*)bytes.data() + skip, bytes.size() - skip, r.colours, &tile), 1);
    return tile;
}

Rgb depth_grey(int colours, int value) {
    const int g = colours == 16 ? 16 * (value >> 2) : 4 * value;
    return shown(g, g, g);
}

::testing::AssertionResult has_colour(const Shot& s, int x, int y, Rgb want) {
    const Rgb got = s.at(x, y);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b
                                         << ", not " << want.r << "," << want.g << "," << want.b;
}

// Each item's outline drawn or not: its top-left corner shows the XOR of white, or its grey.
void expect_outline(const Shot& s, const EditorRun& r, const SceneFileItem& it, bool outlined) {
    const int value = standard_disc().packs[it.id / 256][it.id % 256].value;
    const int top = r.colours == 16 ? 15 : 63;
    const int plain = r.colours == 16 ? value >> 2 : value;
    const int shown_value = outlined ? plain ^ top : plain;
    const int g = r.colours == 16 ? 16 * shown_value : 4 * shown_value;
    EXPECT_TRUE(has_colour(s, it.x + 3, it.y, shown(g, g, g))) << "item at " << it.x << "," << it.y;
}

const Rgb kPanelGrey = shown(160, 160, 160), kBlack = {0, 0, 0};
// The editor palette's white: entry 63 (grey 252), or entry 15 (grey 240) at 16 colours.
Rgb editor_white(int colours) { return colours == 16 ? shown(240, 240, 240) : shown(252, 252, 252); }

// Open the editor, pick an object from each panel, place copies, select, drag, make the
// stereogram on the second background, save it, save the scene, New, load it back.
class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, StereogramAndSceneSurviveTheWholeRound) {
    const int colours = GetParam();
    EditorRun r(colours);
    const std::string script = std::string(kIntoEditor) + "shot editor\n" + "click 580 38\nwait 400\nmove 60 80\nwait 100\nshot picker\nclick 60 80\nwait 100\n" +
                               "move 150 120\nwait 100\nshot placement\n" +
                               place(150, 120) + place(300, 200) + kEsc + pick(3, 0) + place(450, 400) + kEsc +
                               right_click(130, 105) + "shot selected\n" + drag(131, 106, 220, 320) + "shot dragged\n" +
                               button("Stereogram") + "move 260 155\nwait 100\nshot backgrounds\nclick 260 155\nwait 500\n" +
                               "shot result\nclick 75 463\nwait 800\n" + type_name("stereo") + "shot saved\n" +
                               "click 400 300\nwait 500\nshot back\n" + save_scene("scene") + button("New") + "shot new\n" +
                               load_scene("scene") + "shot loaded\n" + save_scene("scene2") + kLeaveEditorAndProgram;
    RunResult res = r.run(script);
    ASSERT_EQ(res.status, 0) << res.err;

    // Two copies of Small object 0 (40 x 30) with their bottom-right corners where clicked, the
    // first dragged until its centre was at (220, 320); one Painted object 0 (60 x 40).
    const std::vector<SceneFileItem> want = {{200, 305, 0}, {261, 171, 0}, {391, 361, 3 * 256}};
    EXPECT_EQ(scene_items(r, "scene.dat"), want);
    EXPECT_EQ(r.out_file("scene.dat").size(), 56u);
    EXPECT_EQ(r.out_file("scene2.dat"), r.out_file("scene.dat"));  // loaded: same items, same order

    // The stereogram file: its size and layout, and its pixels exactly the engine's rendering of
    // the scene's depth map on background 2.
    const std::string bmp = r.out_file("stereo.bmp");
    ASSERT_EQ(bmp.size(), colours == 256 ? 286518u : 142838u);
    EXPECT_EQ(uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8, colours == 256 ? 1078 : 118);
    BmpImage image;
    ASSERT_EQ(read_bmp_memory((const uint8_t*)bmp.data(), bmp.size(), &image), 1);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 446);
    const BackgroundTile tile = tile_of(r, 1);
    const std::vector<uint8_t> map_bytes = depth_map_of(want, colours);
    const DepthMap map{map_bytes.data(), colours};
    std::vector<uint8_t> expected(640 * 446);
    render_stereogram_rows(map, tile, expected.data());
    EXPECT_EQ(0, memcmp(expected.data(), image.pixels, expected.size()));
    for (int i = 0; i < (colours == 16 ? 16 : 256); ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(image.rgb[i][c], tile.palette.rgb[i][c]) << i;

    // The depth recovery finds each object's level inside it, and the plane around them.
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = image.rgb[i][c];
    std::vector<uint16_t> periods(640 * 446);
    ASSERT_EQ(reveal_periods(image.pixels, 640, 446, palette, RevealOptions{}, periods.data()), 1);
    auto share_with_period = [&](int x1, int y1, int x2, int y2, int period) {
        int hits = 0, all = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x, ++all) hits += periods[size_t(y) * 640 + 80 + x] == period;
        return double(hits) / all;
    };
    const DiscSpec disc = standard_disc();
    for (const SceneFileItem& it : want) {
        const TestObject& o = disc.packs[it.id / 256][it.id % 256];
        const int level = depth_level(colours, colours == 16 ? o.value >> 2 : o.value);
        EXPECT_GT(share_with_period(it.x + 4, it.y + 2, it.x + o.w - 5, it.y + o.h - 3, 120 - level), 0.9)
            << "item at " << it.x << "," << it.y;
    }
    EXPECT_GT(share_with_period(20, 20, 180, 150, 120 - depth_level(colours, 0)), 0.9);
    free_bmp(&image);

    // What the user saw: the editor, the outline, the selection, the result, the empty and
    // reloaded scene.
    Shot editor = r.shot("editor");
    EXPECT_TRUE(has_colour(editor, 300, 300, kBlack));
    EXPECT_TRUE(has_colour(editor, 580, 280, kPanelGrey));
    Shot picker = r.shot("picker");
    EXPECT_TRUE(has_colour(picker, 25, 60, editor_white(colours)));  // the hovered cell's frame
    EXPECT_TRUE(has_colour(picker, 101, 60, kBlack));
    Shot placement = r.shot("placement");
    EXPECT_FALSE(placement.at(150, 120) == kBlack);  // the outline's corner follows the pointer
    EXPECT_FALSE(placement.at(111, 91) == kBlack);
    EXPECT_TRUE(has_colour(placement, 130, 105, kBlack));  // nothing placed yet
    Shot selected = r.shot("selected");
    expect_outline(selected, r, {111, 91, 0}, true);
    expect_outline(selected, r, {261, 171, 0}, false);
    Shot dragged = r.shot("dragged");
    expect_outline(dragged, r, {200, 305, 0}, true);
    EXPECT_TRUE(has_colour(dragged, 130, 105, kBlack));
    EXPECT_TRUE(has_colour(dragged, 205, 320, depth_grey(colours, 40)));
    Shot back = r.shot("back");
    EXPECT_TRUE(has_colour(back, 270, 180, depth_grey(colours, 40)));
    EXPECT_TRUE(has_colour(back, 580, 280, kPanelGrey));
    EXPECT_TRUE(has_colour(back, 543, 176, editor_white(colours)));  // "Painted" still marked
    Shot empty = r.shot("new");
    EXPECT_TRUE(has_colour(empty, 270, 180, kBlack));
    EXPECT_TRUE(has_colour(empty, 205, 320, kBlack));
    Shot loaded = r.shot("loaded");
    for (const SceneFileItem& it : want) expect_outline(loaded, r, it, false);
    EXPECT_TRUE(has_colour(loaded, 270, 180, depth_grey(colours, 40)));
}

INSTANTIATE_TEST_SUITE_P(BothModes, RoundTrip, ::testing::Values(256, 16));

}  // namespace
