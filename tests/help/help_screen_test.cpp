// The help viewer through the real program: the topic menu, paging, an empty topic, no help file.
#include <gtest/gtest.h>

#include "support/title_run.h"

namespace {

// Only builds script text; nothing runs until the whole string reaches run(). The click relies on
// kToMainMenu having brought the title to its main menu, so this part has to come first in a
// script.
std::string open_help() { return std::string(kToMainMenu) + "click 520 340\nwait 1000\n"; }

// A click, then the pointer parked on the outer panel's bottom edge, clear of text and buttons.
std::string click(int x, int y, const char* shot = nullptr) {
    // The shot comes last, after the pointer has moved away, so two shots of the same screen can
    // be compared over the whole frame. Without a shot name the click just moves the script on.
    std::string s = "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 600\nmove 320 477\nwait 100\n";
    if (shot) s += std::string("shot ") + shot + "\n";
    return s;
}

// The same steps as click(182, 66). Menu rows are 23 pixels apart, with text at y 62, 85 and 108,
// so y 66 hits the first topic and y 89 the second.
const char kTopicOne[] = "click 182 66\nwait 600\nmove 320 477\nwait 100\n";

std::string help_file() {
    std::string f = "##1 Seeing in depth\r\n##2 Nothing here yet\r\n##3 Short\r\n##END\r\n\r\n##1\r\n##CENTRE Contents\r\n";
    for (int i = 1; i <= 40; ++i) f += "Line " + std::to_string(i) + " of the first topic.\r\n";
    f += "##END\r\n##3\r\nOne line.\r\n##END\r\n";
    return f;
}

struct HelpColours {
    ShotColour black, white, light;
};
// The colours are sampled from the shot itself, so the same checks serve both colour modes. The
// point (300, 300) has to be clear of text, as it is on the menu, whose last row ends at y 115.
HelpColours colours_of(const TitleShot& s) { return {s.at(0, 240), s.at(1, 240), s.at(300, 300)}; }

class HelpScreen : public ::testing::TestWithParam<int> {};

TEST_P(HelpScreen, MenuPagesAndBackToTheMainMenu) {
    TitleRunner t("help");
    const std::string disc = make_menu_disc(t.root);
    write_bytes(disc + "/VANTAPOL/vantapol.hlp", help_file());
    t.drives = {"--drive=C:" + t.c, "--drive=D:" + disc};
    t.write_config(GetParam() == 256 ? "SVGA = YES\nEND = NULL\n" : "SVGA = NO\nEND = NULL\n");
    std::string script = open_help() + "move 320 477\nwait 100\nshot menu\n";
    script += kTopicOne;
    script += "shot page0\n";
    script += click(60, 460, "still_page0");  // "<<<<<" on the first page
    script += click(160, 460, "page1");
    script += click(160, 460, "still_page1");  // ">>>>>" on the last page
    script += click(60, 460, "page0_again");
    script += click(570, 460, "menu_again");  // "Help Menu"
    script += click(182, 89, "empty");        // topic 2 has no text
    script += click(160, 460, "empty_next");
    // The button at (570, 460) leads one level up: from a topic to the help menu, from there to
    // the main menu. Leaving the empty topic therefore takes two clicks.
    script += click(570, 460);
    script += click(570, 460, "main_menu");  // "Main Menu"
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;

    const TitleShot menu = t.shot("menu");
    ASSERT_TRUE(menu.ok());
    const HelpColours c = colours_of(menu);
    EXPECT_EQ(c.black, (ShotColour{0, 0, 0}));
    EXPECT_TRUE(shot_shows_text(menu, " Seeing in depth", 200, 62, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(menu, " Nothing here yet", 200, 85, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(menu, " Short", 200, 108, c.black, c.light));
    EXPECT_TRUE(shot_shows_shadow_text(menu, "Help Menu", 320 - 36, 16, c.white));
    EXPECT_TRUE(shot_shows_shadow_text(menu, "Select a topic for help, or click button for main menu...", 320 - 4 * 67, 455,
                                       c.white));
    EXPECT_TRUE(shot_shows_text(menu, "Main Menu", 576 - 36, 456, c.black, c.light));

    const TitleShot page0 = t.shot("page0");
    EXPECT_TRUE(shot_shows_shadow_text(page0, " Seeing in depth", 320 - 4 * 16, 16, c.white));
    EXPECT_TRUE(shot_shows_text(page0, "Contents", 320 - 32, 60, c.black, c.light)) << "not centred";
    EXPECT_TRUE(shot_shows_text(page0, "Line 1 of the first topic.", 24, 70, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(page0, "Line 36 of the first topic.", 24, 420, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(page0, "Help Menu", 576 - 36, 456, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(page0, "<<<<<", 66 - 20, 456, c.black, c.light));
    EXPECT_EQ(shot_rect_difference(page0, t.shot("still_page0"), 0, 0, 639, 479), "");

    const TitleShot page1 = t.shot("page1");
    EXPECT_TRUE(shot_shows_text(page1, "Line 37 of the first topic.", 24, 60, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(page1, "Line 40 of the first topic.", 24, 90, c.black, c.light));
    EXPECT_TRUE(shot_shows_text(page1, "                           ", 24, 100, c.black, c.light)) << "stale text";
    EXPECT_EQ(shot_rect_difference(page1, t.shot("still_page1"), 0, 0, 639, 479), "");
    EXPECT_EQ(shot_rect_difference(page0, t.shot("page0_again"), 0, 0, 639, 479), "");
    EXPECT_EQ(shot_rect_difference(menu, t.shot("menu_again"), 0, 0, 639, 479), "");

    const TitleShot empty = t.shot("empty");
    EXPECT_TRUE(shot_shows_shadow_text(empty, " Nothing here yet", 320 - 4 * 17, 16, c.white));
    // Samples lie 8 pixels apart both ways, so no 8 by 8 character cell in the panel fits between
    // them.
    for (int y = 44; y <= 436; y += 8)
        for (int x = 12; x <= 627; x += 8) ASSERT_EQ(empty.at(x, y), c.light) << x << "," << y;
    EXPECT_EQ(shot_rect_difference(empty, t.shot("empty_next"), 0, 0, 639, 479), "");
    EXPECT_NE(t.shot("main_menu").at(320, 240), c.light) << "not back on the main menu";
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, HelpScreen, ::testing::Values(16, 256),
                         [](const ::testing::TestParamInfo<int>& i) { return "colours" + std::to_string(i.param); });

TEST(HelpScreenMissing, SaysItCouldNotLoadAndAClickLeadsBack) {
    TitleRunner t("help-missing");
    const std::string disc = make_menu_disc(t.root);
    t.drives = {"--drive=C:" + t.c, "--drive=D:" + disc};
    // A single click on the panel, away from the button at (570, 460), has to lead back; the
    // leaving steps after it count on the main menu being up.
    const RunResult r = t.run(open_help() + "shot missing\n" + click(300, 300, "main_menu") + kLeaveFromMainMenu);
    ASSERT_EQ(r.status, 0) << r.err;
    const TitleShot s = t.shot("missing");
    EXPECT_TRUE(shot_shows_shadow_text(s, "Could not load help text!", 320 - 4 * 25, 455, colours_of(s).white));
    EXPECT_NE(t.shot("main_menu").at(320, 240), colours_of(s).light);
}

}  // namespace
