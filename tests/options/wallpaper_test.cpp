// The wallpaper maker's destinations, its log and its refusals, over a small disc of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "options_fixture.h"

namespace {

// A disc with the kit's menus and three gallery entries: one good, one missing, one cut short.
std::string small_disc(const std::string& root) {
    // Paths below are built on the title's own folder on the disc.
    const std::string disc = make_menu_disc(root), v = disc + "/VANTAPOL/";
    for (const char* folder : {"ograms", "ograms16"}) {
        make_folders(v + folder);
        const std::string gif = read_bytes(kit_file(std::string(folder) + "/country.gif"));
        write_bytes(v + folder + "/country.gif", gif);
        // The first third of a good file keeps the start of the GIF but not the rest of its data,
        // so this picture can be opened and fails later than the missing one.
        write_bytes(v + folder + "/damaged.gif", gif.substr(0, gif.size() / 3));
    }
    // The order fixes the rows the tests pick: 0 is good, 1 has no file, 2 is the cut one. The
    // index is written to "ograms" alone, and the runs in sixteen colours still list their
    // pictures from it.
    write_bytes(v + "ograms/gramindx.txt",
                "\"Country Cottage\" \"country\" \"border\"\r\n\"Missing\" \"nothere\"\r\n"
                "\"Damaged\" \"damaged\"\r\n\"<<END>>\"\r\n");
    return disc;
}

TEST(Wallpaper, WindowsFolderWithoutADriveLiesOnTheInstallationDrive) {
    TitleRunner t("wallpaper-drive");
    // The title is installed on F: while C: is the drive it starts from, so a wallpaper put on the
    // wrong drive is noticed.
    const std::string d = t.root + "/F";
    make_folders(d + "/TITLE/OUT");
    make_folders(d + "/WINDOWS");
    make_folders(t.c + "/vantapol");  // the log stays on the drive the title started on
    const std::string disc = small_disc(t.root);
    t.drives = {"--drive=C:" + t.c, "--drive=F:" + d, "--drive=E:" + disc};
    // The Windows path has neither drive nor leading backslash. The drive is taken from DEST_PATH,
    // which makes it F:\WINDOWS here. No SVGA line is given, so the picture comes from the
    // sixteen-colour folder.
    t.write_config("MEDIA = 1\nSOURCE_DRIVE = E\nDEST_PATH = F:\\TITLE\nWINDOWS_PATH = WINDOWS\nEND = NULL\n");
    std::string script = open_options();
    script += click(430, 374);
    script += pick_row(0);
    script += "wait 1500\n";
    script += click(300, 300, "back");
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script, {"-log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pillow_compare(d + "/WINDOWS/VantPapr.bmp", disc + "/VANTAPOL/ograms16/country.gif", 16), "ok");
    const std::string log = read_bytes(t.c + "/VANTINST/log.h");
    // The lines are searched for as one piece, so they must follow each other in this order with
    // nothing between them.
    EXPECT_NE(log.find("wallpaper #0 'ograms16\\country.gif'\r\n"
                       "re-setting current drive (5)...\r\n"
                       "setting dir...\r\n"
                       "freeing memory...\r\n"
                       "done...\r\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(host_file_exists(disc + "/VANTAPOL/log.h"));
}

TEST(Wallpaper, AMissingOrDamagedPictureWritesNothingAndSaysSo) {
    TitleRunner t("wallpaper-bad");
    const std::string disc = small_disc(t.root);
    t.drives = {"--drive=C:" + t.c, "--drive=D:" + disc};
    t.write_config("SVGA = YES\nEND = NULL\n");
    std::string script = open_options();
    // Both bad entries are tried in one run, so the second also shows that the dialog still works
    // after a refusal. The last click of each round dismisses the error message; without it the
    // next click on the picker button would be spent on that.
    for (int entry : {1, 2}) {
        script += click(430, 374);
        script += pick_row(entry);
        script += "wait 1500\n";
        script += away(entry == 1 ? "missing" : "damaged");
        script += click(300, 300);
    }
    script += click(430, 374);
    script += "wait 300\nclick 600 20\nwait 800\n";  // a click off the list cancels
    script += away("cancelled");
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"missing", "damaged"}) {
        SCOPED_TRACE(name);
        const TitleShot s = t.shot(name);
        // The message has 25 characters and is centred on 320, so it starts at 320 - 100 = 220.
        EXPECT_TRUE(shot_shows_shadow_text(s, "Error while writing file!", 320 - 4 * 25, 246, ui_colours(s).white));
    }
    // The dialog's title is looked for to show that cancelling leads back to the dialog and not to
    // a message.
    EXPECT_TRUE(shot_shows_shadow_text(t.shot("cancelled"), "Vantapolis Options", 320 - 4 * 18, 137,
                                  ui_colours(t.shot("cancelled")).white));
    // One look at the end covers the missing picture, the damaged one and the cancelled list. The
    // folder itself has to exist, because is_empty throws on a path that is not there.
    EXPECT_TRUE(std::filesystem::is_empty(t.c + "/WINDOWS")) << "a wallpaper was written";
}

// A Windows path without a drive is on the installation folder's drive, found from that drive's
// current folder (the start folder, \VANTINST): only a path from the drive's top reaches WINDOWS.
TEST(Wallpaper, AWindowsPathWithoutADriveIsFoundFromThatDrivesCurrentFolder) {
    // Both paths lie on C:. The first means C:\WINDOWS, which exists; the second means
    // C:\VANTINST\WINDOWS, which does not, so the write is refused.
    const struct {
        const char* path;
        const char* message;
        bool written;
    } cases[] = {
        {"\\WINDOWS", "Click mouse to continue.", true},
        {"WINDOWS", "Error while writing file!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TitleRunner t("wallpaper-no-drive");
        const std::string disc = small_disc(t.root);
        t.drives = {"--drive=C:" + t.c, "--drive=D:" + disc};
        t.write_config(std::string("WINDOWS_PATH = ") + c.path + "\nEND = NULL\n");
        const RunResult r = t.run(open_options() + click(430, 374) + pick_row(0) + "wait 1500\n" + away("made") +
                                  click(300, 300) + click_ok() + kLeaveFromMainMenu);
        ASSERT_EQ(r.status, 0) << r.err;
        const TitleShot s = t.shot("made");
        // The start follows the length of the message: 24 characters begin at 224, 25 at 220.
        EXPECT_TRUE(shot_shows_shadow_text(s, c.message, 320 - 4 * int(strlen(c.message)), 246, ui_colours(s).white));
        EXPECT_EQ(std::filesystem::exists(t.c + "/WINDOWS/VantPapr.bmp"), c.written);
        // The refused path must not be made on the way: a folder missing under the start folder
        // stays missing.
        EXPECT_FALSE(std::filesystem::exists(t.c + "/VANTINST/WINDOWS"));
    }
}

// A mapped C: as a user makes it, with no WINDOWS folder: the default Windows path works at once.
TEST(Wallpaper, AMappedCWithoutAWindowsFolderGetsOne) {
    TitleRunner t("wallpaper-no-windows");
    // The runner's WINDOWS folder is still empty at this point, and remove takes away only an
    // empty folder. No settings are written, so the default path C:\WINDOWS is the one in use.
    std::filesystem::remove(t.c + "/WINDOWS");
    const std::string disc = small_disc(t.root);
    t.drives = {"--drive=C:" + t.c, "--drive=D:" + disc};
    std::string script = open_options();
    script += click(430, 374);
    script += pick_row(0);
    script += "wait 1500\n";
    script += away("made");
    script += click(300, 300);
    script += click_ok();
    script += kLeaveFromMainMenu;
    const RunResult r = t.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const TitleShot s = t.shot("made");
    EXPECT_TRUE(shot_shows_shadow_text(s, "Click mouse to continue.", 320 - 4 * 24, 246, ui_colours(s).white));
    // The picture is compared as well as the message, since the folder has to be made before the
    // file can be written into it.
    EXPECT_EQ(pillow_compare(t.c + "/WINDOWS/VantPapr.bmp", disc + "/VANTAPOL/ograms16/country.gif", 16), "ok");
}

}  // namespace

namespace {

TEST(Wallpaper, AFullDiskKeepsTheWallpaperThatWasThere) {
    TitleRunner t("wallpaper-full");
    // The old content is a short text and not a picture, so even a partly written wallpaper in its
    // place would differ from it.
    write_bytes(t.c + "/WINDOWS/VantPapr.bmp", "the old wallpaper");
    std::string script = open_options();
    script += click(430, 374);
    script += pick_row(0);
    script += "wait 1500\n";
    script += away("full");
    script += click(300, 300);
    script += click_ok();
    script += kLeaveFromMainMenu;
    // C: is given 100000 free, too little for the wallpaper. The picture chosen is a good one, so
    // the lack of room is what brings the error.
    const RunResult r = t.run(script, {"--disk-free=C:100000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const TitleShot s = t.shot("full");
    EXPECT_TRUE(shot_shows_shadow_text(s, "Error while writing file!", 320 - 4 * 25, 246, ui_colours(s).white));
    EXPECT_EQ(read_bytes(t.c + "/WINDOWS/VantPapr.bmp"), "the old wallpaper");
    // The distance between the two iterators is the number of entries in the folder. It must be 1,
    // the old wallpaper, so a partly written file under another name would be found too.
    const auto entries = std::distance(std::filesystem::directory_iterator(t.c + "/WINDOWS"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "something was left beside the wallpaper";
}

}  // namespace
