// Installations end to end: the checks before copying, failing entries, Esc, and what is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <map>

#include "install_fixture.h"
#include "installer/manifest.h"
#include "support/headless_host.h"

namespace {

// Drives the installer from start to finish with scripts of clicks, keys, waits and screenshots,
// then judges each run by its pictures, its exit status and the files left on C:. A test makes its
// own InstallRun, puts files on C: or builds small discs first where the case needs them, and only
// then calls install. A script must dismiss a message before it can reach the next screen, so the
// order of its pieces matters. vantapol.cfg in the destination is taken as the mark of a finished
// installation, and the failing runs check that it is absent.
const char kYes[] = "click 250 249\nwait 500\nmove 639 479\n";

// The message box's text starts at (116, 220), 51 characters to a line.
bool message_shown(const Screenshot& s, const std::string& text) {
    // The text is cut at fixed columns, not between words. The 92 characters of the 12Mb refusal
    // become 51 at y 220, ending in "inst", and 41 at y 230.
    for (size_t at = 0, line = 0; at < text.size(); at += 51, ++line)
        if (!text_at(s, text.substr(at, 51), 116, 220 + 10 * int(line))) return false;
    return true;
}

// One row of the free space table: the media, the space reported for C: and the outcome expected.
struct SpaceCase {
    const char* name;
    bool floppy;
    // Multiplied by 1024 for the command line, so 14000 is passed as 14336000 bytes.
    long kilobytes;
    const char* refusal;  // nullptr: the installation goes ahead
};

class InstallSpace : public ::testing::TestWithParam<SpaceCase> {};

// The same 14000 kilobytes are too few for the floppy media and enough for the CD, which shows
// that the limit depends on the media.
TEST_P(InstallSpace, FreeSpaceIsCheckedForTheMedia) {
    const SpaceCase& p = GetParam();
    InstallRun t("inst-space");
    std::vector<std::string> args = {"--disk-free=C:" + std::to_string(p.kilobytes * 1024)};
    if (p.floppy) args.push_back("-f");
    // One script serves both outcomes: the click at (320, 240) dismisses either the refusal or the
    // closing message.
    std::string script = std::string(kChooseSvga) + kInstall + "wait 2000\nshot after\n" + click_at(320, 240);
    script += "wait 500\n" + std::string(kCancel);
    RunResult r = t.install(script, args);
    EXPECT_EQ(r.status, 1) << r.err;
    // The media decides the default folder, so looking for the other name would let a refused case
    // pass for the wrong reason.
    const std::string folder = p.floppy ? "VANTA.3D" : "VANTA.CD";
    Screenshot s = t.shot("after");
    if (p.refusal) {
        EXPECT_TRUE(message_shown(s, p.refusal));
        // A refusal must come before the destination folder is made.
        EXPECT_FALSE(host_file_exists(t.on_c(folder)));
    } else {
        // The line is centred: 29 characters of 8 pixels, so it starts half its width left of 320,
        // at x 204.
        EXPECT_TRUE(text_at(s, "Vantapolis has been installed", 320 - 4 * 29, 200));
        EXPECT_TRUE(host_file_exists(t.on_c(folder + "/vantapol.cfg")));
    }
}

// Both refused sizes lie above the figure in their message (14000 against 12 * 1024 = 12288, 4000
// against 3072), so don't work out a new case from the text shown.
INSTANTIATE_TEST_SUITE_P(
    Space, InstallSpace,
    ::testing::Values(
        SpaceCase{"floppy_14000", true, 14000,
                  "There is not enough free space on the selected installation drive.  Vantapolis requires 12Mb"},
        SpaceCase{"cd_14000", false, 14000, nullptr},
        SpaceCase{"cd_4000", false, 4000,
                  "There is not enough free space on the selected installation drive.  Vantapolis requires 3Mb"}),
    [](const ::testing::TestParamInfo<SpaceCase>& i) { return std::string(i.param.name); });

// As root every file is writable, so the run that must meet a read-only file runs as "nobody".
RunResult install_as_nobody(InstallRun& t, const std::string& script, const std::vector<std::string>& args) {
    // Without root the file modes already apply, so the run needs no child process.
    if (geteuid() != 0) return t.install(script, args);
    // The folders were made by root, and the child must still be able to write in them after it
    // has given root up.
    for (const std::string& p : {t.root, t.c, t.shots}) chmod(p.c_str(), 0777);
    // Dropping root can't be undone, so it happens in a child and the test process keeps its
    // rights.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because once the user id has changed the process may no longer
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        RunResult r = t.install(script, args);
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // program. Only the exit code gets back to the parent, with 100 for a failed change of
        // user and 101 for a run that gave no status.
        _exit(r.status < 0 ? 101 : r.status);
    }
    // Only the status is filled in here, so a failed check after a run in the child prints an
    // empty err.
    RunResult r;
    int status = 0;
    waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Installation, ReadOnlyFileInTheDestinationIsRefusedAfterAPartialDelete) {
    InstallRun t("inst-readonly");
    make_folders(t.on_c("VANTA.CD/SUB"));
    write_bytes(t.on_c("VANTA.CD/A.TXT"), "a");
    write_bytes(t.on_c("VANTA.CD/SUB/LOCKED.TXT"), "keep");
    write_bytes(t.on_c("VANTA.CD/Z.TXT"), "z");
    write_bytes(t.on_c("VANTA.CD/vantapol.cfg"), "MEDIA = 0\r\n");  // listed after SUB, removed first
    chmod(t.on_c("VANTA.CD/SUB/LOCKED.TXT").c_str(), 0444);
    for (const char* d : {"VANTA.CD", "VANTA.CD/SUB"}) chmod(t.on_c(d).c_str(), 0777);
    for (const char* f : {"VANTA.CD/A.TXT", "VANTA.CD/Z.TXT", "VANTA.CD/vantapol.cfg"}) chmod(t.on_c(f).c_str(), 0666);
    const std::string disc = t.small_cd();
    std::string script = std::string(kChooseSvga) + kInstall + "wait 300\nshot question\n" + kYes;
    script += "wait 300\nshot refused\n" + click_at(320, 240) + kCancel;
    RunResult r = install_as_nobody(t, script, {"--drive=D:" + disc});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("question"), "The destination path exists, delete it?", 320 - 4 * 39, 220, kBlack));
    EXPECT_TRUE(message_shown(t.shot("refused"),
                              "The destination path contains read only, hidden or system files, please re-select."));
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.CD/A.TXT")));  // walked in name order up to the locked file
    EXPECT_EQ(read_bytes(t.on_c("VANTA.CD/SUB/LOCKED.TXT")), "keep");
    EXPECT_TRUE(host_file_exists(t.on_c("VANTA.CD/Z.TXT")));
    // What is left does not pass for an installation.
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.CD/vantapol.cfg")));
}

// The first Install is answered with No, which must lead back to the options screen, since the
// second Install is clicked there without any other step between.
TEST(Installation, ExistingDestinationIsDeletedOnYesAndKeptOnNo) {
    InstallRun t("inst-existing");
    make_folders(t.on_c("VANTA.CD/OLD"));
    write_bytes(t.on_c("VANTA.CD/OLD/STALE.TXT"), "old");
    std::string script = std::string(kChooseSvga) + kInstall + "wait 300\n" + click_at(390, 249);  // No
    // No Cancel follows: the click on the closing message is the last input, and the run must end
    // by itself after it.
    script += kInstall + std::string("wait 300\n") + kYes + "wait 3000\nshot done\n" + click_at(320, 240);
    RunResult r = t.install(script);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.CD/OLD")));
    EXPECT_TRUE(host_file_exists(t.on_c("VANTA.CD/vantapol.cfg")));
}

// Every file under a host folder with its bytes, to show that a run changed nothing there.
std::map<std::string, std::string> tree_of(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_directory() ? "<folder>" : read_bytes(e.path().string());
    return files;
}

// A CD image of its own with the CD manifest's files and the title picture.
std::string cd_copy(const InstallRun& t) {
    const std::string disc = t.small_cd();
    for (const char* entry : cd_flist)
        write_bytes(disc + "/VANTAPOL/" + entry_path(entry), read_bytes(cd_image() + "/VANTAPOL/" + entry_path(entry)));
    return disc;
}

std::string type_path(const std::string& path) {
    std::string s = click_at(176, 225, 200);
    for (int i = 0; i < 11; ++i) s += "key 8\n";
    return s + "type " + path + "\nkey 13\nwait 1000\n";
}

// The log holds every line the installation writes, in one place off the disc and outside the
// destination, so a second installation into the same folder can delete the first.
TEST(Installation, LogKeepsEveryLineAndAReinstallDeletesTheFirstInstallation) {
    InstallRun t("inst-log");
    const std::string cd = cd_copy(t);
    const auto disc_before = tree_of(cd);
    const std::string header = "\r\nStereogram menus run-time log...\r\n\r\n\r\n";
    const std::string first = std::string(kChooseSvga) + type_path("C:\\VANTAPOL") + kInstall + "wait 5000\n";
    RunResult r = t.install(first + "shot installed\n" + click_at(320, 240), {"-log", "--drive=D:" + cd});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("installed"), "Vantapolis has been installed", 320 - 4 * 29, 200));
    EXPECT_EQ(read_bytes(t.on_c("log.h")), header + "cd_flist has sizeof 12\r\n");

    const std::string again = std::string(kChooseSvga) + type_path("C:\\VANTAPOL") + kInstall + "wait 300\n" + kYes;
    r = t.install(again + "wait 5000\nshot installed\n" + click_at(320, 240), {"-log", "--drive=D:" + cd});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("installed"), "Vantapolis has been installed", 320 - 4 * 29, 200));
    std::string want = header + "delete_dir('C:\\VANTAPOL')...\r\nfile('C:\\VANTAPOL\\vantapol.cfg')...\r\n";
    std::vector<std::string> names = {"out"};
    for (const char* entry : cd_flist) names.push_back(entry_path(entry));
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        want += name == "out" ? "delete_dir('C:\\VANTAPOL\\out')...\r\ndir('C:\\VANTAPOL\\out')...\r\n"
                              : "file('C:\\VANTAPOL\\" + name + "')...\r\n";
    want += "dir('C:\\VANTAPOL')...\r\ncd_flist has sizeof 12\r\n";
    EXPECT_EQ(read_bytes(t.on_c("log.h")), want);
    EXPECT_NE(read_bytes(t.on_c("VANTAPOL/vantapol.cfg")).find("DEST_PATH = C:\\VANTAPOL"), std::string::npos);
    EXPECT_FALSE(host_file_exists(t.on_c("VANTAPOL/log.h")));
    EXPECT_TRUE(tree_of(cd) == disc_before);
}

TEST(Installation, DestinationAtTheDriveRootIsRefusedBeforeAnythingIsDeleted) {
    InstallRun t("inst-root");
    write_bytes(t.on_c("PRECIOUS.TXT"), "mine");
    std::string script = std::string(kChooseSvga) + click_at(176, 225, 200);
    // Eleven backspaces empty the field, one for each character of the default C:\VANTA.CD.
    for (int i = 0; i < 11; ++i) script += "key 8\n";
    script += "type C:\\VANTA\\..\\..\nkey 13\nwait 1000\n" + std::string(kInstall) + "wait 300\nshot refused\n";
    script += click_at(320, 240) + kCancel;
    RunResult r = t.install(script, {"--drive=D:" + t.small_cd()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(message_shown(t.shot("refused"), "The destination path could not be created, please re-select."));
    // Deleting the destination here would have emptied the whole drive, so the file must survive
    // with its content.
    EXPECT_EQ(read_bytes(t.on_c("PRECIOUS.TXT")), "mine");
}

// A floppy image of its own: the first entries of disc 1, then a packed file of the given bytes.
std::string small_floppy(const InstallRun& t, const std::string& packed) {
    const std::string disc = t.root + "/FLOPPY1/vantapol";
    make_folders(disc + "/cyo");
    write_bytes(disc + "/disc_1.ids", "1");
    // Each file holds its own name, so a test can tell from the content that the right file was
    // copied.
    for (const char* name : {"go.bat", "go2.bat", "read.me", "vxrun.exe"}) write_bytes(disc + "/" + name, name);
    write_bytes(disc + "/cyo/cyob02v.~tm", packed);
    // The drive is mapped to the folder above vantapol, which is where the installer looks for it.
    return t.root + "/FLOPPY1";
}

// A destination that is the source folder, lies in it or holds it is refused before the delete
// question, and the source stays as it was: on DOS it was a read-only disc.
struct SourceCase {
    const char* name;
    bool floppy;
    const char* source;  // where the source drive is mapped, under the run's root ("C/..." lies on C:)
    const char* letter;  // the CD drive typed into the letter box; empty for the media's default
    const char* path;
    const char* refusal;
};

class DestinationOnTheSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(DestinationOnTheSource, IsRefusedAndTheSourceIsNotTouched) {
    const SourceCase& p = GetParam();
    InstallRun t("inst-source");
    const std::string source = t.root + "/" + p.source;
    make_folders(source + "/VANTAPOL/bitmaps");
    for (const char* name : {"go.bat", "read.me", "disc_1.ids", "vantapol.exe"})
        write_bytes(source + "/VANTAPOL/" + name, name);
    write_bytes(source + "/VANTAPOL/bitmaps/insttitl.gif", read_bytes(cd_image() + "/VANTAPOL/bitmaps/insttitl.gif"));
    const auto before = tree_of(source);
    std::vector<std::string> args;
    const std::string drive = p.floppy ? "A" : *p.letter ? p.letter : "D";
    args.push_back("--drive=" + drive + ":" + source);
    if (p.floppy) args.push_back("-f");
    if (drive != "D") args.push_back("--drive=D:" + t.small_cd());
    std::string script = std::string(kChooseSvga);
    if (*p.letter) script += click_at(276, 184, 200) + "type " + p.letter + "\nwait 300\n";
    script += type_path(p.path) + kInstall + "wait 300\nshot refused\n" + click_at(320, 240) + kCancel;
    RunResult r = t.install(script, args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(message_shown(t.shot("refused"), p.refusal));
    EXPECT_TRUE(tree_of(source) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Source, DestinationOnTheSource,
    ::testing::Values(
        // A CD has no free space at all, so the space check refuses the disc first.
        SourceCase{"cd_folder", false, "CD", "", "D:\\VANTAPOL",
                   "There is not enough free space on the selected installation drive.  Vantapolis requires 3Mb"},
        SourceCase{"cd_image_on_a_writable_drive", false, "CD", "E", "E:\\VANTAPOL",
                   "The destination path could not be created, please re-select."},
        SourceCase{"floppy_folder", true, "FLOPPY", "", "A:\\VANTAPOL",
                   "The destination path could not be created, please re-select."},
        SourceCase{"inside_the_floppy_folder", true, "FLOPPY", "", "A:\\vantapol\\bitmaps",
                   "The destination path could not be created, please re-select."},
        SourceCase{"folder_holding_the_source", true, "C/FLOP", "", "C:\\FLOP",
                   "The destination path could not be created, please re-select."}),
    [](const ::testing::TestParamInfo<SourceCase>& i) { return std::string(i.param.name); });

// Four bytes, lowest first, as in the packed file's size field: 100 gives 64 00 00 00 and -5 gives
// FB FF FF FF. The cast to unsigned makes the shift of a negative value well defined.
std::string le32(long v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char((unsigned long)v >> (8 * i));
    return s;
}

struct PackedCase {
    const char* name;
    // The whole packed file: size field, code size byte, then the codes. Literals with zero bytes
    // need their length given, or they would end at the first zero.
    std::string bytes;
};

class DamagedPacked : public ::testing::TestWithParam<PackedCase> {};

// Whatever the damage, the run must end the same way: a failure message, the options screen again,
// and no output from the bad entry.
TEST_P(DamagedPacked, FailsItsEntryAndWritesNoSettings) {
    InstallRun t("inst-packed");
    const std::string floppy = small_floppy(t, GetParam().bytes);
    std::string script = std::string(kChooseVga) + kInstall + "wait 3000\nshot failed\n" + click_at(320, 240);
    script += "wait 300\nshot options_again\n" + std::string(kCancel);
    RunResult r = t.install(script, {"-f", "--drive=A:" + floppy, "--drive=D:" + t.small_cd()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("failed"), "Failure during file installation!", 320 - 4 * 33, 320));
    EXPECT_TRUE(text_at(t.shot("options_again"), "Floppy Drive Letter:", 24, 164));
    // An entry copied before the damaged one stays on the drive, so a failure doesn't undo earlier
    // work.
    EXPECT_EQ(read_bytes(t.on_c("VANTA.3D/vxrun.exe")), "vxrun.exe");
    // The name is the unpacked one, so not even a partly written file may be left.
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.3D/cyo/cyob02v.btm")));
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.3D/vantapol.cfg")));
}

// Codes of nine bits after the code size byte 8: "\x00\xFF\x03" is a clear, then 511, far beyond the table.
INSTANTIATE_TEST_SUITE_P(
    Packed, DamagedPacked,
    ::testing::Values(PackedCase{"size_0", le32(0) + std::string("\x08\x02\x00\x03\x00", 5)},
                      PackedCase{"negative", le32(-5) + std::string("\x08\x02\x00\x03\x00", 5)},
                      PackedCase{"beyond_the_data", le32(0x7FFFFFFF) + std::string("\x08\x02\x00\x03\x00", 5)},
                      PackedCase{"bad_code", le32(100) + std::string("\x08\x03\x00\xFF\x03\x00", 6)},
                      PackedCase{"cut_short", le32(100) + std::string("\x08\x02\x00", 3)},
                      PackedCase{"header_only", le32(10)}),
    [](const ::testing::TestParamInfo<PackedCase>& i) { return std::string(i.param.name); });

// Every way out of a started installation leaves the options screen exactly as it was first drawn,
// title picture and all, whatever drive and folder the copying left current.
struct FailureCase {
    const char* name;
    bool floppy;
    const char* choices;  // clicks on the options screen before Install
    const char* after;    // what ends the run: a click on the failure, or nothing for Esc
    bool damaged;         // a floppy whose packed entry fails
};

class FailedInstallation : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedInstallation, ReturnsToTheSameOptionsScreen) {
    const FailureCase& p = GetParam();
    InstallRun t("inst-failed");
    std::vector<std::string> args = {"--drive=D:" + t.small_cd()};
    if (p.floppy) {
        args.push_back("-f");
        // le32(0) alone is a size field of zero with no codes after it, enough to make the entry
        // fail.
        args.push_back("--drive=A:" + (p.damaged ? small_floppy(t, le32(0)) : floppy_image(1)));
    }
    // The first picture is taken before the choices are clicked, so a drive picked by the case
    // must also be back at its default in the second one.
    std::string script = std::string(kChooseSvga) + "wait 200\nshot before\n" + p.choices;
    // The pointer is parked in the corner before the second picture, because all pixels are
    // compared and a pointer elsewhere would count as a difference.
    script += std::string(kInstall) + p.after + "wait 2000\nmove 639 479\nwait 200\nshot again\n" + kCancel;
    RunResult r = t.install(script, args);
    EXPECT_EQ(r.status, 1) << r.err;
    Screenshot before = t.shot("before"), again = t.shot("again");
    // An assertion that stops the test, since the loops below read 640 by 480 pixels from both
    // pictures.
    ASSERT_TRUE(before.ok() && again.ok());
    int differing_rows = 0, first = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(before.at(x, y) == again.at(x, y))) {
                if (first < 0) first = y;
                ++differing_rows;
                // One differing pixel settles a row, so the count is of rows and not of pixels.
                break;
            }
    EXPECT_EQ(differing_rows, 0) << "from row " << first;
    EXPECT_FALSE(host_file_exists(t.on_c(std::string(p.floppy ? "VANTA.3D" : "VANTA.CD") + "/vantapol.cfg")));
}

// F: is mapped to nothing, so the first copy fails; the Esc waits in the buffer for the first entry.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedInstallation,
    ::testing::Values(FailureCase{"copy_from_unmapped_drive", false, "click 190 184\nwait 300\nmove 639 479\nwait 200\n",
                                  "wait 2000\nclick 320 240\n", false},
                      FailureCase{"damaged_packed_entry", true, "", "wait 3000\nclick 320 240\n", true},
                      FailureCase{"esc_between_entries", true, "key 27\n", "", false}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// Started from the first floppy, which alone holds the title picture: a failure on disc 2
// brings back the options screen as it was, picture and all.
TEST(Installation, FailureOnALaterFloppyBringsBackTheWholeOptionsScreen) {
    InstallRun t("inst-disc2");
    const std::string disc2 = t.root + "/DISC2/vantapol";
    make_folders(disc2);
    write_bytes(disc2 + "/disc_2.ids", "2");
    write_bytes(disc2 + "/vantapol.~xe", le32(0));  // "2U_vantapol.exe", the disc's first entry, fails
    std::string script = std::string(kChooseSvga) + "wait 200\nshot before\n" + kInstall;
    script += "wait 240000\nmount A " + t.root + "/DISC2\nclick 320 240\nwait 3000\nshot failed\nclick 320 240\n";
    script += "wait 2000\nmove 639 479\nwait 200\nshot again\n" + std::string(kCancel);
    RunResult r = t.install(script, {"-f", "--drive=A:" + floppy_image(1), "--start=A:\\VANTAPOL"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("failed"), "Failure during file installation!", 320 - 4 * 33, 320));
    Screenshot before = t.shot("before"), again = t.shot("again");
    ASSERT_TRUE(before.ok() && again.ok());
    int first = -1;
    for (int y = 0; y < 480 && first < 0; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(before.at(x, y) == again.at(x, y))) {
                first = y;
                break;
            }
    EXPECT_EQ(first, -1) << "the screens differ from row " << first;
}

// Damaged plain files on a medium with a checksum list fail their entry (packed ones fail on
// their codes); without the list the medium installs as before.
struct DamageCase {
    const char* name;
    int disc;           // 0: the CD
    const char* file;   // below the medium's VANTAPOL folder
    const char* damage;
    const char* installed;  // where the entry would have put it
    bool with_list;
};

class DamagedSource : public ::testing::TestWithParam<DamageCase> {};

void damage(const std::string& host, const std::string& how) {
    std::string bytes = read_bytes(host);
    ASSERT_GT(bytes.size(), 8u) << host;
    if (how == "truncated") bytes.resize(bytes.size() / 2);
    else if (how == "zeroed") bytes.assign(bytes.size(), '\0');
    else bytes[bytes.size() / 2] ^= 0x10;  // one bit flipped
    write_bytes(host, bytes);
}

TEST_P(DamagedSource, FailsItsEntryWhenTheListSaysOtherwise) {
    const DamageCase& p = GetParam();
    InstallRun t("inst-damage");
    std::vector<std::string> media;
    for (int disc = p.disc ? 1 : 0; disc <= (p.disc ? 2 : 0); ++disc) {
        const std::string copy = t.root + "/MEDIUM" + std::to_string(disc);
        std::filesystem::copy(disc ? floppy_image(disc) : cd_image(), copy, std::filesystem::copy_options::recursive);
        media.push_back(copy);
    }
    const std::string folder = media[p.disc ? p.disc - 1 : 0] + (p.disc ? "/vantapol/" : "/VANTAPOL/");
    damage(folder + p.file, p.damage);
    if (!p.with_list) {
        ASSERT_EQ(std::remove((folder + "files.crc").c_str()), 0);
    }
    std::string script = std::string(kChooseVga) + kInstall + "wait 240000\nshot first\n";
    std::vector<std::string> args = {"--drive=D:" + (p.disc ? t.small_cd() : media[0])};
    if (p.disc) {
        args.insert(args.end(), {"-f", "--drive=A:" + media[0]});
        script += "mount A " + media[1] + "\nclick 320 240\nwait 240000\nshot second\n";
    }
    RunResult r = t.install(script + click_at(320, 240) + kCancel, args);
    EXPECT_EQ(r.status, p.with_list ? 1 : 3) << r.err;  // without the list it goes on to disc 3's prompt
    const Screenshot s = t.shot(p.disc == 2 ? "second" : "first");
    const std::string home = t.on_c(p.disc ? "VANTA.3D/" : "VANTA.CD/");
    EXPECT_FALSE(host_file_exists(home + "vantapol.cfg"));
    if (p.with_list) {
        EXPECT_TRUE(text_at(s, "Failure during file installation!", 320 - 4 * 33, 320));
        EXPECT_FALSE(host_file_exists(home + p.installed));
    } else {
        // Installed as it came: the installation went on to the next disc.
        EXPECT_TRUE(text_at(s, "Please insert disc #2 and click mouse", 320 - 4 * 37, 320));
        EXPECT_EQ(read_bytes(home + p.installed), read_bytes(folder + p.file));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSource,
    ::testing::Values(DamageCase{"animation_truncated", 1, "anims/strmil.~ni", "truncated", "anims/strmil.~ni", true},
                      DamageCase{"animation_zeroed", 1, "anims/strmil.~ni", "zeroed", "anims/strmil.~ni", true},
                      DamageCase{"palette_bit_flipped", 2, "ograms16/country.pal", "flipped", "ograms16/country.pal", true},
                      DamageCase{"picture_bit_flipped", 2, "ograms/pretty.gif", "flipped", "ograms16/pretty.gif", true},
                      DamageCase{"picture_zeroed", 2, "ograms/pretty.gif", "zeroed", "ograms16/pretty.gif", true},
                      DamageCase{"cd_file_bit_flipped", 0, "read.me", "flipped", "read.me", true},
                      DamageCase{"no_list_installs_as_before", 1, "anims/strmil.~ni", "truncated", "anims/strmil.~ni",
                                 false}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

TEST(Installation, EscBetweenFloppyEntriesStopsWithoutSettings) {
    InstallRun t("inst-esc");
    // The key waits in the buffer and is seen between the first two entries.
    std::string script = std::string(kChooseSvga) + "click 400 460\nkey 27\nwait 3000\nmove 639 479\nwait 100\nshot options_again\n" + kCancel;
    RunResult r = t.install(script, {"-f", "--drive=A:" + floppy_image(1)});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("options_again"), "Floppy Drive Letter:", 24, 164));
    // With the folders present and go2.bat absent, the stop fell after the folders were made and
    // before that entry was copied.
    EXPECT_TRUE(host_file_exists(t.on_c("VANTA.3D/anims")));  // the folders were made
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.3D/go2.bat")));
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.3D/vantapol.cfg")));
}

}  // namespace
