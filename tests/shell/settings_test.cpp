// Settings and "vantapol.cfg": the reader's edge cases, its limits, and the safe writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "platform/dos.h"
#include "core/settings.h"
#include "shell_fixture.h"

namespace {

// Drives load_settings and save_settings through real files in a temporary C: folder, then tests
// the two helpers beneath them, read_text_line and split_setting, on their own. Most tests write
// raw bytes, load them into the global g_settings and look at its fields; the writer's tests save
// and compare the file byte for byte. Loading starts from the defaults, so a field the file
// doesn't name never keeps a value from an earlier load. start_dos must have mapped the folder
// before any of this works.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = temp_folder("cfg");
        start_dos(c_);
    }
    std::string cfg_path() const { return c_ + "/VANTINST/vantapol.cfg"; }
    // The ASSERT returns from this helper alone; the calling test goes on after a failed load.
    void load(const std::string& bytes) {
        write_bytes(cfg_path(), bytes);
        ASSERT_EQ(load_settings(), 1);
    }
    std::string c_;
};

// The member pointer lets one table check different int fields of Settings.
struct IntCase {
    const char* file;
    int Settings::*field;
    int expected;
};

// Expected values are those in memory, which can differ from the text. LPT is stored one lower, so
// 1 gives 0 and 0 gives -1, but a number clamped to INT_MIN stays there, since subtracting one
// more would overflow. Keys and words must match in case. An unknown printer name changes nothing:
// EPSON alone leaves the default 0, and after STYLUS it leaves 2. A number with no digits gives 0,
// while an unknown key leaves the default, such as 180 for the volume.
const IntCase kIntCases[] = {
    {"VOLUME=200\r\n", &Settings::volume, 200},
    {"VOLUME  =  200\r\n", &Settings::volume, 200},
    {"VOLUME = 2 00\r\n", &Settings::volume, 2},
    {"  \r\n\r\n   VOLUME = 17\r\n", &Settings::volume, 17},
    {"VOLUME = 1\r\nVOLUME = 2\r\n", &Settings::volume, 2},  // the last one wins
    {"VOLUME = abc\r\n", &Settings::volume, 0},
    {"VOLUME = -12x\r\n", &Settings::volume, -12},
    {"VOLUME = +5\r\n", &Settings::volume, 5},
    {"VOLUME =\r\n", &Settings::volume, 0},
    {"VOLUME = 99999999999999999999\r\n", &Settings::volume, INT_MAX},
    {"VOLUME = -99999999999999999999\r\n", &Settings::volume, INT_MIN},
    {"VOLUME\t=\t200\r\n", &Settings::volume, 0},  // a tab ends the line
    {"volume = 200\r\n", &Settings::volume, 180},  // keys are case-sensitive
    {"svga = YES\r\n", &Settings::svga, 0},
    {"SVGA = yes\r\n", &Settings::svga, 0},
    {"SVGA = YES\r\n", &Settings::svga, 1},
    {"PRINTER = EPSON\r\n", &Settings::printer, 0},
    {"PRINTER = STYLUS\r\nPRINTER = EPSON\r\n", &Settings::printer, 2},
    {"PRINTER = PAINTJET\r\n", &Settings::printer, 4},
    {"PRINTER = postscript\r\n", &Settings::printer, 0},
    {"LPT = 1\r\n", &Settings::lpt, 0},
    {"LPT = 0\r\n", &Settings::lpt, -1},
    {"LPT = -99999999999\r\n", &Settings::lpt, INT_MIN},
    {"FEED = AUTO\r\n", &Settings::feed_auto, 1},
    {"FEED = MANUAL\r\n", &Settings::feed_auto, 0},
    {"COLOUR = YES\r\n", &Settings::colour, 1},
    {"MEDIA = 0\r\n", &Settings::media, 0},
    {"SOURCE_DRIVE = E:\r\n", &Settings::source_drive, 'E'},
    {"SOURCE_DRIVE =\r\n", &Settings::source_drive, 'D'},  // no NUL letter
    {"SOUND_SYSTEM = 1\r\nSOUND_QUALITY = 0\r\n", &Settings::sound_quality, 0},
    {"PAGES = 3\nDPI = 1\nPAPER = 2\n", &Settings::paper, 2},  // bare LF lines as well
    {"END = NULL\r\nVOLUME = 9\r\n", &Settings::volume, 180},  // nothing after END
    {"VOLUME = 7\r\nDPI = 3", &Settings::dpi, 3},            // no last line, no line end
    {"VOLUME = 5\r\n\x1aVOLUME = 9\r\n", &Settings::volume, 5},  // Ctrl-Z ends the file
    {"=\r\n= 5\r\nVOLUME = 6\r\n", &Settings::volume, 6},
};

TEST_F(SettingsFile, EachLineGivesItsField) {
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.file);
        load(c.file);
        EXPECT_EQ(g_settings.*c.field, c.expected);
    }
}

TEST_F(SettingsFile, MissingLastLineStillLoadsEverySettingItNames) {
    // There is no END line here; reaching the end of the file counts as a successful load.
    load("SOUND_SYSTEM = 1\r\nVOLUME = 99\r\nSVGA = YES\r\nDEST_PATH = C:\\OTHER\r\n");
    EXPECT_EQ(g_settings.sound_system, 1);
    EXPECT_EQ(g_settings.volume, 99);
    EXPECT_EQ(g_settings.svga, 1);
    EXPECT_STREQ(g_settings.dest_path, "C:\\OTHER");
    EXPECT_STREQ(g_settings.windows_path, "C:\\WINDOWS");  // unnamed: default
    EXPECT_EQ(g_settings.sound_quality, 3);
}

TEST_F(SettingsFile, PathValues) {
    load("DEST_PATH = C:\\MY DIR\r\nWINDOWS_PATH = D:\\W\xe9N\r\n");
    EXPECT_STREQ(g_settings.dest_path, "C:\\MY");  // cut at the first blank
    EXPECT_STREQ(g_settings.windows_path, "D:\\W\xe9N");  // codes above 127 are text
}

TEST_F(SettingsFile, MissingFileGivesDefaults) {
    // A value that differs from the default, so that 180 below proves a reset even though the load
    // returns 0.
    g_settings.volume = 1;
    EXPECT_EQ(load_settings(), 0);
    EXPECT_EQ(g_settings.volume, 180);
    EXPECT_EQ(g_settings.source_drive, 'D');
    EXPECT_EQ(g_settings.media, 1);
}

TEST_F(SettingsFile, LongLinesKeysAndValuesAreCut) {
    const std::string long_path = "C:\\" + std::string(100, 'P');
    // The rest of a line over 127 characters is dropped, not read as a setting of its own.
    const std::string line = "DEST_PATH = " + long_path + std::string(20, 'Q') + "SVGA=YES\r\n";
    // The 70-character key is no known setting and is passed over; the two lines after it must
    // still be read.
    load(line + std::string(70, 'K') + " = 5\r\nWINDOWS_PATH = " + long_path + "\r\nVOLUME = 3\r\n");
    EXPECT_EQ(g_settings.svga, 0);
    // The path has 103 characters, and the field keeps 63 and a terminating null.
    EXPECT_EQ(std::string(g_settings.dest_path), long_path.substr(0, 63));
    EXPECT_EQ(std::string(g_settings.windows_path), long_path.substr(0, 63));
    EXPECT_EQ(g_settings.volume, 3);
}

// The files of a folder, its folders left out.
std::vector<std::string> files_in(const std::string& folder) {
    // Used to show that a save leaves no temporary file beside the settings. Folders are skipped
    // because they are no leftovers of a save.
    std::vector<std::string> files;
    struct stat st;
    for (const std::string& name : list_folder(folder))
        if (stat((folder + "/" + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) files.push_back(name);
    return files;
}

TEST_F(SettingsFile, DefaultsAreWrittenAsSixteenCrLfLines) {
    settings_defaults();
    ASSERT_EQ(save_settings(), 1);
    EXPECT_EQ(read_bytes(cfg_path()), kDefaultConfig);
    EXPECT_EQ(files_in(c_ + "/VANTINST"), std::vector<std::string>{"vantapol.cfg"});
}

TEST_F(SettingsFile, WrittenFileReadsBack) {
    // Names ten of the settings, yet the save writes the full set in its fixed order. Values are
    // normalised on the way: "E:" comes back as E, and LPT = 0, held as -1, is written as 0 again.
    load("SOUND_SYSTEM = 1\r\nVOLUME = 7\r\nMEDIA = 0\r\nSOURCE_DRIVE = E:\r\nDEST_PATH = C:\\X\r\n"
         "PRINTER = POSTSCRIPT\r\nCOLOUR = YES\r\nFEED = AUTO\r\nLPT = 0\r\nSVGA = YES\r\n");
    ASSERT_EQ(save_settings(), 1);
    EXPECT_EQ(read_bytes(cfg_path()),
              "SOUND_SYSTEM = 1\r\nSOUND_QUALITY = 3\r\nVOLUME = 7\r\nMEDIA = 0\r\nSOURCE_DRIVE = E\r\n"
              "DEST_PATH = C:\\X\r\nWINDOWS_PATH = C:\\WINDOWS\r\nPRINTER = POSTSCRIPT\r\nDPI = 2\r\n"
              "PAGES = 1\r\nCOLOUR = YES\r\nFEED = AUTO\r\nLPT = 0\r\nPAPER = 0\r\nSVGA = YES\r\nEND = NULL\r\n");
    const Settings before = g_settings;
    ASSERT_EQ(load_settings(), 1);
    // Compares the whole struct, including bytes behind the end of each path, so a load must leave
    // the same bytes there every time and not merely equal strings.
    EXPECT_EQ(memcmp(&before, &g_settings, sizeof before), 0);
}

TEST_F(SettingsFile, UnknownPrinterIsNotWrittenAndReadsBackAsDotMatrix) {
    settings_defaults();
    // No printer has this number, so there is no name to write. The line is left out, DPI follows
    // WINDOWS_PATH directly, and the next load falls back on the default printer.
    g_settings.printer = 7;
    ASSERT_EQ(save_settings(), 1);
    const std::string bytes = read_bytes(cfg_path());
    EXPECT_EQ(bytes.find("PRINTER"), std::string::npos);
    EXPECT_NE(bytes.find("WINDOWS_PATH = C:\\WINDOWS\r\nDPI = 2\r\n"), std::string::npos);
    ASSERT_EQ(load_settings(), 1);
    EXPECT_EQ(g_settings.printer, PRINTER_DOTMATRIX);
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    // A full disk, at the first byte and half way: the old file stays and nothing is left beside it.
    for (long long free_bytes : {0LL, 100LL}) {
        write_bytes(cfg_path(), "VOLUME = 5\r\n");
        // Drive 3 is C:. The default file is longer than 100 bytes, so the second limit lets a
        // save begin but not finish.
        dos_set_disk_limit(3, free_bytes);
        settings_defaults();
        EXPECT_EQ(save_settings(), 0) << free_bytes;
        // The limit belongs to the drive and outlasts the save, so it is lifted again before the
        // next round.
        dos_set_disk_limit(3, -1);
        EXPECT_EQ(read_bytes(cfg_path()), "VOLUME = 5\r\n") << free_bytes;
        EXPECT_EQ(files_in(c_ + "/VANTINST"), std::vector<std::string>{"vantapol.cfg"}) << free_bytes;
    }
}

TEST_F(SettingsFile, AFifoIsASettingsFileThatCannotBeOpened) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that opened
    // it plainly would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(cfg_path().c_str(), 0666), 0);
    g_settings.volume = 3;
    EXPECT_EQ(load_settings(), 0);  // not waited on: the defaults hold
    EXPECT_EQ(g_settings.volume, 180);
    EXPECT_EQ(save_settings(), 0);  // nor saved over
}

TEST_F(SettingsFile, SaveReplacesAnOldFile) {
    // Longer than the new file, so any tail of the old contents would show in the comparison.
    write_bytes(cfg_path(), std::string(5000, 'x'));
    settings_defaults();
    ASSERT_EQ(save_settings(), 1);
    EXPECT_EQ(read_bytes(cfg_path()), kDefaultConfig);
}

// The line reader on its own, with buffers of every size up to the line.
TEST_F(SettingsFile, LineReaderNeverWritesPastItsBuffer) {
    write_bytes(c_ + "/VANTINST/lines.txt", std::string(300, 'a') + "\r\n\x01\x02 second line\tthird\r\n");
    for (size_t size = 1; size <= 8; ++size) {
        DosFile* f = dos_open("lines.txt", "r");
        ASSERT_NE(f, nullptr);
        // One byte more than the reader is told about. The '#' at buffer[size] must survive, which
        // shows that the terminating null is counted within size.
        std::vector<char> buffer(size + 1, '#');
        read_text_line(buffer.data(), size, f);
        EXPECT_EQ(std::string(buffer.data()), std::string(size - 1, 'a'));
        EXPECT_EQ(buffer[size], '#');
        // The first read kept at most 7 of the 300 characters but must have consumed the whole
        // line, or this one would return more of the a's. Control codes and blanks before the text
        // are skipped; with size 5 the result is "seco".
        read_text_line(buffer.data(), size, f);
        EXPECT_EQ(std::string(buffer.data()), std::string("second line").substr(0, size - 1));
        dos_close(f);
    }
    DosFile* f = dos_open("lines.txt", "r");
    char line[SETTINGS_LINE_MAX + 1];
    read_text_line(line, sizeof line, f);
    EXPECT_EQ(strlen(line), 127u);
    read_text_line(line, sizeof line, f);
    EXPECT_STREQ(line, "second line");
    // The tab ended the previous line, so "third" comes back as a line of its own.
    read_text_line(line, sizeof line, f);
    EXPECT_STREQ(line, "third");
    read_text_line(line, sizeof line, f);
    EXPECT_STREQ(line, "");  // the end of the file
    read_text_line(line, sizeof line, f);
    EXPECT_STREQ(line, "");
    dos_close(f);
}

TEST(SplitSetting, KeysAndValues) {
    // Blanks and equals signs between key and value count as one separator, however many there
    // are. Once the value has begun, an equals sign belongs to it, as in "B=C", and a blank ends
    // it.
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"VOLUME = 200", "VOLUME", "200"},
        {"  VOLUME==  =200 x", "VOLUME", "200"},
        {"VOLUME", "VOLUME", ""},
        {"VOLUME =", "VOLUME", ""},
        {"= 5", "", "5"},
        {"", "", ""},
        {"A=B=C", "A", "B=C"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that an empty key or value is seen to be written, not just left
        // alone.
        char key[64] = "old", value[64] = "old";
        split_setting(c.line, key, sizeof key, value, sizeof value);
        EXPECT_STREQ(key, c.key) << c.line;
        EXPECT_STREQ(value, c.value) << c.line;
    }
}

TEST(SplitSetting, CutsAtTheBuffers) {
    const std::string line = std::string(100, 'K') + " = " + std::string(100, 'V');
    // Room for 7 and 4 characters plus the null. The 93 surplus K's must be skipped, not taken for
    // the start of the value.
    char key[8], value[5];
    split_setting(line.c_str(), key, sizeof key, value, sizeof value);
    EXPECT_STREQ(key, "KKKKKKK");
    EXPECT_STREQ(value, "VVVV");
}

}  // namespace
