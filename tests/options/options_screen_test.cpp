// The options screen through the real program: radio groups, volume, text fields, settings saved.
#include <gtest/gtest.h>

#include <cstdlib>

#include "options_fixture.h"

namespace {

// The tests here build a script of pointer moves, clicks, keys and named shots, run the title on
// it, and only then read the shots, the settings file and the wallpaper. A script starts by
// opening the dialog, and one whose settings are checked clicks OK and leaves through the main
// menu, which gives status 0. Cases that need a clean start make their own TitleRunner, so no
// settings pass from one to the next. The parameter of this fixture is the number of colours, 16
// or 256.
class OptionsScreen : public ::testing::TestWithParam<int> {};

TEST_P(OptionsScreen, ChangesReachTheConfigAndTheWallpaperIsTheStereogram) {
    const int colours = GetParam();
    TitleRunner t("options");
    // Only the colour mode is written, so the sound, port, volume, path and name seen in the first
    // shot are the values the program fills in itself.
    t.write_config(colours == 256 ? "SVGA = YES\nEND = NULL\n" : "SVGA = NO\nEND = NULL\n");
    std::string script = open_options();
    script += "shot opened\n";
    script += click(200, 219);  // Soundblaster
    script += click(420, 219);  // Low
    script += click(160, 374);  // LPT 3
    script += click(270, 374);  // the name field
    // Key 8 is backspace. The field starts as "VantPapr", eight letters, so eight presses empty
    // it; with fewer, old letters would take up room and the ninth typed letter would not be the
    // first one refused.
    script += "key 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nwait 300\n";
    script += "type abcdefghi\nwait 300\nkey 13\nwait 300\n";  // the ninth is refused
    script += away("changed");
    script += click(430, 374, "picker");
    script += pick_row(2);  // "Country Cottage"
    script += "wait 1500\nshot made\n";
    // This click dismisses the "continue" message. The pointer is off the dialog in this shot as
    // in "changed", so the two can be compared pixel by pixel.
    script += click(300, 300, "back");
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;

    const TitleShot opened = t.shot("opened");
    ASSERT_TRUE(opened.ok());
    // The colours come from the dialog's own pixels because the text checks below have to hold in
    // both colour modes.
    const UiSample ui = ui_colours(opened);
    // Centred text starts at the centre less 4 pixels a character, half of an 8 pixel cell: "None"
    // around 220 starts at 204, and the 18 characters of the title around 320 start at 248.
    EXPECT_TRUE(shot_shows_text(opened, "None", 220 - 16, 195, ui.black, ui.light)) << "no None button";
    EXPECT_TRUE(pressed(opened, 130, 190)) << "None is the default";
    EXPECT_TRUE(!pressed(opened, 130, 210));
    EXPECT_TRUE(pressed(opened, 330, 250)) << "High is the default quality";
    EXPECT_TRUE(pressed(opened, 130, 325)) << "LPT 1 is the default port";
    // The knob's left edge runs from 156 at volume 0 to 268 at 255, in whole pixels: 180 * 112 /
    // 255 gives 79, so the edge is at 235.
    EXPECT_EQ(knob_x(opened), 156 + 180 * 112 / 255);
    EXPECT_TRUE(shot_shows_shadow_text(opened, "Vantapolis Options", 320 - 4 * 18, 137, ui.white));
    EXPECT_TRUE(shot_shows_shadow_text(opened, "C:\\WINDOWS", 230, 330, ui.white));
    EXPECT_TRUE(shot_shows_shadow_text(opened, "VantPapr", 230, 370, ui.white));

    const TitleShot changed = t.shot("changed");
    // Both halves matter: the new choice must be drawn pressed and the old one released, or the
    // group would show two choices at once.
    EXPECT_TRUE(!pressed(changed, 130, 190) && pressed(changed, 130, 210));
    EXPECT_TRUE(!pressed(changed, 330, 250) && pressed(changed, 330, 210));
    EXPECT_TRUE(!pressed(changed, 130, 325) && pressed(changed, 130, 365));
    // Letters typed in lower case land in upper case, and the "i" is missing because the field
    // holds eight.
    EXPECT_TRUE(shot_shows_shadow_text(changed, "ABCDEFGH", 230, 370, ui.white));

    const TitleShot picker = t.shot("picker");
    EXPECT_TRUE(shot_shows_shadow_text(picker, "Select a wallpaper...", 320 - 4 * 21, 59, ui.white));
    EXPECT_TRUE(shot_shows_shadow_text(t.shot("made"), "Click mouse to continue.", 320 - 4 * 24, 246, ui.white));
    EXPECT_EQ(shot_rect_difference(changed, t.shot("back"), 100, 120, 540, 440), "")
        << "the dialog is not drawn again as it was";

    const std::string cfg = t.config();
    // The line end is part of the search so that a longer number, such as 10, cannot pass for 1.
    EXPECT_NE(cfg.find("SOUND_SYSTEM = 1\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("SOUND_QUALITY = 1\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("LPT = 3\r\n"), std::string::npos) << cfg;
    // The volume was neither in the file nor touched, yet it is saved with the rest.
    EXPECT_NE(cfg.find("VOLUME = 180\r\n"), std::string::npos) << cfg;

    const std::string folder = colours == 256 ? "ograms/" : "ograms16/";
    // The file takes the typed name, not the one the dialog opened with, and its picture comes
    // from the folder that belongs to the colour mode.
    EXPECT_EQ(pillow_compare(t.c + "/WINDOWS/ABCDEFGH.bmp", kit_file(folder + "country.gif"), colours), "ok");
}

// The name function gives colours16 and colours256 in place of the bare indexes; a test name may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothColourModes, OptionsScreen, ::testing::Values(16, 256),
                         [](const ::testing::TestParamInfo<int>& i) { return "colours" + std::to_string(i.param); });

TEST(OptionsVolume, HeldDownStepsOnceThenRepeatsAfterAPauseDownToNothing) {
    TitleRunner t("volume");
    std::string script = open_options();
    // The shots follow one long press: after 60 a single step has been taken, after 310 in all
    // there is still only that one, after 610 the repeat is running, and the last wait is long
    // enough to reach 0. The button comes up only after the "bottom" shot.
    script += "move 142 277\nwait 100\ndown\nwait 60\nshot at_once\nwait 250\nshot pause\n";
    script += "wait 300\nshot repeating\nwait 1500\nshot bottom\nup\nwait 300\n";
    script += away("released");
    script += click(142, 277);  // at 0 the button does nothing
    script += away("again");
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    // One step is 5, so 180 becomes 175 and the edge moves from 235 to 232.
    EXPECT_EQ(knob_x(t.shot("at_once")), 156 + 175 * 112 / 255);
    EXPECT_TRUE(pressed(t.shot("at_once"), 130, 266));
    EXPECT_EQ(knob_x(t.shot("pause")), 156 + 175 * 112 / 255) << "repeating before 25 retraces";
    const int repeating = knob_x(t.shot("repeating"));
    // The exact count of repeats depends on timing, so only a range is asked for. Volume 170 puts
    // the edge at 230; anything left of that means at least a third step, to 165 or lower, while
    // staying right of 156 shows that the bottom is not yet reached.
    EXPECT_LT(repeating, 156 + 170 * 112 / 255);
    EXPECT_GT(repeating, 156);
    EXPECT_EQ(knob_x(t.shot("bottom")), 156);
    EXPECT_FALSE(pressed(t.shot("released"), 130, 266));
    // The first of these shots was taken at volume 0 before the extra click and the second after
    // it, both with the pointer away, so a redraw in another state would show.
    EXPECT_EQ(shot_rect_difference(t.shot("released"), t.shot("again"), 100, 120, 540, 440), "");
    EXPECT_NE(t.config().find("VOLUME = 0\r\n"), std::string::npos) << t.config();
}

TEST(OptionsVolume, UpReachesTheTopAndStopsThere) {
    TitleRunner t("volume-up");
    // 252 is less than one step below the top: 252 + 5 would be 257, which has to stop at 255 and
    // not run past the bar or wrap.
    t.write_config("VOLUME = 252\nEND = NULL\n");
    std::string script = open_options();
    script += click(298, 277);
    script += away("top");
    script += click(298, 277);
    script += away("still_top");
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(knob_x(t.shot("top")), 156 + 112);
    EXPECT_EQ(shot_rect_difference(t.shot("top"), t.shot("still_top"), 0, 0, 639, 479), "");
    EXPECT_NE(t.config().find("VOLUME = 255\r\n"), std::string::npos) << t.config();
}

// A volume the bar cannot show is drawn and stepped from the nearest end, and saved back as the
// file had it unless the user stepped it.
TEST(OptionsVolume, OutOfRangeValuesAreShownAtTheNearestEndAndKeptUnlessStepped) {
    const struct {
        const char* what;
        int in_file;
        std::string clicks;
        int knob, saved;
    } cases[] = {
        {"300, only OK", 300, "", 156 + 112, 300},
        {"300, up does nothing", 300, click(298, 277), 156 + 112, 300},
        {"300, down steps from the top", 300, click(142, 277), 156 + 250 * 112 / 255, 250},
        {"-20, only OK", -20, "", 156, -20},
        {"-20, up steps from the bottom", -20, click(298, 277), 156 + 5 * 112 / 255, 5},
    };
    // The saved number tells whether a step started from the shown end or from the file's value:
    // 300 stepped down gives 255 - 5 = 250, not 295, with the edge at 265; -20 stepped up gives 0
    // + 5 = 5, not -15, with the edge at 158. Up on 300 is no step, since the bar already stands
    // at its top, so 300 survives.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TitleRunner t("volume-range");
        t.write_config("VOLUME = " + std::to_string(c.in_file) + "\nEND = NULL\n");
        const RunResult r = t.run(open_options() + c.clicks + away("seen") + click_ok() + kLeaveFromMainMenu);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(knob_x(t.shot("seen")), c.knob);
        EXPECT_NE(t.config().find("VOLUME = " + std::to_string(c.saved) + "\r\n"), std::string::npos) << t.config();
    }
}

// The port buttons' regions run to x + width and y + height like every other region.
TEST(OptionsPorts, ClicksOnTheButtonsLastColumnAndRowCount) {
    TitleRunner t("ports");
    // Each click tests one edge: the first lies on the last column in a middle row, the second on
    // the last row in a middle column. The first needs its own shot, because the second replaces
    // its choice and the settings keep only port 3.
    const RunResult r = t.run(open_options() + click(194, 354, "lpt2") + click(160, 383, "lpt3") + click_ok() +
                              kLeaveFromMainMenu);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(pressed(t.shot("lpt2"), 130, 345));
    EXPECT_TRUE(pressed(t.shot("lpt3"), 130, 365));
    EXPECT_NE(t.config().find("LPT = 3\r\n"), std::string::npos) << t.config();
}

// Clicks on the current choice of each group change nothing on the screen.
TEST(OptionsScreenQuiet, ClickingTheCurrentChoiceRedrawsNothing) {
    TitleRunner t("quiet");
    const struct {
        int x, y;
    } current[] = {{160, 334}, {200, 199}, {420, 259}, {520, 300}};  // LPT 1, None, High, a panel
    std::string script = open_options();
    for (size_t i = 0; i < sizeof current / sizeof current[0]; ++i) {
        const std::string n = std::to_string(i);
        // The pointer is put in place before the first shot and stays there for the second, so the
        // click is the only thing between them. The click helper would move the pointer away and
        // spoil a comparison of the whole screen.
        script += "move " + std::to_string(current[i].x) + " " + std::to_string(current[i].y) + "\nwait 300\n";
        script += "shot before" + n + "\n";
        script += "click " + std::to_string(current[i].x) + " " + std::to_string(current[i].y) + "\nwait 500\n";
        script += "shot after" + n + "\n";
    }
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < sizeof current / sizeof current[0]; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(shot_rect_difference(t.shot("before" + n), t.shot("after" + n), 0, 0, 639, 479), "");
    }
    // Drawing nothing must not mean losing the choice: the port is still saved as 1.
    EXPECT_NE(t.config().find("LPT = 1\r\n"), std::string::npos);
}

}  // namespace

// A Windows path from the settings file longer than its field shows its tail inside the field,
// shown and while edited, and nothing beside the field changes.
TEST(OptionsLongPath, ShowsItsTailInsideTheField) {
    const std::string long_path = "C:\\A\\VERY\\LONG\\FOLDER\\NAME\\FOR\\THE\\WALLPAPERS\\OF\\TODAY";
    TitleRunner plain("options-short");
    plain.write_config("SVGA = YES\nEND = NULL\n");
    // Neither script closes the dialog, so the runs end with status 3 where one that leaves
    // through the main menu gives 0. This first run, with the short default path, supplies the
    // picture of an undisturbed edge.
    ASSERT_EQ(plain.run(open_options() + "shot opened\n").status, 3);
    TitleRunner t("options-long");
    t.write_config("SVGA = YES\nWINDOWS_PATH = " + long_path + "\nEND = NULL\n");
    std::string script = open_options() + "shot opened\n";
    script += click(400, 334) + "type X\nwait 300\nshot editing\nkey 13\nwait 300\n" + away("entered");
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 3) << r.err;

    const TitleShot opened = t.shot("opened");
    ASSERT_TRUE(opened.ok());
    const UiSample ui = ui_colours(opened);
    // The path has 54 characters. Its last 31 behind three dots read
    // "...AME\FOR\THE\WALLPAPERS\OF\TODAY", 34 characters, which at 8 pixels each from 230 end at
    // 502, short of the strip from 510 checked below.
    const std::string tail = "..." + long_path.substr(long_path.size() - 31);
    EXPECT_TRUE(shot_shows_shadow_text(opened, tail, 230, 330, ui.white));
    for (const char* name : {"opened", "editing", "entered"})
        EXPECT_EQ(shot_rect_difference(plain.shot("opened"), t.shot(name), 510, 310, 540, 350), "") << name;
}
