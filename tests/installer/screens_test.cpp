// The installer's screens, end to end: the console, the display choice, the options screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "install_fixture.h"

namespace {

// Compared with the whole console output, so an extra line or another order fails too.
const char kStartLines[] =
    "fetching command arguments...\nSetting up...\nstarting up in video mode 3...\nConnecting display...\n";

enum { DRIVE_Y = 176, OTHER_X = 220 };
// Left edge of drive button i, counted from A: as 0: D: is at 129 and E: at 156. The clicks at 142
// and 169 below land 13 pixels inside these.
int drive_x(int i) { return 48 + 27 * i; }

TEST(InstallScreens, DisplayChoiceRecommendsSvgaOnThisAdapter) {
    InstallRun t("inst-display");
    RunResult r = t.install("wait 200\nshot display\n" + std::string(kChooseVga) + kCancel);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, kStartLines);
    Screenshot s = t.shot("display");
    // Characters are 8 pixels wide, so 34 of them centred on x = 320 start 4 * 34 pixels to its
    // left.
    EXPECT_TRUE(text_at(s, "Please select VGA or SVGA graphics", 320 - 4 * 34, 200, kBlack));
    EXPECT_TRUE(text_at(s, "Use VGA graphics", 270, 311, kBlack));
    EXPECT_TRUE(text_at(s, "Use SVGA graphics (recommended)", 270, 361, kBlack));
    // The label is centred on the point (220, 315): half of its three characters is 12 pixels,
    // half of its height 4.
    EXPECT_TRUE(text_at(s, "VGA", 180 + 40 - 12, 300 + 15 - 4, kBlack));
}

// One way of starting the installer and what its options screen must then show. The drive is the
// index of the pressed button, the requirements are listed from the top row down, and the console
// text need only occur somewhere in the output.
struct MediaCase {
    std::vector<std::string> args;
    const char* heading;
    int drive;
    const char* path;
    std::vector<const char*> requirements;
    const char* console_extra;
};

class InstallMedia : public ::testing::TestWithParam<MediaCase> {};

TEST_P(InstallMedia, OptionsScreenFollowsTheMedia) {
    const MediaCase& m = GetParam();
    InstallRun t("inst-media");
    std::vector<std::string> args = m.args;
    // The run-time log goes to the root of C:, never onto the installer's own disc.
    const bool log = std::find(args.begin(), args.end(), "-log") != args.end();
    const std::string disc = t.small_cd();
    args.push_back("--drive=D:" + disc);
    RunResult r = t.install(std::string(kChooseSvga) + "wait 200\nshot options\n" + kCancel, args);
    // Checked in both cases: the log must exist with -log and be absent without it.
    EXPECT_EQ(host_file_exists(t.on_c("log.h")), log);
    EXPECT_FALSE(host_file_exists(disc + "/VANTAPOL/log.h"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(m.console_extra), std::string::npos) << r.out;
    Screenshot s = t.shot("options");
    EXPECT_TRUE(text_at(s, m.heading, 24, 164));
    // Exactly one of the six drive buttons is down, so a second one left pressed fails as well.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pressed_at(s, drive_x(i), DRIVE_Y), i == m.drive) << "button " << i;
    EXPECT_FALSE(pressed_at(s, OTHER_X, DRIVE_Y));
    // The letter box shows Z from the start, although its own button is not pressed.
    EXPECT_TRUE(text_at(s, "Z", 272, 180));
    EXPECT_TRUE(text_at(s, m.path, 52, 222));
    for (size_t i = 0; i < m.requirements.size(); ++i)
        EXPECT_TRUE(text_at(s, m.requirements[i], 72, 284 + 12 * int(i))) << m.requirements[i];
    EXPECT_TRUE(pressed_at(s, 436, 176));      // sound None
    EXPECT_TRUE(pressed_at(s, 436, 328 + 66));  // quality High
    EXPECT_FALSE(pressed_at(s, 436, 198));
    // Cancel writes nothing.
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.CD")));
    // Both possible folders are checked in each case, so one made for the wrong medium is caught
    // too.
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.3D")));
}

// The names come from the index: 0 is cd, anything else floppy. A third case would need a name of
// its own, as GoogleTest wants them unique.
INSTANTIATE_TEST_SUITE_P(
    Media, InstallMedia,
    ::testing::Values(
        MediaCase{{"-vga", "-test"}, "CD Drive Letter:", 3, "C:\\VANTA.CD",
                  {"386 33Mhz or above", "4Mb System RAM", "3Mb Hard Disc Space", "MS Compatible Mouse",
                   "SVGA Graphics (Optional)", "Sound Card (Optional)", "MS CD Extensions 2.1+", "Single Speed CD Drive"},
                  "Connecting display...\n"},
        MediaCase{{"-f", "-log"}, "Floppy Drive Letter:", 0, "C:\\VANTA.3D",
                  {"386 33Mhz or above", "4Mb System RAM", "12Mb Hard Disc Space", "MS Compatible Mouse",
                   "SVGA Graphics (Optional)", "Sound Card (Optional)", "1.4Mb Floppy Drive"},
                  "fetching command arguments...\nOpening execution log...\nSetting up...\n"}),
    [](const ::testing::TestParamInfo<MediaCase>& i) { return i.index == 0 ? std::string("cd") : std::string("floppy"); });

TEST(InstallScreens, LetterBoxTakesLettersOnly) {
    InstallRun t("inst-letter");
    std::string script = kChooseSvga;
    // The pointer is hidden while the box waits for its letter.
    script += "click 276 184\nwait 50\nshot blinking\ntype q\nmove 639 479\nwait 300\nshot letter_q\n";
    // A digit is not taken, so the box must still show the Q typed before.
    script += click_at(276, 184, 300) + "type 1\nwait 300\nshot letter_1\n";
    // This click lands on the D: button, which must release the button beside the letter box.
    script += click_at(142, 184) + "shot back_to_d\n";
    script += kCancel;
    RunResult r = t.install(script);
    EXPECT_EQ(r.status, 1) << r.err;
    Screenshot blinking = t.shot("blinking");
    EXPECT_EQ(blinking.at(273, 187), kWhite);  // the cursor's line, on black
    EXPECT_EQ(blinking.at(251, 179), kBlack);
    // Both pictures must look the same: the small q became a capital, and using the box moved the
    // choice from D: to that letter.
    for (const char* name : {"letter_q", "letter_1"}) {
        Screenshot s = t.shot(name);
        EXPECT_TRUE(text_at(s, "Q", 272, 180)) << name;
        EXPECT_TRUE(pressed_at(s, OTHER_X, DRIVE_Y)) << name;
        EXPECT_FALSE(pressed_at(s, drive_x(3), DRIVE_Y)) << name;
    }
    Screenshot d = t.shot("back_to_d");
    EXPECT_TRUE(pressed_at(d, drive_x(3), DRIVE_Y));
    EXPECT_FALSE(pressed_at(d, OTHER_X, DRIVE_Y));
}

TEST(InstallScreens, PathFieldTakesThirtyCharactersInCapitals) {
    InstallRun t("inst-path");
    std::string script = kChooseSvga;
    script += click_at(176, 225, 200);
    // Eleven backspaces empty the field of its default, C:\VANTA.CD, which has eleven characters.
    for (int i = 0; i < 11; ++i) script += "key 8\n";
    // The asterisk and question mark are dropped and the letters become capitals, so the field
    // reads C:\VANTA with the cursor's underscore behind it.
    script += "type c:\\vanta*?\nwait 1000\nshot editing\n";
    // Eight characters are there already and 27 more are typed. Only 22 fit, the backslash and A
    // to U; Enter then ends the editing, and the cursor goes.
    script += "type \\abcdefghijklmnopqrstuvwxyz\nkey 13\nwait 1000\nshot resting\n";
    script += kCancel;
    RunResult r = t.install(script);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("editing"), "C:\\VANTA_", 52, 222));
    Screenshot s = t.shot("resting");
    const std::string thirty = "C:\\VANTA\\ABCDEFGHIJKLMNOPQRSTU";
    ASSERT_EQ(thirty.size(), 30u);
    EXPECT_TRUE(text_at(s, thirty, 52, 222));
    // Column 31 starts at x = 292, so a character drawn there would show on the background.
    EXPECT_EQ(s.at(52 + 8 * 30 + 2, 226), kLightGrey);  // the 31st went nowhere
}

TEST(InstallScreens, PathWithoutDriveIsRefusedAndTheScreenComesBack) {
    InstallRun t("inst-refused");
    std::string script = kChooseSvga;
    // Chosen so that the end of the test can tell a kept drive from a reset one.
    script += click_at(169, 184);  // E:
    script += click_at(176, 225, 200);
    for (int i = 0; i < 11; ++i) script += "key 8\n";
    script += "type VANTA\nkey 13\nwait 1000\n";
    script += kInstall;
    // The click dismisses the message, and the options screen is drawn again for the next picture.
    script += "wait 300\nshot refused\n" + click_at(320, 240) + "shot again\n";
    script += kCancel;
    RunResult r = t.install(script);
    EXPECT_EQ(r.status, 1) << r.err;
    Screenshot refused = t.shot("refused");
    // Only the beginning of the message is compared.
    EXPECT_TRUE(text_at(refused, "The installation path must begin with a drive let", 116, 220));
    Screenshot again = t.shot("again");
    // The refused path is kept for correcting, while the drive goes back from E: to D:.
    EXPECT_TRUE(text_at(again, "VANTA", 52, 222));
    EXPECT_TRUE(pressed_at(again, drive_x(3), DRIVE_Y));
    EXPECT_FALSE(pressed_at(again, drive_x(4), DRIVE_Y));
}

}  // namespace
