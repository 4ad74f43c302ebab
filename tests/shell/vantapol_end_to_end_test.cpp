// The real vantapol, headless: loader, main menu, music strip, exit question, settings and log files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/songs/song_builder.h"
#include "platform/font8x8.h"
#include "shell_fixture.h"
#include "support/wav_reader.h"

namespace {

// Each picture has its own fill, so a single pixel tells which screen is up.
const Rgb kLoader = {255, 0, 0}, kMenu = {0, 255, 0}, kExit = {0, 0, 255};
const Rgb kLightGrey = {162, 162, 162}, kWhite = {255, 255, 255};  // 160 and 255 as the display shows them

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

::testing::AssertionResult has_colour(const Shot& shot, int x, int y, Rgb want) {
    // The size is checked before at(), so a screenshot that is absent or of another size ends as a
    // plain failure and not as a pixel read outside the picture.
    if (shot.width != 640 || shot.height != 480) return ::testing::AssertionFailure() << "no 640x480 screenshot";
    Rgb got = shot.at(x, y);
    if (same(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << ", not " << want.r << "," << want.g << "," << want.b;
}

// The message box's text, glyph by glyph: white on the box's light grey.
::testing::AssertionResult shows_box_text(const Shot& shot, const std::string& text) {
    if (shot.width != 640) return ::testing::AssertionFailure() << "no screenshot";
    for (size_t i = 0; i < text.size(); ++i) {
        // The box holds 51 characters to a row, in cells 8 wide and 10 high. Character 50 starts
        // at (516,220), and character 51 wraps to (116,230).
        const int x0 = 116 + 8 * int(i % 51), y0 = 220 + 10 * int(i / 51);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // The highest bit of a font row is its leftmost pixel. Clear bits are compared too
                // and must be light grey, so leftovers of another text fail as well. The cast
                // keeps characters above 127 from becoming a negative index.
                const bool set = kFont8x8[(unsigned char)text[i]][row] & (0x80 >> col);
                if (!same(shot.at(x0 + col, y0 + row), set ? kWhite : kLightGrey))
                    return ::testing::AssertionFailure() << "character " << i << " of '" << text << "' differs";
            }
    }
    return ::testing::AssertionSuccess();
}

// The scripts are joined end to end, so each one finishes with a newline. This one ends with a
// pause that gives the main menu time to come up.
const char kLeaveLoader[] = "wait 100\nclick 320 240\nwait 500\n";
// Starts from the main menu: the first click opens the exit question, the second answers Yes. A
// run that is in step up to here ends with status 0.
const char kLeave[] = "click 320 440\nwait 1000\nclick 550 460\n";

// SetUp lays out a C: drive, a title disc and a folder for screenshots. run() starts the program
// on them, and shot() and config() read what it left behind. Runs within one test share these
// folders, so settings, songs and pictures carry over from one run to the next.
class Vantapol : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_folder("e2e");
        c_ = root_ + "/C";
        disc_ = root_ + "/DISC";
        shots_ = root_ + "/shots";
        make_folders(c_ + "/VANTINST");
        make_folders(shots_);
        // Three pictures are all the disc gets, and no settings file is written. Tests that need a
        // song, a gallery folder or settings add them before run().
        write_pictures(disc_ + "/vantapol/bitmap16", kMenu);
    }
    // Only the menu's colour can be chosen, so that a test can tell by it which folder the
    // pictures were read from.
    static void write_pictures(const std::string& folder, Rgb menu) {
        write_test_gif(folder + "/LOADER.GIF", kLoader);
        write_test_gif(folder + "/mainmenu.gif", menu);
        write_test_gif(folder + "/exit.gif", kExit);
    }
    RunResult run(const std::string& script, std::vector<std::string> title_args = {},
                  std::vector<std::string> host_args = {}) {
        std::vector<std::string> args = {"--drive=C:" + c_, "--drive=D:" + disc_, "--start=C:\\VANTINST",
                                          "--shots=" + shots_};
        // Host options must come before the title's own arguments, which is the order
        // run_vantapol_binary takes them in.
        args.insert(args.end(), host_args.begin(), host_args.end());
        args.insert(args.end(), title_args.begin(), title_args.end());
        RunResult r = run_vantapol_binary(args, script, root_);
        return r;
    }
    Shot shot(const char* name) const {
        Shot s;
        // A function that returns a value cannot use ASSERT_TRUE, so the test goes on after a
        // failed read; has_colour and shows_box_text look at the size before they read pixels.
        EXPECT_TRUE(read_shot(shots_ + "/" + name + ".png", &s)) << name;
        return s;
    }
    std::string config() const { return read_bytes(c_ + "/VANTINST/vantapol.cfg"); }
    void write_config(const std::string& text) { write_bytes(c_ + "/VANTINST/vantapol.cfg", text); }
    std::string root_, c_, disc_, shots_;
};

TEST_F(Vantapol, NoArgumentsNoConfigurationLoaderMenuExitYes) {
    RunResult r = run(std::string("wait 100\nshot loader\nclick 320 240\nwait 1000\nshot menu\n") +
                      "click 320 440\nwait 1000\nshot exit\nclick 550 460\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    Shot loader = shot("loader");
    EXPECT_TRUE(has_colour(loader, 320, 240, kLoader));
    EXPECT_TRUE(has_colour(loader, 0, 0, kLoader));  // no pointer on the loader
    Shot menu = shot("menu");
    EXPECT_TRUE(has_colour(menu, 320, 50, kMenu));
    EXPECT_TRUE(has_colour(menu, 24, 140, kWhite));  // the tiles' raised bevels
    // This point lies inside the first tile: within the bevels, the menu's picture shows through.
    EXPECT_TRUE(has_colour(menu, 100, 200, kMenu));
    Shot exit = shot("exit");
    EXPECT_TRUE(has_colour(exit, 320, 200, kExit));
    EXPECT_TRUE(has_colour(exit, 5, 470, kLightGrey));
    // No settings file existed at the start, so leaving through Yes is what created this one, with
    // the default lines.
    EXPECT_EQ(config(), kDefaultConfig);
    EXPECT_FALSE(host_file_exists(c_ + "/VANTINST/log.h"));
}

// A FIFO where a file is expected is a file that cannot be opened: never waited on.
TEST_F(Vantapol, AFifoInPlaceOfAFileIsNeverWaitedOn) {
    struct Case {
        const char* what;
        std::string fifo;
    } cases[] = {
        {"settings", c_ + "/VANTINST/vantapol.cfg"},
        {"gallery index", disc_ + "/vantapol/ograms/gramindx.txt"},
        {"menu picture", disc_ + "/vantapol/bitmap16/mainmenu.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_folders(disc_ + "/vantapol/ograms");
        // mkfifo fails when the name is taken, as it is for the menu picture. For a name that does
        // not exist yet, the failed unlink does no harm.
        unlink(c.fifo.c_str());
        // Opening a FIFO for reading normally blocks until some process opens it for writing. None
        // does here, so a plain open in the title would hang.
        ASSERT_EQ(mkfifo(c.fifo.c_str(), 0666), 0);
        // A hang ends at the timeout with status 124 instead of holding the suite.
        write_bytes(root_ + "/script.txt", std::string(kLeaveLoader) + "shot menu\n" + kLeave);
        // run() has no room for a command in front of the binary, so the timeout, the script file
        // and the drives are spelled out here.
        RunResult r = run_program({"/usr/bin/timeout", "60", VTP_BIN_vantapol, "--headless", "--script=" + root_ + "/script.txt",
                                   "--drive=C:" + c_, "--drive=D:" + disc_, "--start=C:\\VANTINST", "--shots=" + shots_},
                                  root_);
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st;
        EXPECT_EQ(stat(c.fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));  // nothing saved over it
        unlink(c.fifo.c_str());
        // The menu picture's case has removed mainmenu.gif, so the set is written again and a case
        // added after it finds a full disc.
        write_pictures(disc_ + "/vantapol/bitmap16", kMenu);
    }
}

TEST_F(Vantapol, MusicStripOpensItsBoxUpToItsLastRow) {
    // Row 100 is the strip's last and row 101 lies just below it. The click at (320,300) between
    // them closes the box, so that the last screenshot can show whether the second strip click
    // opened it again.
    RunResult r = run(std::string(kLeaveLoader) + "shot menu\nclick 639 100\nwait 300\nshot box\nclick 320 300\n" +
                      "wait 500\nclick 639 101\nwait 500\nshot after\n" + kLeave);
    EXPECT_EQ(r.status, 0) << r.err;
    // The disc has no song here, yet the box says it plays. With default settings the absent file
    // is not reported, unlike with SOUND_SYSTEM = 1 in the next test.
    EXPECT_TRUE(shows_box_text(shot("box"), "Playing music..."));
    EXPECT_TRUE(has_colour(shot("menu"), 300, 240, kMenu));
    EXPECT_TRUE(has_colour(shot("after"), 300, 240, kMenu));  // (639,101) opened nothing
    // This point is in the cell of the text's first character, x 116 to 123 and y 220 to 227, so
    // an open box would show grey or white here.
    EXPECT_TRUE(has_colour(shot("after"), 120, 222, kMenu));
}

TEST_F(Vantapol, MusicBoxShowsTheLibrarysFailure) {
    struct Case {
        const char* song;  // nullptr: no song file
        const char* text;
    } cases[] = {
        {nullptr, "Could not open music .sng file."},
        {"not a song", "Sound lib could not load music"},
    };
    // The order of the cases matters: the file written for the second one stays on the disc, so
    // the case without a song has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_config("SOUND_SYSTEM = 1\r\n");
        if (c.song) {
            make_folders(disc_ + "/vantapol/music");
            write_bytes(disc_ + "/vantapol/music/space1.sng", c.song);
        }
        RunResult r = run(std::string(kLeaveLoader) + "click 639 0\nwait 300\nshot box\nclick 1 1\nwait 300\n" + kLeave);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows_box_text(shot("box"), c.text));
        // A failed start of the music must not switch the sound off in the saved settings.
        EXPECT_NE(config().find("SOUND_SYSTEM = 1\r\n"), std::string::npos);
    }
}

// A song that sounds all the time: a chord held over two rows, again and again.
std::string held_chord_song() {
    SongGrid g;
    g.channels = 4;
    g.rows = {{{13, 1}, {17, 1}, {20, 1}, {25, 1}}, {}};
    std::vector<uint8_t> file = song_chunk(g);
    std::vector<int8_t> tone(64);
    // A square wave: samples 0 to 31 are 60, samples 32 to 63 are -60. Its magnitude is the same
    // at every sample, which gives the level checks a steady sound to measure.
    for (int i = 0; i < 64; ++i) tone[size_t(i)] = int8_t(i < 32 ? 60 : -60);
    const std::vector<uint8_t> sample = sample_chunk(1, tone, 0, 64, 40, 0);
    file.insert(file.end(), sample.begin(), sample.end());
    return std::string(file.begin(), file.end());
}

TEST_F(Vantapol, MusicStripPlaysUntilTheNextClick) {
    make_folders(disc_ + "/vantapol/music");
    write_bytes(disc_ + "/vantapol/music/space1.sng", held_chord_song());
    // The waits are milliseconds: 100 + 500 + 400 before the click that starts the music, 2000
    // until the click that stops it, then 1500 + 1000 up to the exit. That makes 5.5 seconds, and
    // the limits below rest on these figures, so change them together.
    const std::string script = std::string(kLeaveLoader) + "wait 400\nclick 639 0\nwait 2000\nshot box\nclick 1 1\nwait 1500\n" + kLeave;
    struct Case {
        const char* config;
        bool sound;
    } cases[] = {{"SOUND_SYSTEM = 1\r\n", true}, {"SOUND_SYSTEM = 0\r\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        write_config(c.config);
        const std::string wav_path = root_ + "/heard.wav";
        RunResult r = run(script, {}, {"--audio=" + wav_path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows_box_text(shot("box"), "Playing music..."));
        Wav wav;
        // The checks that follow all read the recording, so a file that cannot be read ends the
        // test here.
        ASSERT_TRUE(read_wav(wav_path, &wav));
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.channels, 2);
        // The whole run is there, on the title's clock: some six seconds.
        EXPECT_GT(wav.frames(), 44100 * 5);
        EXPECT_LT(wav.frames(), 44100 * 9);
        if (!c.sound) {
            // With the sound off the recording is still written at full length, but no sample in
            // it may rise above 0; -1 means that none was found.
            EXPECT_EQ(wav.first_above(0), -1);
            continue;
        }
        const int first = wav.first_above(100), last = wav.last_above(100);
        ASSERT_GE(first, 0);
        // Silent up to the click, sounding while the box is open, silent from the next click on.
        EXPECT_GT(first, 44100 * 6 / 10);
        // The box is open for 2000 ms, which is 88200 frames at 44100 a second. The tolerance is
        // 8820 frames, a fifth of a second.
        EXPECT_NEAR(last - first, 44100 * 2.0, 44100 * 0.2);
        EXPECT_GT(wav.frames() - last, 44100 * 2);
        // Steps through the music in windows of 4410 frames, a tenth of a second, starting 10 ms
        // after the first sound. Each window must be loud by itself, so a dropout in the middle
        // shows even when the start and the end are right. The loop stops while a whole window
        // still fits before the last sound.
        for (int at = first + 441; at + 4410 < last; at += 4410) EXPECT_GT(wav.rms(at, 4410), 1000) << at;
        // The last frame above 100 may be followed by quieter ones, so 441 frames, 10 ms, are let
        // pass before exact silence is required.
        EXPECT_EQ(wav.rms(last + 441, wav.frames() - last - 441), 0);
    }
}

// VOLUME scales the song from its start: 0 silent, 255 full, the amplitude (volume / 255) squared.
TEST_F(Vantapol, TheVolumeSettingScalesTheMusic) {
    make_folders(disc_ + "/vantapol/music");
    write_bytes(disc_ + "/vantapol/music/space1.sng", held_chord_song());
    const std::string script = std::string(kLeaveLoader) + "wait 400\nclick 639 0\nwait 1500\nclick 1 1\nwait 300\n" + kLeave;
    double level[3] = {};
    const int volumes[3] = {255, 128, 0};
    for (int i = 0; i < 3; ++i) {
        write_config("SOUND_SYSTEM = 1\r\nVOLUME = " + std::to_string(volumes[i]) + "\r\n");
        const std::string wav_path = root_ + "/heard.wav";
        RunResult r = run(script, {}, {"--audio=" + wav_path});
        EXPECT_EQ(r.status, 0) << r.err;
        Wav wav;
        ASSERT_TRUE(read_wav(wav_path, &wav));
        // The level is taken over the whole recording, silent parts included. The script is the
        // same for each volume, so those parts weigh alike and cancel out in the ratio below.
        level[i] = wav.rms(0, wav.frames());
    }
    EXPECT_GT(level[0], 500);
    // 128 / 255 is about 0.502, and its square about 0.252. A volume that scaled the amplitude in
    // a straight line would give 0.502 and fail.
    EXPECT_NEAR(level[1] / level[0], (128.0 / 255) * (128.0 / 255), 0.02);
    EXPECT_EQ(level[2], 0);
}

TEST_F(Vantapol, NoSongFileNoSound) {
    write_config("SOUND_SYSTEM = 1\r\n");
    const std::string wav_path = root_ + "/heard.wav";
    RunResult r = run(std::string(kLeaveLoader) + "click 639 0\nwait 500\nshot box\nclick 1 1\nwait 300\n" + kLeave, {},
                      {"--audio=" + wav_path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_box_text(shot("box"), "Could not open music .sng file."));
    Wav wav;
    ASSERT_TRUE(read_wav(wav_path, &wav));
    // The recording runs on without music: the script's waits add up to 100 + 500 + 500 + 300 +
    // 1000 = 2400 ms, so more than two seconds must be there.
    EXPECT_GT(wav.frames(), 44100 * 2);
    EXPECT_EQ(wav.first_above(0), -1);
}

TEST_F(Vantapol, AnAudioFileThatCannotBeWritten) {
    RunResult r = run(kLeave, {}, {"--audio=" + root_ + "/no/such/folder/x.wav"});
    // Status 1 is neither the 0 of an exit through Yes nor the 3 of a script that runs out, so the
    // run ended because of the audio file.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot write the sound to"), std::string::npos) << r.err;
}

TEST_F(Vantapol, ExitQuestionAnswers) {
    // x = 580 belongs to Yes, which is tested first.
    RunResult yes = run(std::string(kLeaveLoader) + "click 320 440\nwait 1000\nclick 580 460\n");
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(config(), kDefaultConfig);

    // x = 581 already answers No, one pixel to the right of the 580 that still answers Yes above.
    // The screenshot is taken before the question is opened a second time.
    RunResult no = run(std::string(kLeaveLoader) + "click 320 440\nwait 1000\nclick 581 460\nwait 1000\nshot back\n" +
                       "click 320 440\nwait 1000\nclick 600 470\n");
    EXPECT_EQ(no.status, 3) << no.err;  // "No", then "No" again: the script runs out
    EXPECT_TRUE(has_colour(shot("back"), 320, 50, kMenu));
}

TEST_F(Vantapol, ClicksOutsideTheDialogsButtonsAreIgnored) {
    // The clicks miss the buttons on each side in turn: 539 to the left, 447 above, 479 below and
    // 621 to the right. The last click, one row up from 479, hits Yes and ends the run.
    RunResult r = run(std::string(kLeaveLoader) + "click 320 440\nwait 1000\nclick 539 460\nwait 300\n" +
                      "click 560 447\nwait 300\nclick 560 479\nwait 300\nclick 621 460\nwait 300\nshot still\n" +
                      "click 560 478\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_colour(shot("still"), 320, 200, kExit));
}

TEST_F(Vantapol, EscActsAtTheNextClick) {
    // The click at (320,300) is neither on the exit bar nor on a Yes button, and the script ends
    // with it. Status 0 can therefore only come from the Esc pressed before.
    RunResult r = run(std::string(kLeaveLoader) + "shot before\nkey 27\nwait 500\nshot esc\nclick 320 300\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Shot before = shot("before"), esc = shot("esc");
    EXPECT_EQ(before.rgb, esc.rgb);  // nothing visible yet
    EXPECT_EQ(config(), kDefaultConfig);
}

TEST_F(Vantapol, ResumeSkipsTheLoader) {
    // The game menu comes first; its bar leads back to the main menu.
    RunResult r =
        run(std::string("wait 100\nshot first\nclick 320 440\nwait 1000\nshot menu\n") + kLeave, {"-resume"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(has_colour(shot("first"), 320, 50, kLoader));
    EXPECT_TRUE(has_colour(shot("menu"), 320, 50, kMenu));
}

TEST_F(Vantapol, LoaderLeavesOnCharacterAndDeleteKeysOnly) {
    // Codes 65 and 27 are characters, so Esc counts as one of them. A leading 0 marks a key
    // without a character, and of those only 83 leaves; 72, 59 and 77 are pressed first in each
    // run and must change nothing. The right mouse button leaves too.
    const char* leaving[] = {"key 65", "key 0 83", "key 27", "click 1 1 right"};
    for (const char* key : leaving) {
        SCOPED_TRACE(key);
        RunResult r = run(std::string("wait 100\nkey 0 72\nwait 100\nkey 0 59\nwait 100\nkey 0 77\nwait 100\n") +
                          "shot still\n" + key + "\nwait 500\nshot menu\n" + kLeave);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has_colour(shot("still"), 320, 50, kLoader));
        EXPECT_TRUE(has_colour(shot("menu"), 320, 50, kMenu));
    }
}

TEST_F(Vantapol, PicturesComeFromTheTitleDiscOrTheInstallationFolder) {
    // Differs from the green pictures that SetUp put on the disc, so reading from the usual folder
    // shows at once.
    const Rgb here = {255, 255, 0};
    // The saved line is kept apart from the given one because the title may write it in another
    // form: SOURCE_DRIVE = E: comes back without its colon.
    struct Case {
        const char* config;
        const char* saved;
        std::string pictures;
        std::vector<std::string> host_args;
    } cases[] = {
        {"MEDIA = 0\r\n", "MEDIA = 0\r\n", c_ + "/VANTINST/bitmap16", {}},
        {"SOURCE_DRIVE = E:\r\n", "SOURCE_DRIVE = E\r\n", root_ + "/E/vantapol/bitmap16", {"--drive=E:" + root_ + "/E"}},
        {"SVGA = YES\r\n", "SVGA = YES\r\n", disc_ + "/vantapol/bitmaps", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        write_config(c.config);
        write_pictures(c.pictures, here);
        RunResult r = run(std::string(kLeaveLoader) + "shot menu\n" + kLeave, {}, c.host_args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has_colour(shot("menu"), 320, 50, here));
        // Saved back in the installation folder, whatever drive the title ran on.
        EXPECT_NE(config().find(c.saved), std::string::npos) << config();
        EXPECT_NE(config().find("END = NULL\r\n"), std::string::npos);
    }
}

TEST_F(Vantapol, MouseAndLogOptions) {
    make_folders(c_ + "/vantapol");
    write_config("MEDIA = 0\r\n");
    write_pictures(c_ + "/VANTINST/bitmap16", kMenu);
    // -mouse gets three numbers here, and two with a negative one in the second run. Both runs
    // must reach a normal exit, and -log must still be recognised after the numbers.
    RunResult r = run(std::string(kLeaveLoader) + kLeave, {"-mouse", "10", "20", "30", "-log"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(c_ + "/VANTINST/log.h"),
              "\r\nStereogram menus run-time log...\r\n\r\n\r\ntrying to setup sound system...\r\nsound setup OK!\r\n");

    // In capitals the option is not the log's; a second run leaves the old log alone.
    RunResult caps = run(std::string(kLeaveLoader) + kLeave, {"-LOG", "-mouse", "-1", "5"});
    EXPECT_EQ(caps.status, 0) << caps.err;
    EXPECT_NE(read_bytes(c_ + "/VANTINST/log.h").find("sound setup OK!"), std::string::npos);
}

TEST_F(Vantapol, LogStaysInTheStartFolderAndNeverReachesTheTitleDisc) {
    // Gives a stray log a folder to land in on C: as well; without it the last check of this test
    // could hardly fail.
    make_folders(c_ + "/vantapol");
    RunResult r = run(std::string(kLeaveLoader) + kLeave, {"-log"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Opened in the start folder, it keeps every line after the move to the title disc.
    EXPECT_EQ(read_bytes(c_ + "/VANTINST/log.h"),
              "\r\nStereogram menus run-time log...\r\n\r\n\r\ntrying to setup sound system...\r\nsound setup OK!\r\n");
    EXPECT_FALSE(host_file_exists(disc_ + "/vantapol/log.h"));
    EXPECT_FALSE(host_file_exists(c_ + "/vantapol/log.h"));
}

TEST_F(Vantapol, LogThatCannotBeOpenedSaysSoAndRuns) {
    make_folders(c_ + "/VANTINST/log.h");  // a folder where the file would go
    RunResult r = run(std::string(kLeaveLoader) + "shot menu\n" + kLeave, {"-log"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The message goes to standard output, which stays empty in a plain run, and the title carries
    // on without a log.
    EXPECT_EQ(r.out, "\nCouldn't open log file!!\n\n");
    EXPECT_TRUE(has_colour(shot("menu"), 320, 50, kMenu));
}

TEST_F(Vantapol, ScriptEndingMidMenuSavesNothing) {
    // The script runs out at the main menu with nothing having asked to leave, which gives status
    // 3. Settings are written on a proper exit, so no file may appear.
    RunResult r = run(kLeaveLoader);
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(host_file_exists(c_ + "/VANTINST/vantapol.cfg"));
}

TEST_F(Vantapol, TilesGivePressFeedbackAndTheMenuRedraws) {
    // Each tile with the click that leads back from its screen, where it has one: any click
    // leaves a gallery without stereograms, the game menu's bar leads back, options close with
    // "OK", help with "Main Menu" (or any click when it has no help text), the animation
    // player without animations with its exit button.
    const char* tiles[][2] = {{"100 200", "320 200"}, {"320 200", "620 335"},   {"520 200", "320 440"},
                              {"100 340", nullptr},   {"320 340", "320 413"}, {"520 340", "576 460"}};
    std::string script = kLeaveLoader;
    for (const auto& t : tiles) {
        script += std::string("click ") + t[0] + "\nwait 1000\n";
        // A tile without a second click has to leave the menu usable by itself. Any screen that
        // did not lead back would put the following clicks out of step, and the exit at the end
        // would not be reached.
        if (t[1]) script += std::string("click ") + t[1] + "\nwait 1000\n";
    }
    script += "shot menu\n";
    script += kLeave;
    RunResult r = run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_colour(shot("menu"), 24, 140, kWhite));
}

TEST_F(Vantapol, PressedTileShowsItsSunkenBevel) {
    // Held down: the tile is drawn pressed until the release.
    // The tile opens the gallery, which has no stereograms here: a click leads back.
    RunResult r = run(std::string(kLeaveLoader) + "move 100 200\ndown\nwait 300\nshot pressed\nup\nwait 1000\n" +
                      "click 320 200\nwait 1000\nshot raised\n" + kLeave);
    EXPECT_EQ(r.status, 0) << r.err;
    // A raised tile is white at its upper left, as at (24,140). Pressed, the white moves to the
    // opposite corner, at (207,260), and after the release it is back.
    EXPECT_FALSE(has_colour(shot("pressed"), 24, 140, kWhite));
    EXPECT_TRUE(has_colour(shot("pressed"), 207, 260, kWhite));
    EXPECT_TRUE(has_colour(shot("raised"), 24, 140, kWhite));
}

}  // namespace
