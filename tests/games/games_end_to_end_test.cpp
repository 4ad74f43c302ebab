// Both games through the starter, headless: the title hands over from the game menu, the game
// plays a scripted round over the kit's disc, the best score is kept, Esc leaves, and the title
// comes back at the game menu. In both colour modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/screen.h"
#include "gallery/gallery_fixture.h"
#include "games/common/stereo_picture.h"
#include "games/depth_ladder/ladder_rules.h"
#include "games/shape_seeker/seeker_rules.h"
#include "games_fixture.h"
#include "pictures/picture_loaders.h"

namespace {

Rgb shown(int r, int g, int b) {
    auto widen = [](int c) { return ((c >> 2) << 2) | ((c >> 2) >> 4); };
    return {widen(r), widen(g), widen(b)};
}
const Rgb kInk = shown(0, 0, 0), kPaper = shown(160, 160, 160);

// The share of the Screen that shows the kit's picture as it is (pointer, bevels and the
// interface greys forced at 16 colours make up the rest).
double picture_share(const Shot& s, const char* dos_path) {
    std::vector<uint8_t> pixels(640 * 480);
    Palette p;
    if (!s.ok() || !load_gif_pixels(dos_path, pixels.data(), p)) return 0;
    long same = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int* c = p.rgb[pixels[y * 640 + x]];
            same += s.at(x, y) == shown(c[0], c[1], c[2]);
        }
    return double(same) / (640 * 480);
}

// The title's pointer with its hot spot at (x, y): the black tip, the light grey inside.
bool pointer_at(const Shot& s, int x, int y) {
    if (!(s.at(x, y) == kInk)) return false;
    for (int dx = 1; dx <= 5; ++dx)
        if (!(s.at(x + dx, y + 5) == kPaper)) return false;
    return s.at(x + 6, y + 5) == kInk;
}

::testing::AssertionResult panel_says(const Shot& s, const std::string& text) {
    if (shows_text(s, text, 18, 453, kInk, kPaper)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the panel does not say \"" << text << "\"";
}

struct StarterRun {
    std::string root, c, shots;
    RunResult result;
    Shot shot(const std::string& name) const {
        Shot s;
        EXPECT_TRUE(read_shot(shots + "/" + name + ".png", &s)) << name;
        return s;
    }
};

const int kSeed = 5;

// `program` (its command and any words before the options) over a fresh C: and the kit's disc.
StarterRun run_headless(const char* tag, std::vector<std::string> program, int colours, const std::string& script) {
    StarterRun r;
    r.root = temp_root(tag);
    r.c = r.root + "/C";
    r.shots = r.root + "/shots";
    make_folders(r.c + "/VANTINST");
    make_folders(r.shots);
    if (colours == 256) write_bytes(r.c + "/VANTINST/vantapol.cfg", "SVGA = YES\r\nEND = NULL\r\n");
    write_bytes(r.root + "/script.txt", script);
    program.insert(program.end(), {"--headless", "--no-sound", "--drive=C:" + r.c, "--drive=D:" + kKitDisc,
                                   "--start=C:\\VANTINST", "--shots=" + r.shots, "--script=" + r.root + "/script.txt",
                                   "-seed", std::to_string(kSeed)});
    r.result = run_program(program, r.root);
    return r;
}

StarterRun run_through_starter(int colours, const std::string& script) {
    return run_headless("games", {"/bin/sh", VTP_STARTER}, colours, script);
}

// From the main menu to the games tile, then the game's own tile (x), which hands over.
std::string to_game(int tile_x) {
    return std::string("part 1\n") + kPastLoader + "click 520 200\nwait 1000\nclick " + std::to_string(tile_x) +
           " 340\nwait 1000\n";
}
// The title again: the game menu, then back to the main menu and out.
const char kBackAtGameMenu[] = "part 3\nwait 1000\nmove 639 479\nwait 100\nshot back\nclick 320 440\nwait 1000\n";
// The same with the Quit buttons: the next round begins, Quit ends the game, and the title
// screen's Quit the program.
const char kQuitWithName[] = "click 320 200\nwait 1500\nclick 595 456\nwait 1000\nshot name\ntype TESTER\nkey 13\n"
                             "wait 500\nshot table\nclick 320 200\nwait 1000\nclick 425 421\nwait 5000\nmove 0 0\n";
// At a "click to go on": Esc ends the game; the name for the table, the table, Esc leaves. The
// last line is never reached: the game must end on its own, not by the script's end.
const char kEndWithName[] = "key 27\nwait 1000\nshot name\ntype TESTER\nkey 13\nwait 500\nshot table\n"
                            "click 320 200\nwait 1000\nkey 27\nwait 5000\nmove 0 0\n";

using GamesThroughTheStarter = KitLibrary;

TEST_P(GamesThroughTheStarter, ShapeSeekerRightThenWrong) {
    GameRandom random;
    seed_game_random(&random, kSeed);
    SeekerQuestion q1, q2;
    ASSERT_EQ(make_seeker_question(&random, *library.editor, library.background_count, 0, PLAY_ROWS, &q1), 1);
    ASSERT_EQ(make_seeker_question(&random, *library.editor, library.background_count, 0, PLAY_ROWS, &q2), 1);
    const int wrong = (q2.answer + 1) % SEEKER_CHOICES;
    const std::string script = to_game(100) + "part 2\nwait 500\nshot title\nclick 215 420\nwait 1500\n" +
                               "move 320 300\nwait 100\nshot q1\n" +
                               "key " + std::to_string('1' + q1.answer) + "\nwait 1000\nshot a1\nclick 320 200\n" +
                               "wait 1500\nclick " + std::to_string(24 + 96 * wrong + 36) + " 390\nwait 1000\nshot a2\n" +
                               kEndWithName + kBackAtGameMenu + kLeaveTitle;
    const StarterRun r = run_through_starter(colours, script);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.result.err.find("script ended"), std::string::npos) << "every program ends on its own";

    EXPECT_GT(picture_share(r.shot("title"), colours == 256 ? "D:\\VANTAPOL\\game1.gif" : "D:\\VANTAPOL\\game1v.gif"), 0.8);
    const Shot q = r.shot("q1");
    EXPECT_TRUE(shows_text(q, "Score: 0", 416, 372, kInk, kPaper));
    EXPECT_TRUE(pointer_at(q, 320, 300)) << "the pointer is shown while the player chooses";
    EXPECT_TRUE(panel_says(r.shot("a1"), "Right! 100 points."));
    EXPECT_TRUE(shows_text(r.shot("a1"), "Score: 100", 416, 372, kInk, kPaper));
    const Shot a2 = r.shot("a2");
    EXPECT_TRUE(panel_says(a2, "Wrong!"));
    EXPECT_TRUE(shows_text(a2, "Score: 100", 416, 372, kInk, kPaper)) << "a wrong answer scores nothing";
    // Two lives left: the third token's place is plain panel.
    EXPECT_TRUE(a2.at(472 + 14 + 4, 392) == shown(255, 255, 255));
    EXPECT_TRUE(a2.at(472 + 28 + 4, 392) == kPaper);

    EXPECT_EQ(read_bytes(r.c + "/VANTINST/game1.scr"), "VANTAPOLIS SCORES 1\n100 1 TESTER\n");
    EXPECT_TRUE(shows_text(r.shot("table"), " 1. TESTER            1        100", 160, 162, shown(255, 255, 255), kPaper));
    EXPECT_GT(picture_share(r.shot("back"), colours == 256 ? "D:\\VANTAPOL\\bitmaps\\gamemenu.gif"
                                                            : "D:\\VANTAPOL\\bitmap16\\gamemenu.gif"),
              0.8)
        << "the title comes back at the game menu";
}

TEST_P(GamesThroughTheStarter, DepthLadderRightThenWrong) {
    GameRandom random;
    seed_game_random(&random, kSeed);
    LadderRound round;
    ASSERT_EQ(make_ladder_round(&random, library.background_count, 0, PLAY_ROWS, &round), 1);
    auto click_on = [&](int i) {
        return "click " + std::to_string(round.plateaus[i].x + CANVAS_LEFT) + " " + std::to_string(round.plateaus[i].y) +
               "\nwait 800\n";
    };
    const std::string script = to_game(300) + "part 2\nwait 500\nshot title\nclick 215 420\nwait 1500\nshot q1\n" +
                               click_on(0) + "shot a1\n" + click_on(round.count - 1) + "shot a2\n" + kQuitWithName +
                               kBackAtGameMenu + kLeaveTitle;
    const StarterRun r = run_through_starter(colours, script);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.result.err.find("script ended"), std::string::npos) << "every program ends on its own";

    EXPECT_GT(picture_share(r.shot("title"), colours == 256 ? "D:\\VANTAPOL\\game2.gif" : "D:\\VANTAPOL\\game2v.gif"), 0.8);
    EXPECT_TRUE(shows_text(r.shot("q1"), "Score: 0", 416, 372, kInk, kPaper));
    EXPECT_TRUE(panel_says(r.shot("a1"), "Right! 50 points."));
    EXPECT_TRUE(shows_text(r.shot("a1"), "Score: 50", 416, 372, kInk, kPaper));
    const Shot a2 = r.shot("a2");
    EXPECT_TRUE(panel_says(a2, "Wrong! That was number " + std::to_string(round.count)));
    EXPECT_TRUE(shows_text(a2, "Score: 50", 416, 372, kInk, kPaper));
    EXPECT_TRUE(a2.at(472 + 28 + 4, 392) == kPaper) << "a life lost";

    EXPECT_EQ(read_bytes(r.c + "/VANTINST/game2.scr"), "VANTAPOLIS SCORES 1\n50 1 TESTER\n");
    EXPECT_FALSE(host_file_exists(r.c + "/VANTINST/game1.scr"));
    EXPECT_GT(picture_share(r.shot("back"), colours == 256 ? "D:\\VANTAPOL\\bitmaps\\gamemenu.gif"
                                                            : "D:\\VANTAPOL\\bitmap16\\gamemenu.gif"),
              0.8);
}

// Shape Seeker on its own: four right answers make level 1, level 2 runs against the clock,
// and a question left unanswered costs a life. A name refused with Esc keeps no score.
using ShapeSeekerOnItsOwn = KitLibrary;

TEST_P(ShapeSeekerOnItsOwn, LevelTwoIsAgainstTheClock) {
    GameRandom random;
    seed_game_random(&random, kSeed);
    std::string script = "wait 500\nclick 215 420\nwait 1500\n";
    for (int i = 0; i < SEEKER_QUESTIONS; ++i) {
        SeekerQuestion q;
        ASSERT_EQ(make_seeker_question(&random, *library.editor, library.background_count, 0, PLAY_ROWS, &q), 1);
        script += "key " + std::to_string('1' + q.answer) + "\nwait 300\nclick 320 100\nwait 1200\n";
    }
    script += "shot news\nclick 320 100\nwait 1000\nshot start\nwait 15000\nshot half\nwait 16000\nshot late\n"
              "key 27\nwait 1000\nkey 27\nwait 500\nshot table\nkey 27\nwait 500\nkey 27\nwait 5000\nmove 0 0\n";
    const StarterRun r = run_headless("seeker", {VTP_GAME1}, colours, script);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const std::string news = "Level 2: now against the clock.";
    EXPECT_TRUE(shows_text(r.shot("news"), news, 320 - 4 * int(news.size()), 236, kInk, kPaper));
    const Shot start = r.shot("start"), half = r.shot("half"), late = r.shot("late");
    EXPECT_TRUE(shows_text(start, "Level: 2", 416, 356, kInk, kPaper));
    EXPECT_TRUE(shows_text(start, "Score: 400", 416, 372, kInk, kPaper)) << "a hundred a right answer";
    const Rgb white = shown(255, 255, 255), dark = shown(80, 80, 80);
    EXPECT_TRUE(start.at(417 + 200, 415) == white) << "a full bar";
    EXPECT_TRUE(half.at(417 + 208 * 3 / 10, 415) == white) << "half the time left";
    EXPECT_TRUE(half.at(417 + 208 * 7 / 10, 415) == dark);
    EXPECT_TRUE(panel_says(late, "Time is up!"));
    EXPECT_TRUE(late.at(472 + 28 + 4, 392) == kPaper) << "a life lost";
    EXPECT_TRUE(shows_text(r.shot("table"), " 1. -", 160, 162, kInk, kPaper));
    EXPECT_FALSE(host_file_exists(r.c + "/VANTINST/game1.scr")) << "no name, no entry";
}

INSTANTIATE_TEST_SUITE_P(Modes, GamesThroughTheStarter, ::testing::Values(256, 16));
INSTANTIATE_TEST_SUITE_P(Modes, ShapeSeekerOnItsOwn, ::testing::Values(256, 16));

}  // namespace
