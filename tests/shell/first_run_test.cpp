// What a new user meets: the first start on the default C:, --colours, a missing title disc.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "shell_fixture.h"

namespace {

// Runs the title's binary on a script inside a temporary folder tree and judges it by exit status,
// error text, screenshots and the settings file it leaves. SetUp lays out a C: folder and a title
// disc whose 16-colour and 256-colour picture folders hold main menus of different colours, so one
// pixel of a shot tells which set was shown. A test writes vantapol.cfg or picks host options,
// calls run, then reads the outcome back through menu_colour and config. The tree lasts from SetUp
// to the end of a test, so loops rewrite the settings file before each run.
const Rgb kMenu = {0, 255, 0}, kMenu256 = {0, 0, 255};

class FirstRun : public ::testing::Test {
protected:
    // VANTINST is made without a vantapol.cfg, so a test that writes none meets the program's
    // defaults.
    void SetUp() override {
        root_ = temp_folder("first");
        c_ = root_ + "/C";
        disc_ = root_ + "/DISC";
        shots_ = root_ + "/shots";
        make_folders(c_ + "/VANTINST");
        write_pictures(disc_ + "/vantapol/bitmap16", kMenu);
        write_pictures(disc_ + "/vantapol/bitmaps", kMenu256);
    }
    // The names mix upper and lower case on purpose: the title asks for "loader.gif" and must find
    // LOADER.GIF, even on a host whose file names are case-sensitive.
    static void write_pictures(const std::string& folder, Rgb menu) {
        write_test_gif(folder + "/LOADER.GIF", {255, 0, 0});
        write_test_gif(folder + "/mainmenu.gif", menu);
        write_test_gif(folder + "/exit.gif", {0, 0, 255});
    }
    // Host options after the script; C: mapped unless map_c is false.
    RunResult run(const std::string& script, std::vector<std::string> host_args = {}, bool map_c = true) {
        // With map_c false no C: is passed, and the program has to choose its own default folder
        // for it.
        std::vector<std::string> args = {"--shots=" + shots_};
        if (map_c) args.push_back("--drive=C:" + c_);
        args.insert(args.end(), host_args.begin(), host_args.end());
        return run_vantapol_binary(args, script, root_);
    }
    // A shot that is not 640 wide gives -1, -1, -1, which matches neither menu colour, so the
    // caller's comparison fails instead of judging a pixel from another layout.
    Rgb menu_colour(const char* name) const {
        Shot s;
        EXPECT_TRUE(read_shot(shots_ + "/" + name + ".png", &s)) << name;
        return s.width == 640 ? s.at(320, 50) : Rgb{-1, -1, -1};
    }
    std::string config() const { return read_bytes(c_ + "/VANTINST/vantapol.cfg"); }
    std::string root_, c_, disc_, shots_;
};

// The first click leaves the opening picture, the shot catches the main menu 500 ms later, and the
// last two clicks ask to leave and answer the exit question. A run that gets through it ends with
// status 0.
const char kToMenuAndOut[] = "wait 100\nclick 320 240\nwait 500\nshot menu\nclick 320 440\nwait 1000\nclick 550 460\n";

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(FirstRun, TheDefaultCStartsAsACdInstallationIn256ColoursWithSound) {
    const char* xdg = getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards xdg
    // serves only as a null test, so that a variable that was unset is removed again rather than
    // left empty.
    const std::string saved = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    RunResult r = run(kToMenuAndOut, {"--drive=D:" + disc_}, false);
    if (xdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(menu_colour("menu"), kMenu256));
    const std::string cfg = read_bytes(root_ + "/data/vantapolis/C/VANTINST/vantapol.cfg");
    // The line end is part of each text, so "SOUND_SYSTEM = 1" cannot be satisfied by a longer
    // number such as 10.
    for (const char* line : {"SVGA = YES\r\n", "SOUND_SYSTEM = 1\r\n", "MEDIA = 1\r\n", "SOURCE_DRIVE = D\r\n", "DEST_PATH = C:\\VANTINST\r\n"})
        EXPECT_NE(cfg.find(line), std::string::npos) << line << " in " << cfg;
}

TEST_F(FirstRun, AMappedCIsLeftToItsOwnSettingsAndGetsItsOutFolder) {
    RunResult r = run(kToMenuAndOut, {"--drive=D:" + disc_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(menu_colour("menu"), kMenu));
    // SetUp made no settings file, so finding the full defaults here also proves that a normal
    // exit saves them.
    EXPECT_EQ(config(), kDefaultConfig);
    EXPECT_TRUE(host_file_exists(c_ + "/VANTINST/OUT"));
}

TEST_F(FirstRun, ColoursOptionChoosesTheDisplayForOneRun) {
    // Each option contradicts the SVGA line beside it. The menu colour must follow the option
    // while the saved file keeps the line, so the override must not leak into the settings that
    // are written.
    struct Case {
        const char* config;
        const char* option;
        Rgb menu;
    } cases[] = {
        {"SVGA = NO\r\n", "--colours=256", kMenu256},
        {"SVGA = YES\r\n", "--colours=16", kMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        write_bytes(c_ + "/VANTINST/vantapol.cfg", c.config);
        RunResult r = run(kToMenuAndOut, {"--drive=D:" + disc_, c.option});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(same(menu_colour("menu"), c.menu));
        EXPECT_NE(config().find(c.config), std::string::npos) << config();  // saved as it was
    }
    // A depth other than 16 or 256 is refused with status 1 and a message.
    RunResult bad = run("", {"--colours=24"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--colours wants 16 or 256"), std::string::npos);
}

TEST_F(FirstRun, LowerCaseSourceDriveNamesItsCapital) {
    write_bytes(c_ + "/VANTINST/vantapol.cfg", "SOURCE_DRIVE = e\r\n");
    // The disc is mapped as E: and nowhere else, so the menu appears only if the "e" in the file
    // is taken as E.
    RunResult r = run(kToMenuAndOut, {"--drive=E:" + disc_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same(menu_colour("menu"), kMenu));
    EXPECT_NE(config().find("SOURCE_DRIVE = E\r\n"), std::string::npos);
}

TEST_F(FirstRun, WithoutItsDiscTheTitleSaysWhereItLookedAndEnds) {
    // Two faulty discs: EMPTY has no vantapol folder at all, while BARE has one with nothing in
    // it. They must give different messages.
    make_folders(root_ + "/EMPTY");
    make_folders(root_ + "/BARE/vantapol");
    struct Case {
        const char* name;
        std::string config;
        std::vector<std::string> drives;
        std::string said;  // on stderr
    } cases[] = {
        {"no disc", "", {"--disc=" + root_ + "/NONE"}, "Drive D: would be " + root_ + "/NONE, which is no folder."},
        {"no folder", "", {"--drive=D:" + root_ + "/EMPTY"}, "Drive D: is " + root_ + "/EMPTY."},
        {"empty folder", "", {"--drive=D:" + root_ + "/BARE"}, "its VANTAPOL folder is empty"},
        {"unmapped letter", "SOURCE_DRIVE = Q\r\n", {"--drive=D:" + disc_}, "Drive Q: is not mapped."},
        {"no letter", "SOURCE_DRIVE = 7\r\n", {"--drive=D:" + disc_}, "names no drive letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(c_ + "/VANTINST/vantapol.cfg", c.config);
        const auto start = std::chrono::steady_clock::now();
        // The script goes on long after the box's ten seconds: the title ends by itself.
        RunResult r = run("wait 200\nshot box\nwait 20000\nmove 1 1\n", c.drives);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Status 1 is the title's own ending; a script that runs out while the program is still up
        // gives 3, as in AMissingShotsFolderIsMade.
        EXPECT_EQ(r.status, 1) << r.err;
        // The box stands for ten seconds of script time, yet the run must take under one second by
        // the steady clock, so waits have to pass in simulated time.
        EXPECT_LT(seconds, 1.0);
        EXPECT_NE(r.err.find("the title disc was not found"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--drive="), std::string::npos) << r.err;
        Shot box;
        ASSERT_TRUE(read_shot(shots_ + "/box.png", &box));
        EXPECT_FALSE(same(box.at(110, 210), Rgb{0, 0, 0}));  // the message box stands
        EXPECT_EQ(config(), c.config);                      // nothing saved
    }
}

TEST_F(FirstRun, AClickEndsTheNoDiscMessageAtOnce) {
    // The shot is due 100 ms after the click, far inside the box's ten seconds. Its absence shows
    // that the click ended the program before the script got there.
    RunResult r = run("wait 200\nclick 320 240\nwait 100\nshot late\n", {"--disc=" + root_ + "/NONE"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(host_file_exists(shots_ + "/late.png"));
}

// An installation cut short (a delete or a copy killed half way) names the file it lacks
// instead of showing black screens, and ends without saving.
TEST_F(FirstRun, AnIncompleteInstallationSaysWhichFileIsMissing) {
    // MEDIA = 0 takes the pictures from the installation on C:, and no disc is mapped that could
    // stand in for them. With nothing present the loader is the first file missed; with the loader
    // and menu in place, exit.gif is named at the start, before its screen is ever asked for.
    struct Case {
        const char* config;
        const char* folder;
        std::vector<const char*> present;
        const char* missing;
    } cases[] = {
        {"MEDIA = 0\r\n", "bitmap16", {}, "bitmap16\\loader.gif"},
        {"MEDIA = 0\r\nSVGA = YES\r\n", "bitmaps", {"LOADER.GIF", "mainmenu.gif"}, "bitmaps\\exit.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        write_bytes(c_ + "/VANTINST/vantapol.cfg", c.config);
        make_folders(c_ + "/VANTINST/" + c.folder);
        for (const char* name : c.present) write_test_gif(c_ + "/VANTINST/" + c.folder + "/" + name, kMenu);
        RunResult r = run("wait 200\nshot box\nwait 20000\nmove 1 1\n");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("this installation is incomplete: ") + c.missing + " is missing from C:\\VANTINST."),
                  std::string::npos)
            << r.err;
        Shot box;
        ASSERT_TRUE(read_shot(shots_ + "/box.png", &box));
        EXPECT_FALSE(same(box.at(110, 210), Rgb{0, 0, 0}));  // the message box stands
        EXPECT_EQ(config(), c.config);                      // nothing saved
    }
}

TEST_F(FirstRun, ADamagedPictureIsLoggedAndItsScreenStillWorks) {
    // An installation on C:, its main menu damaged.
    write_bytes(c_ + "/VANTINST/vantapol.cfg", "MEDIA = 0\r\n");
    make_folders(c_ + "/vantapol");
    write_pictures(c_ + "/VANTINST/bitmap16", kMenu);
    // A bare GIF signature: the file exists, so the check for missing files passes and the failure
    // comes later, when the picture is decoded.
    write_bytes(c_ + "/VANTINST/bitmap16/mainmenu.gif", "GIF87a");
    RunResult r = run(std::string(kToMenuAndOut), {"-log"});
    EXPECT_EQ(r.status, 0) << r.err;  // the exit question came and was answered
    const std::string log = read_bytes(c_ + "/VANTINST/log.h");
    EXPECT_NE(log.find("GIF reading failed with code"), std::string::npos) << log;
    EXPECT_NE(log.find("(picture bitmap16\\mainmenu.gif)"), std::string::npos) << log;
}

TEST_F(FirstRun, HelpListsTheHostOptionsAndTheScriptCommands) {
    RunResult r = run("", {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--drive=X:DIR", "--headless", "--script=FILE", "--shots=DIR", "--colours=16|256",
                             "--lpt1=SINK", "--no-sound", "move X Y", "down [left|right|middle]", "click X Y",
                             "key N", "type TEXT", "wait MS", "shot NAME"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(FirstRun, AMissingShotsFolderIsMade) {
    // Changed before run, which builds --shots from this member. Two folder levels are missing, so
    // both must be created.
    shots_ = root_ + "/new/shots";
    RunResult r = run("wait 100\nshot loader\n", {"--drive=D:" + disc_});
    // The script ends while the title is still running, which is reported as status 3 rather than
    // as a normal exit.
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(host_file_exists(shots_ + "/loader.png"));
}

}  // namespace
