// The games run on their own over discs that lack their parts, and with the song: a clear
// message or a fresh table, never a crash; the music heard when the settings ask for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gallery/gallery_fixture.h"
#include "games_fixture.h"

namespace {

// Gives a colour as the shots hold it: each channel keeps its top six bits, and the highest two of
// those fill the low two. So 160 becomes 40, then 160 | 2 = 162, while 0 and 255 come back
// unchanged. Expected colours must pass through here before they are compared with a shot.
Rgb shown(int r, int g, int b) {
    auto widen = [](int c) { return ((c >> 2) << 2) | ((c >> 2) >> 4); };
    return {widen(r), widen(g), widen(b)};
}
const Rgb kInk = shown(0, 0, 0), kPaper = shown(160, 160, 160);

// One temporary root holds drive C, an empty disc and the shots. The settings file is written once
// here, so several runs on one object share whatever the games leave on C, and a test can compare
// the files afterwards.
struct GameRun {
    std::string root, c, disc, shots;
    explicit GameRun(const std::string& settings) {
        root = temp_root("game");
        c = root + "/C", disc = root + "/DISC", shots = root + "/shots";
        make_folders(c + "/VANTINST");
        make_folders(disc + "/VANTAPOL");
        make_folders(shots);
        write_bytes(c + "/VANTINST/vantapol.cfg", settings);
    }
    // The kit disc's backgrounds only: no packs, no icons, no pictures, no song.
    void backgrounds_only() {
        namespace fs = std::filesystem;
        make_folders(disc + "/VANTAPOL/cyo");
        // The prefix test, rfind at position 0, leaves out the other files in the folder.
        // copy_file throws when the target already exists, so this may be called only once for
        // each GameRun.
        for (const auto& f : fs::directory_iterator(kKitDisc + "/VANTAPOL/cyo"))
            if (f.path().filename().string().rfind("cyob", 0) == 0)
                fs::copy_file(f.path(), disc + "/VANTAPOL/cyo/" + f.path().filename().string());
    }
    // Each call overwrites script.txt and uses the same shots folder, so a shot must be read
    // before a later run takes one of the same name. The disc folder is passed in so that one
    // object can run with its own sparse disc or with the whole kit disc.
    RunResult run(const char* program, const std::string& script, const std::string& disc_folder,
                  const std::vector<std::string>& more = {}) {
        write_bytes(root + "/script.txt", script);
        std::vector<std::string> args = {program, "--headless", "--drive=C:" + c, "--drive=D:" + disc_folder,
                                         "--start=C:\\VANTINST", "--shots=" + shots, "--script=" + root + "/script.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return run_program(args, root);
    }
    // EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a Shot. After a failed read the test goes on with whatever the shot
    // then holds.
    Shot shot(const std::string& name) const {
        Shot s;
        EXPECT_TRUE(read_shot(shots + "/" + name + ".png", &s)) << name;
        return s;
    }
};

const char kSettings256[] = "SVGA = YES\r\nEND = NULL\r\n";

TEST(GamesWithout, AnythingOnTheDiscSayWhatIsMissing) {
    GameRun r(kSettings256);
    // The 99 below the 12 breaks the falling order of scores, so the whole table is refused, the
    // good first entry too.
    const std::string damaged = "VANTAPOLIS SCORES 1\n12 1 OK\n99 1 NOT IN ORDER\n";
    write_bytes(r.c + "/VANTINST/game1.scr", damaged);
    const std::string script =
        "wait 500\nshot title\nclick 320 420\nwait 800\nshot scores\nclick 320 200\nwait 800\n"
        "click 215 420\nwait 1500\nshot play\nclick 320 200\nwait 800\nkey 27\nwait 5000\nmove 0 0\n";
    const RunResult res = r.run(VTP_GAME1, script, r.disc);
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_TRUE(r.shot("title").ok()) << "a plain title screen without the picture";
    // The first rank shows a dash instead of the 12 from the damaged file, so no part of that file
    // was taken over.
    EXPECT_TRUE(shows_text(r.shot("scores"), " 1. -", 160, 162, kInk, kPaper)) << "a fresh table";
    const std::string missing = "The shapes or backgrounds are missing.";
    // The message is centred on column 320 with characters 8 pixels wide: 38 characters take 4 *
    // 38 = 152 pixels to the left, so the text starts at 168.
    EXPECT_TRUE(shows_text(r.shot("play"), missing, 320 - 4 * int(missing.size()), 236, kInk, kPaper));
    EXPECT_EQ(read_bytes(r.c + "/VANTINST/game1.scr"), damaged) << "nothing played, nothing written";
}

TEST(GamesWithout, PacksShapeSeekerSaysSoAndDepthLadderPlays) {
    // The skip must come before backgrounds_only, whose directory walk throws when the kit's
    // folder is not there.
    if (!host_file_exists(kKitDisc + "/VANTAPOL/cyo/cyob01.btm")) GTEST_SKIP() << "no kit disc in the build";
    GameRun r(kSettings256);
    r.backgrounds_only();
    const std::string script = "wait 500\nclick 215 420\nwait 1500\nshot play\nclick 320 200\nwait 800\nkey 27\nwait 5000\nmove 0 0\n";
    RunResult res = r.run(VTP_GAME1, script, r.disc);
    ASSERT_EQ(res.status, 0) << res.err;
    const std::string text = "Not enough shapes are installed.";
    EXPECT_TRUE(shows_text(r.shot("play"), text, 320 - 4 * int(text.size()), 236, kInk, kPaper));

    // The second game runs on the same root and disc. Backgrounds alone are enough for it, since
    // its hidden plateaus are discs drawn by rule and not shapes from a pack.
    res = r.run(VTP_GAME2, "wait 500\nclick 215 420\nwait 1500\nshot ladder\nkey 27\nwait 800\nkey 27\nwait 800\nkey 27\nwait 5000\nmove 0 0\n",
                r.disc);
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_TRUE(shows_text(r.shot("ladder"), "3 plateaus are hidden.", 18, 453, kInk, kPaper));
}

// The colours a shot shows.
size_t colours_shown(const Shot& s) {
    std::set<int> seen;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const Rgb c = s.at(x, y);
            // Packing the channels into one integer, 8 bits each, makes two pixels count as one
            // colour only if all three channels agree.
            seen.insert(c.r << 16 | c.g << 8 | c.b);
        }
    return seen.size();
}

TEST(GamesColours, TheHostOptionChoosesTheDisplayForTheRun) {
    if (!host_file_exists(kKitDisc + "/VANTAPOL/game2v.gif")) GTEST_SKIP() << "no kit disc in the build";
    GameRun r(kSettings256);
    const std::string script = "wait 500\nshot title\nkey 27\nwait 5000\nmove 0 0\n";
    // The whole kit disc is used here because the title picture is what brings more than 16
    // colours to the screen.
    RunResult res = r.run(VTP_GAME2, script, kKitDisc);
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_GT(colours_shown(r.shot("title")), 16u) << "as vantapol.cfg says";
    res = r.run(VTP_GAME2, script, kKitDisc, {"--colours=16"});
    ASSERT_EQ(res.status, 0) << res.err;
    // At most 16, not exactly 16, because a picture need not use every colour of the display.
    EXPECT_LE(colours_shown(r.shot("title")), 16u);
    EXPECT_EQ(read_bytes(r.c + "/VANTINST/vantapol.cfg"), kSettings256) << "the settings keep their own choice";
}

// The loudest sample of a WAV file's data (16-bit), 0 for silence or no file.
int loudest(const std::string& wav) {
    int peak = 0;
    // The samples start after the usual 44-byte header. Testing i + 1 drops an odd last byte and
    // also ends the loop at once for a string shorter than the header.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        // The low byte comes first. The uint8_t casts stop a byte above 127 from spreading its
        // sign into the other one, and int16_t then restores the sample's sign: bytes 0x18 and
        // 0xFC make 0xFC18, which is -1000 and counts as 1000.
        const int v = int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8);
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST(GamesMusic, TheSongPlaysWhenTheSettingsAskAndItIsThere) {
    if (!host_file_exists(kKitDisc + "/VANTAPOL/games.sng")) GTEST_SKIP() << "no song on the kit disc";
    GameRun r("SVGA = YES\r\nSOUND_SYSTEM = 1\r\nEND = NULL\r\n");
    // Only the second run reads this sparse disc; the first is given the kit disc, which has the
    // song.
    r.backgrounds_only();
    const std::string script = "wait 2000\nkey 27\nwait 5000\nmove 0 0\n";
    RunResult res = r.run(VTP_GAME1, script, kKitDisc, {"--audio=" + r.root + "/song.wav"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_GT(loudest(read_bytes(r.root + "/song.wav")), 1000);
    // Without the song the game plays in silence, and says nothing of it.
    res = r.run(VTP_GAME2, script, r.disc, {"--audio=" + r.root + "/none.wav"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(loudest(read_bytes(r.root + "/none.wav")), 0);
    EXPECT_EQ(res.err, "");
}

}  // namespace
