// The drives at start-up: the default C:, the disc, --drive, the start folder, the printer folder.
#include "dos_fixture.h"

#include "platform/dos.h"
#include "platform/dos_setup.h"
#include "platform/host.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Checks drive set-up by its results: a test fills in options, calls dos_set_up_drives, then asks
// the DOS calls where the drives lead and looks at the host folders behind them. SetUp points
// XDG_DATA_HOME into the fixture's own folder and gives options a disc, so a test changes only
// what it is about. TearDown puts the environment back, since it belongs to the whole process.
// Some tests repeat the set-up with changed options and expect the new result to replace the old.
class DosSetUp : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        save("XDG_DATA_HOME", &xdg_);
        save("HOME", &home_);
        setenv("XDG_DATA_HOME", host("data").c_str(), 1);
        make_folder("disc");
        options.disc = host("disc");
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
        DosTest::TearDown();
    }

    bool is_folder(const std::string& relative) {
        struct stat st;
        return stat(host(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string cwd() {
        char text[80];
        // Drive 0 means the current drive. The failure text is no DOS path, so a failed call shows
        // up in the comparison.
        return dos_getcwd(0, text, sizeof text) ? text : "<fails>";
    }

    HostOptions options;

private:
    // set tells a variable that was unset from one that was empty, so restore can remove the first
    // and write back the second.
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved* s) {
        const char* v = getenv(name);
        s->set = v != nullptr;
        // Copied, because a later setenv may overwrite or move the text getenv points to.
        if (v) s->value = v;
    }
    static void restore(const char* name, const Saved& s) {
        if (s.set) setenv(name, s.value.c_str(), 1);
        else unsetenv(name);
    }
    Saved xdg_, home_;
};

TEST_F(DosSetUp, TheDefaultCIsMadeOnFirstUseAndTheStartFolderIsCurrent) {
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_TRUE(is_folder("data/vantapolis/C/VANTINST/OUT"));
    EXPECT_TRUE(is_folder("data/vantapolis/C/WINDOWS"));
    EXPECT_EQ(dos_host_folder(3), host("data/vantapolis/C"));
    EXPECT_EQ(dos_host_folder(4), host("disc"));
    EXPECT_EQ(dos_get_drive(), 3);
    EXPECT_EQ(cwd(), "\\VANTINST");
    // Drive numbers count from 1, so 3 and 4 above are C: and D:, and these are A: and E:, which
    // nothing maps.
    EXPECT_EQ(dos_drive_exists(1), 0);
    EXPECT_EQ(dos_drive_exists(5), 0);

    EXPECT_EQ(dos_printer_folder(), host("data/vantapolis/printer"));
    EXPECT_TRUE(is_folder("data/vantapolis/printer"));
}

TEST_F(DosSetUp, AnExistingCGetsOnlyTheStartAndWindowsFoldersItLacks) {
    ASSERT_EQ(mkdir(host("data").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(host("data/vantapolis").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(host("data/vantapolis/C").c_str(), 0777), 0);
    options.start = "C:\\Games\\Vanta";  // a missing start folder on C: is made
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_TRUE(is_folder("data/vantapolis/C/WINDOWS"));  // as the start folder, made when missing
    EXPECT_TRUE(is_folder("data/vantapolis/C/Games/Vanta"));
    EXPECT_FALSE(is_folder("data/vantapolis/C/VANTINST"));
    EXPECT_EQ(cwd(), "\\Games\\Vanta");
}

TEST_F(DosSetUp, WithoutAnAbsoluteXdgFolderHomeIsUsed) {
    // The XDG rules ignore a relative path, so it must give the same C: as an unset variable does
    // below.
    setenv("XDG_DATA_HOME", "relative/folder", 1);
    setenv("HOME", host("home").c_str(), 1);
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_EQ(dos_host_folder(3), host("home/.local/share/vantapolis/C"));
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_EQ(dos_host_folder(3), host("home/.local/share/vantapolis/C"));
}

TEST_F(DosSetUp, DriveOptionsOverrideAndStartAnywhere) {
    make_folder("mine");
    make_folder("mine/Work");
    make_folder("other");
    // The array counts from 0 and the drive calls from 1: C: is index 2 here and drive 3 below.
    options.drives['C' - 'A'] = host("mine");
    options.drives['D' - 'A'] = host("other");
    options.drives['E' - 'A'] = host("mine/Work");
    options.start = "e:\\";
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_EQ(dos_host_folder(3), host("mine"));
    EXPECT_EQ(dos_host_folder(4), host("other"));
    EXPECT_EQ(dos_get_drive(), 5);
    EXPECT_EQ(cwd(), "\\");
    EXPECT_FALSE(is_folder("data"));  // the default C: was never made
    EXPECT_FALSE(is_folder("mine/WINDOWS"));  // C: is not the start drive
    // The printer folder sits beside C:'s host folder: data/vantapolis/C gave
    // data/vantapolis/printer, and mine gives printer.
    EXPECT_EQ(dos_printer_folder(), host("printer"));

    options.start = "C:\\WORK";
    ASSERT_EQ(dos_set_up_drives(options), 1);
    // The path matches whatever its case, and the current folder is reported in the host's
    // spelling.
    EXPECT_EQ(cwd(), "\\Work");
    // The title saves into OUT under its start folder: on C: it is made when missing.
    EXPECT_TRUE(is_folder("mine/Work/OUT"));
    EXPECT_TRUE(is_folder("mine/WINDOWS"));  // the default Windows path, for the wallpaper
    options.start = "C:\\VANTINST";
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_TRUE(is_folder("mine/VANTINST/OUT"));
    EXPECT_FALSE(is_folder("other/VANTINST"));
}

// D: is the CD drive, whichever disc is in it: it reads as usual and refuses every change as a
// write-protected disc does; other drives mapped to the same folder stay writable.
TEST_F(DosSetUp, TheTitleDiscIsReadOnly) {
    make_folder("disc/VANTAPOL");
    make_folder("disc/VANTAPOL/sub");
    write_host("disc/VANTAPOL/read.me", "disc");
    write_host("disc/VANTAPOL/sub/a.txt", "a");
    make_folder("other");
    // Pass 0 has the disc from options.disc, pass 1 from a drive entry, and pass 2 keeps that
    // entry but maps D: again after set-up.
    for (int remap = 0; remap < 3; ++remap) {
        SCOPED_TRACE(remap);
        if (remap == 1) options.drives['D' - 'A'] = host("disc");
        ASSERT_EQ(dos_set_up_drives(options), 1);
        if (remap == 2) {
            ASSERT_EQ(dos_map_drive('D', host("disc")), 1);  // a script's mount: a new disc
        }
        ASSERT_EQ(dos_set_drive(4), 1);
        ASSERT_EQ(dos_chdir("\\VANTAPOL"), 1);
        DosFile* f = dos_open("read.me", "rb");
        ASSERT_NE(f, nullptr);
        dos_close(f);
        for (const char* mode : {"w", "wb", "a", "ab", "r+", "rb+", "w+"})
            EXPECT_EQ(dos_open("read.me", mode), nullptr) << mode;
        EXPECT_EQ(dos_open("\\vantapol\\log.h", "a"), nullptr);
        EXPECT_EQ(dos_save_open("new.txt", "w"), nullptr);
        EXPECT_EQ(dos_save_bytes("read.me", "x", 1, "wb"), 0);
        EXPECT_EQ(dos_can_create("new.txt"), 0);
        EXPECT_EQ(dos_mkdir("NEW"), 0);
        EXPECT_EQ(dos_remove("sub\\a.txt"), 0);
        EXPECT_EQ(dos_rename("read.me", "moved.me"), 0);
        EXPECT_EQ(dos_rmdir("D:\\VANTAPOL\\sub"), 0);
        DosFind find;
        ASSERT_EQ(dos_find_first("*.*", DOS_ATTR_DIRECTORY, &find), 1);
        do {
            EXPECT_NE(find.attributes & DOS_ATTR_READONLY, 0u) << find.name;
        } while (dos_find_next(&find));
        DosFreeSpace space;
        ASSERT_EQ(dos_free_space(4, &space), 1);
        EXPECT_EQ(space.available_clusters, 0u);
        // Read straight from the host, so a call that reports refusal yet changes the file is
        // still caught.
        EXPECT_EQ(read_host("disc/VANTAPOL/read.me"), "disc");
        EXPECT_EQ(read_host("disc/VANTAPOL/sub/a.txt"), "a");
        EXPECT_FALSE(is_folder("disc/VANTAPOL/NEW"));
        EXPECT_EQ(read_host("disc/VANTAPOL/new.txt"), "<missing>");
    }
    // Comes after the loop because it deletes a.txt, which each pass reads. Success through E:
    // shows the refusal belongs to the drive letter and not to the host folder.
    ASSERT_EQ(dos_map_drive('E', host("disc")), 1);
    EXPECT_EQ(dos_remove("E:\\VANTAPOL\\sub\\a.txt"), 1);
    EXPECT_EQ(dos_mkdir("E:\\VANTAPOL\\NEW"), 1);
}

TEST_F(DosSetUp, AStartDriveThatCannotBeUsedFails) {
    options.start = "F:\\";
    EXPECT_EQ(dos_set_up_drives(options), 0);  // unmapped
    options.drives['F' - 'A'] = host("missing");
    EXPECT_EQ(dos_set_up_drives(options), 0);  // mapped to nothing
    options.drives['F' - 'A'] = host("disc");
    options.start = "F:\\NOT\\HERE";
    EXPECT_EQ(dos_set_up_drives(options), 0);  // only C: gets its start folder made
    EXPECT_FALSE(is_folder("disc/NOT"));
    // F: is still mapped, so only the letter can fail here; '?' minus 'A' is -2 in ASCII, outside
    // the drive array.
    options.start = "?:\\";
    EXPECT_EQ(dos_set_up_drives(options), 0);
}

}  // namespace
