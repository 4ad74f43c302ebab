// The drives at start-up: the default C:, the disc, --drive, the start folder, the printer folder.
#include "dos_fixture.h"

#include "platform/dos.h"
#include "platform/dos_setup.h"
#include "platform/host.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Runs the drive setup against a temporary host folder and checks which folders it makes, which
// drives it maps and where it starts. XDG_DATA_HOME and HOME decide where the default C: lies, so
// SetUp saves both and points the first into the test's folder, and TearDown puts them back. A
// test fills in options, calls dos_set_up_drives, some more than once, and then looks at both the
// DOS and the host side.
class DosSetUp : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        // The old values must be taken before the setenv below, or TearDown would put the test's
        // own folder back.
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
        // No DOS path reads <fails>, so a failed call shows up as an ordinary mismatch in the
        // comparison.
        return dos_getcwd(0, text, sizeof text) ? text : "<fails>";
    }

    HostOptions options;

private:
    struct Saved {
        // Tells an unset variable from an empty one: restore removes the first and sets the second
        // to its empty value.
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved* s) {
        const char* v = getenv(name);
        s->set = v != nullptr;
        // The text is copied because what getenv points to may change with a later setenv.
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
    // A relative XDG_DATA_HOME counts as if it were unset, so this run and the one after unsetenv
    // must arrive at the same folder under HOME.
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
    // This table counts from 0 for A:, while the dos_ calls count from 1: E: is index 4 here and
    // drive 5 below.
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
    // The printer folder lies beside the host folder of C:, not inside it: C: at mine gives
    // printer, as C: at data/vantapolis/C gives data/vantapolis/printer.
    EXPECT_EQ(dos_printer_folder(), host("printer"));

    // The setup runs again over the drives it mapped before. WORK is matched to the existing Work,
    // and the current folder is reported in the host's spelling.
    options.start = "C:\\WORK";
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_EQ(cwd(), "\\Work");
    // The title saves into OUT under its start folder: on C: it is made when missing.
    EXPECT_TRUE(is_folder("mine/Work/OUT"));
    EXPECT_TRUE(is_folder("mine/WINDOWS"));  // the default Windows path, for the wallpaper
    options.start = "C:\\VANTINST";
    ASSERT_EQ(dos_set_up_drives(options), 1);
    EXPECT_TRUE(is_folder("mine/VANTINST/OUT"));
    EXPECT_FALSE(is_folder("other/VANTINST"));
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
    // '?' lies two below 'A', so used as an index into the drive table it would be -2; it has to
    // be refused before that.
    options.start = "?:\\";
    EXPECT_EQ(dos_set_up_drives(options), 0);
}

}  // namespace
