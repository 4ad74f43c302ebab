// DOS paths onto host folders: drives, per-drive current folders, case, "..", links.
#include "dos_fixture.h"

#include "platform/dos.h"

#include <sys/stat.h>

namespace {

class DosPaths : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        make_folder("C");
        make_folder("C/VANTINST");
        make_folder("C/VANTINST/OUT");
        make_folder("C/Bitmaps");
        write_host("C/Bitmaps/MainMenu.GIF", "gif");
        make_folder("C/WINDOWS");
        make_folder("D");
        make_folder("D/Sub");
        make_folder("outside");
        write_host("outside/secret.txt", "secret");
        link("../outside", "C/escape");
        link(host("outside/secret.txt"), "C/filelink");
        link("../outside/nothing", "C/dangle");
        link("VANTINST", "C/inlink");
        make_folder("C2");  // a sibling whose name begins with the drive folder's
        write_host("C2/secret.txt", "sibling");
        link("../C2", "C/sibling");
        ASSERT_EQ(dos_map_drive('C', host("C")), 1);
        ASSERT_EQ(dos_map_drive('d', host("D")), 1);  // letters in either case
        ASSERT_EQ(dos_set_drive(3), 1);
        ASSERT_EQ(dos_chdir("\\VANTINST"), 1);
        ASSERT_EQ(dos_chdir("D:\\SUB"), 1);
    }

    std::string cwd(int drive) {
        char text[80];
        return dos_getcwd(drive, text, sizeof text) ? text : "<fails>";
    }
};

struct ResolveCase {
    const char* dos_path;
    const char* host;  // relative to the test folder; nullptr = refused
};

TEST_F(DosPaths, ResolvesInsideTheDriveFolder) {
    const ResolveCase cases[] = {
        {"C:\\BITMAPS\\MAINMENU.GIF", "C/Bitmaps/MainMenu.GIF"},  // existing names in any case
        {"c:\\bitmaps\\mainmenu.gif", "C/Bitmaps/MainMenu.GIF"},
        {"C:/Bitmaps/MainMenu.GIF", "C/Bitmaps/MainMenu.GIF"},    // "/" as well as "\"
        {"OUT", "C/VANTINST/OUT"},                                // relative to C:'s folder
        {"out\\NEW.BMP", "C/VANTINST/OUT/NEW.BMP"},               // a new name as given
        {"\\WINDOWS", "C/WINDOWS"},                               // from the root
        {"..\\bitmaps", "C/Bitmaps"},
        {"\\..\\..\\WINDOWS", "C/WINDOWS"},                       // ".." stops at the root
        {"C:..\\..\\..\\..", "C"},
        {"C:\\VANTINST\\.\\OUT\\\\", "C/VANTINST/OUT"},
        {"D:file.txt", "D/Sub/file.txt"},                         // D:'s own current folder
        {"D:\\New.Txt", "D/New.Txt"},
        {"C:\\INLINK\\OUT", "C/inlink/OUT"},                      // a link that stays inside
        {"C:\\ESCAPE", nullptr},                                  // links that lead out
        {"C:\\escape\\secret.txt", nullptr},
        {"C:\\SIBLING", nullptr},                                // "C2" is not inside "C"
        {"C:\\SIBLING\\SECRET.TXT", nullptr},
        {"C:\\FILELINK", nullptr},
        {"C:\\DANGLE", nullptr},                                  // would create outside
        {"C:\\MISSING\\X.TXT", nullptr},                          // the folder must exist
        {"C:\\BITMAPS\\MAINMENU.GIF\\X", nullptr},                // a file is no folder
        {"E:\\X", nullptr},                                       // unmapped drive
        {"1:\\X", nullptr},
    };
    for (const ResolveCase& c : cases) {
        std::string expected = c.host ? host(c.host) : std::string();
        EXPECT_EQ(dos_host_path(c.dos_path), expected) << c.dos_path;
    }
}

TEST_F(DosPaths, NothingReachesOutsideThroughLinks) {
    EXPECT_EQ(dos_exists("C:\\ESCAPE\\SECRET.TXT"), 0);
    EXPECT_EQ(dos_open("C:\\escape\\secret.txt", "r"), nullptr);
    EXPECT_EQ(dos_open("C:\\FILELINK", "r"), nullptr);
    EXPECT_EQ(dos_open("C:\\DANGLE", "wb"), nullptr);
    EXPECT_EQ(read_host("outside/nothing"), "<missing>");
    EXPECT_EQ(dos_chdir("C:\\ESCAPE"), 0);
    EXPECT_EQ(dos_remove("C:\\FILELINK"), 0);
    EXPECT_EQ(read_host("outside/secret.txt"), "secret");
}

TEST_F(DosPaths, ExactNameWinsThenTheFirstInByteOrder) {
    write_host("C/Readme.txt", "mixed");
    write_host("C/README.TXT", "upper");
    write_host("C/readme.txt", "lower");
    EXPECT_EQ(dos_host_path("\\readme.txt"), host("C/readme.txt"));
    EXPECT_EQ(dos_host_path("\\Readme.txt"), host("C/Readme.txt"));
    EXPECT_EQ(dos_host_path("\\README.txt"), host("C/README.TXT"));
}

TEST_F(DosPaths, EachDriveKeepsItsOwnFolder) {
    EXPECT_EQ(dos_get_drive(), 3);  // D:'s chdir left the current drive alone
    EXPECT_EQ(cwd(0), "\\VANTINST");
    EXPECT_EQ(cwd(4), "\\Sub");    // the host's spelling of the folder
    ASSERT_EQ(dos_chdir("out"), 1);
    EXPECT_EQ(cwd(3), "\\VANTINST\\OUT");
    ASSERT_EQ(dos_set_drive(4), 1);
    EXPECT_EQ(dos_host_path("x"), host("D/Sub/x"));
    EXPECT_EQ(cwd(0), "\\Sub");
    EXPECT_EQ(dos_host_path("C:x"), host("C/VANTINST/OUT/x"));
    ASSERT_EQ(dos_chdir("\\"), 1);
    EXPECT_EQ(cwd(0), "\\");

    EXPECT_EQ(dos_chdir("C:\\BITMAPS\\MAINMENU.GIF"), 0);  // not a folder
    EXPECT_EQ(dos_chdir("C:\\NOWHERE"), 0);
    EXPECT_EQ(dos_chdir(""), 0);
    EXPECT_EQ(cwd(3), "\\VANTINST\\OUT");  // failures change nothing

    char tiny[5];
    EXPECT_EQ(dos_getcwd(3, tiny, sizeof tiny), 0);  // "\VANTINST\OUT" does not fit
}

TEST_F(DosPaths, AnUnmappedDriveIsAMissingDrive) {
    EXPECT_EQ(dos_drive_exists(5), 0);
    EXPECT_EQ(dos_set_drive(5), 0);
    EXPECT_EQ(dos_set_drive(0), 0);
    EXPECT_EQ(dos_set_drive(27), 0);
    EXPECT_EQ(dos_get_drive(), 3);
    EXPECT_EQ(dos_chdir("E:\\"), 0);
    EXPECT_EQ(dos_open("E:\\FILE.TXT", "w"), nullptr);
    EXPECT_EQ(dos_mkdir("E:\\DIR"), 0);
    DosFreeSpace space;
    EXPECT_EQ(dos_free_space(5, &space), 0);
    char text[8];
    EXPECT_EQ(dos_getcwd(5, text, sizeof text), 0);
    EXPECT_EQ(dos_map_drive('E', host("no-such-folder")), 0);
    EXPECT_EQ(dos_map_drive('E', host("C/Bitmaps/MainMenu.GIF")), 0);
    EXPECT_EQ(dos_map_drive('!', host("C")), 0);
}

TEST_F(DosPaths, FoldersAreMadeAndRemovedWithTheNameAsGiven) {
    ASSERT_EQ(dos_mkdir("C:\\Vantinst\\Out\\Scenes"), 1);
    struct stat st;
    EXPECT_EQ(stat(host("C/VANTINST/OUT/Scenes").c_str(), &st), 0);
    EXPECT_EQ(dos_mkdir("C:\\VANTINST\\OUT\\SCENES"), 0);  // already there, in another case
    EXPECT_EQ(dos_mkdir("C:\\A\\B"), 0);                   // one level at a time
    EXPECT_EQ(dos_rmdir("C:\\VANTINST\\OUT\\scenes"), 1);
    EXPECT_NE(stat(host("C/VANTINST/OUT/Scenes").c_str(), &st), 0);

    EXPECT_EQ(dos_rmdir("C:\\VANTINST"), 0);  // the current folder of C:
    EXPECT_EQ(dos_rmdir("C:\\"), 0);
    EXPECT_EQ(dos_rmdir("C:\\BITMAPS\\MAINMENU.GIF"), 0);
    EXPECT_EQ(dos_remove("C:\\BITMAPS"), 0);  // remove takes files only
    EXPECT_EQ(dos_remove("C:\\BITMAPS\\mainmenu.gif"), 1);
    EXPECT_EQ(read_host("C/Bitmaps/MainMenu.GIF"), "<missing>");
    EXPECT_EQ(dos_exists("C:\\BITMAPS\\MAINMENU.GIF"), 0);
    EXPECT_EQ(dos_exists("C:\\BITMAPS"), 1);
}

TEST_F(DosPaths, RenameReplacesTheTargetInOneStep) {
    write_host("C/VANTINST/vantapol.cfg", "old");
    write_host("C/VANTINST/CFG.TMP", "new");
    ASSERT_EQ(dos_rename("CFG.TMP", "VANTAPOL.CFG"), 1);
    EXPECT_EQ(read_host("C/VANTINST/vantapol.cfg"), "new");  // the existing entry, not a twin
    EXPECT_EQ(read_host("C/VANTINST/VANTAPOL.CFG"), "<missing>");
    EXPECT_EQ(read_host("C/VANTINST/CFG.TMP"), "<missing>");

    ASSERT_EQ(dos_rename("vantapol.cfg", "Vantapol.Cfg"), 1);  // only the case changes
    EXPECT_EQ(read_host("C/VANTINST/Vantapol.Cfg"), "new");
    EXPECT_EQ(read_host("C/VANTINST/vantapol.cfg"), "<missing>");

    ASSERT_EQ(dos_rename("C:\\VANTINST\\VANTAPOL.CFG", "\\WINDOWS\\moved.cfg"), 1);
    EXPECT_EQ(read_host("C/WINDOWS/moved.cfg"), "new");

    EXPECT_EQ(dos_rename("C:\\WINDOWS\\MOVED.CFG", "D:\\MOVED.CFG"), 0);  // not across drives
    EXPECT_EQ(dos_rename("C:\\NONE.CFG", "C:\\OTHER.CFG"), 0);
    EXPECT_EQ(dos_rename("C:\\WINDOWS\\MOVED.CFG", "C:\\BITMAPS"), 0);  // a folder is not replaced
    EXPECT_EQ(dos_rename("C:\\WINDOWS\\MOVED.CFG", "C:\\NOWHERE\\X.CFG"), 0);
    EXPECT_EQ(read_host("C/WINDOWS/moved.cfg"), "new");
}

}  // namespace
