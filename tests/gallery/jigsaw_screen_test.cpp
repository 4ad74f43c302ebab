// The game menu and the jigsaw through the real program: hand-over statuses, levels, swaps, Esc.
#include <gtest/gtest.h>

#include <algorithm>

#include "gallery/jigsaw_board.h"
#include "gallery_fixture.h"

namespace {

// One floater among them: level 1 must take it, every later level one of the others.
const std::vector<DiscEntry> kEntries = {
    {"Alpha", "alpha", "", false},
    {"Beta", "beta", "border", false},
    {"Gamma", "gamma", "floater", false},
    {"Delta", "delta", "", false},
};
// Gamma's position in kEntries, which serves as the picture number for picture_pixel and
// picture_difference; it must follow any reordering of the entries.
enum { FLOATER = 2 };

const Rgb kBlack = shown_colour(0), kWhite = shown_colour(1), kLight = shown_colour(2);

// The pointer is parked in the bottom right corner after the click, so that a shot shows the
// pixels at the clicked spot and two shots of the same board can match over the whole screen.
std::string click(int x, int y, const char* shot = nullptr) {
    std::string s = "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1000\nmove 639 479\nwait 100\n";
    if (shot) s += std::string("shot ") + shot + "\n";
    return s;
}

const char kToGameMenu[] = "click 520 200\nwait 1000\n";
// Starts from the game menu: the first click opens the jigsaw menu, the second picks level 1
// there. The wait between them matters, because the game menu has a tile of its own at (100, 340)
// that ends the program with status 101.
const char kToJigsawLevel1[] = "click 520 340\nwait 1000\nclick 100 340\nwait 1000\n";

::testing::AssertionResult shows_message(const Shot& s, const std::string& text) {
    // Characters are 8 pixels wide, so 4 for each is half the text's width: the 20 characters of
    // "Level 2 coming up..." start at 320 - 80 = 240.
    if (shows_text(s, text, 320 - 4 * int(text.size()), 460, kBlack, kLight)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bar does not say \"" << text << "\"";
}

// Which home cell's piece each cell shows (home column + 256 x home row), -1 when none.
std::vector<int> pieces_on_screen(const Shot& s, int picture, int level) {
    Jigsaw j{};
    // Levels count from 0 here, so the board that the game calls level 1 is laid out with 0.
    lay_out_grid(&j, level);
    std::vector<int> pieces;
    for (int r = 0; r < j.rows; ++r)
        for (int c = 0; c < j.columns; ++c) {
            int found = -1;
            for (int hr = 0; hr < j.rows && found < 0; ++hr)
                for (int hc = 0; hc < j.columns && found < 0; ++hc) {
                    bool same = true;
                    // The outermost pixels of a cell carry its outline, which changes when the
                    // cell is selected, so only the inside is compared with the picture.
                    for (int dy = 1; dy < j.piece_height - 1 && same; ++dy)
                        for (int dx = 1; dx < j.piece_width - 1 && same; ++dx)
                            same = index_at(s, j.cell_x[c][r] + dx, j.cell_y[c][r] + dy) ==
                                   picture_pixel(picture, j.cell_x[hc][hr] + dx, j.cell_y[hc][hr] + dy);
                    // The first match in row order wins, so pieces are told apart only if no two
                    // cells of the picture look the same.
                    if (same) found = hc + 256 * hr;
                }
            pieces.push_back(found);
        }
    return pieces;
}

int misplaced(const std::vector<int>& pieces, int columns) {
    int n = 0;
    // The list runs along the rows: with 4 columns, entry 6 is column 2 of row 1 and must hold 2 +
    // 256 = 258. An unrecognised piece (-1) counts as misplaced.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i] != int(i % columns) + 256 * int(i / columns)) ++n;
    return n;
}

// Takes a cell's place in the list from pieces_on_screen and clicks its middle. Unlike click, it
// leaves the pointer there, so a script must move it away before a shot.
std::string cell_click(int cell, int level) {
    Jigsaw j{};
    lay_out_grid(&j, level);
    const int c = cell % j.columns, r = cell / j.columns;
    return "click " + std::to_string(j.cell_x[c][r] + j.piece_width / 2) + " " +
           std::to_string(j.cell_y[c][r] + j.piece_height / 2) + "\nwait 500\n";
}

// Swaps that put every piece home, one cell at a time: no swap before the last solves it.
std::vector<std::pair<int, int>> solving_swaps(std::vector<int> pieces, int columns) {
    std::vector<std::pair<int, int>> swaps;
    // Once entry i is done, entries 0 to i are home and stay so, because a later swap touches only
    // later cells. The caller's list is unchanged, since this works on a copy.
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int home = int(i % columns) + 256 * int(i / columns);
        if (pieces[i] == home) continue;
        // The result is used as an index, so every home number must be in the list; the caller
        // first checks that no piece is -1.
        const size_t j = std::find(pieces.begin(), pieces.end(), home) - pieces.begin();
        std::swap(pieces[i], pieces[j]);
        swaps.push_back({int(i), int(j)});
    }
    return swaps;
}

class Jigsaw16 : public ::testing::Test {
protected:
    void SetUp() override { write_test_disc(t_.disc, kEntries); }
    TitleRun t_{"jigsaw"};
};

TEST_F(Jigsaw16, LevelOneTakesTheFloaterShufflesAlikeAndIsWonOnlyWhenEveryPieceIsHome) {
    // The solving clicks depend on the shuffle, so one run looks at it and a second one plays.
    // Both begin with this same prefix, which the repeat of the shuffle relies on.
    const std::string prefix = std::string(kPastLoader) + kToGameMenu + kToJigsawLevel1 + "shot before_shuffle\n" +
                               click(320, 200, "shuffled");
    // First run: see where the shuffle put the pieces.
    RunResult r = t_.run(prefix);
    // The script runs out while the game is still going, which gives status 3; scripts that finish
    // with kLeaveTitle give 0.
    EXPECT_EQ(r.status, 3) << r.err;
    const Shot before = t_.shot("before_shuffle");
    ASSERT_TRUE(before.ok());
    // This rectangle is the inside of the top left cell, which is 160 by 148 pixels and starts at
    // y = 2.
    EXPECT_EQ(picture_difference(before, FLOATER, 1, 3, 158, 148), "") << "level 1 is not the floater";
    EXPECT_TRUE(shows_message(before, "Press mouse to shuffle the pieces..."));
    const Shot first_shuffle = t_.shot("shuffled");
    const std::vector<int> pieces = pieces_on_screen(first_shuffle, FLOATER, 0);
    ASSERT_EQ(std::count(pieces.begin(), pieces.end(), -1), 0);
    // Two swaps of cells apart in column and row: four pieces out, or none when the second undid the first.
    const int out = misplaced(pieces, 4);
    // Three are out when the swaps share one cell: A with B, then B with C, moves three pieces
    // round.
    EXPECT_TRUE(out == 4 || out == 3 || out == 0) << out;
    // swaps[0] is used below, and there is no such entry when nothing is misplaced.
    ASSERT_GT(out, 0) << "pick another script: this shuffle put everything back";

    // Second run, the same script so far: the same seed, the same shuffle.
    const std::vector<std::pair<int, int>> swaps = solving_swaps(pieces, 4);
    // The first cell is clicked three times: to select it, to drop the selection and to select it
    // again. The click on the second cell then makes the swap.
    std::string script = prefix + cell_click(swaps[0].first, 0) + cell_click(swaps[0].first, 0) +
                         "move 639 479\nwait 500\nshot deselected\n" + cell_click(swaps[0].first, 0) +
                         "move 639 479\nwait 500\nshot selected\n" + cell_click(swaps[0].second, 0) +
                         "move 639 479\nwait 1000\nshot swap0\n";
    // Three or four misplaced pieces both take two swaps, so this normally runs once, for swap1.
    for (size_t i = 1; i < swaps.size(); ++i)
        script += cell_click(swaps[i].first, 0) + cell_click(swaps[i].second, 0) +
                  "move 639 479\nwait 1000\nshot swap" + std::to_string(i) + "\n";
    // The next level comes after 4 seconds.
    script += "click 320 200\nwait 500\nshot coming_up\nwait 3000\nshot still_coming_up\nwait 1000\nshot level2\n";
    r = t_.run(script);
    EXPECT_EQ(r.status, 3) << r.err;
    // first_shuffle was read before the second run, so this compares the two runs; the next line
    // compares the board before and after a dropped selection.
    EXPECT_EQ(shot_difference(first_shuffle, t_.shot("shuffled"), 0, 0, 639, 479), "");
    EXPECT_EQ(shot_difference(first_shuffle, t_.shot("deselected"), 0, 0, 639, 479), "");

    // The selected cell is outlined in white.
    const Shot selected = t_.shot("selected");
    const int c = swaps[0].first % 4, row = swaps[0].first / 4;
    // The middle of the cell's top edge: cell 6 is column 2 of row 1, so the point is (400, 150).
    EXPECT_TRUE(selected.at(160 * c + 80, 148 * row + 2) == kWhite);
    EXPECT_TRUE(first_shuffle.at(160 * c + 80, 148 * row + 2) == kBlack);

    // Leaves out the last swap, which is the one that must win and is checked after the loop.
    for (size_t i = 0; i + 1 < swaps.size(); ++i) {
        const Shot s = t_.shot("swap" + std::to_string(i));
        EXPECT_GT(misplaced(pieces_on_screen(s, FLOATER, 0), 4), 0);
        EXPECT_FALSE(shows_message(s, "Well Done! - You have completed level 1!")) << "after swap " << i;
    }
    const Shot won = t_.shot("swap" + std::to_string(swaps.size() - 1));
    EXPECT_EQ(misplaced(pieces_on_screen(won, FLOATER, 0), 4), 0);
    EXPECT_TRUE(shows_message(won, "Well Done! - You have completed level 1!"));
    // The shots fall about 0.5, 3.5 and 4.5 seconds after the click, on both sides of the 4 second
    // pause.
    EXPECT_TRUE(shows_message(t_.shot("coming_up"), "Level 2 coming up..."));
    EXPECT_TRUE(shows_message(t_.shot("still_coming_up"), "Level 2 coming up..."));
    const Shot level2 = t_.shot("level2");
    EXPECT_TRUE(shows_message(level2, "Press mouse to shuffle the pieces..."));
    int level2_picture = -1;
    // The choice among the other pictures is left open, so each entry of kEntries is tried; the 4
    // must grow with that list.
    for (int k = 0; k < 4; ++k)
        if (picture_difference(level2, k, 1, 3, 158, 148).empty()) level2_picture = k;
    EXPECT_GE(level2_picture, 0) << "level 2 shows none of the stereograms";
    EXPECT_NE(level2_picture, FLOATER) << "level 2 took the floater";
}

TEST_F(Jigsaw16, EscQuitsAtOnceEvenWithAPieceSelected) {
    std::string script = std::string(kPastLoader) + kToGameMenu + kToJigsawLevel1 + click(320, 200) +
                         "click 80 76\nwait 500\nmove 639 479\nwait 100\nshot selected\nkey 27\nwait 200\n"
                         "shot game_menu\n" +
                         click(320, 440, "main_menu") + kLeaveTitle;
    const RunResult r = t_.run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(t_.shot("selected").at(80, 2) == kWhite);
    EXPECT_EQ(index_at(t_.shot("game_menu"), 320, 100), GAME_MENU_COLOUR);
    EXPECT_EQ(index_at(t_.shot("main_menu"), 320, 240), MAIN_MENU_COLOUR);
}

TEST_F(Jigsaw16, AnEscBeforeTheLevelBeginsDoesNotEndIt) {
    // Esc is pressed in the jigsaw menu and again before the shuffle. Had the first one closed the
    // menu, the click at (100, 340) would hit the game menu's tile and end the program with 101
    // instead of 3.
    std::string script = std::string(kPastLoader) + kToGameMenu + "click 520 340\nwait 1000\nkey 27\nwait 200\n" +
                         "click 100 340\nwait 1000\nkey 27\nwait 200\n" + click(320, 200, "playing");
    const RunResult r = t_.run(script);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(shows_text(t_.shot("playing"), "Level: 1", 150, 460, kBlack, kLight));
}

TEST_F(Jigsaw16, QuitButtonAndTheJigsawMenuBackBar) {
    std::string script = std::string(kPastLoader) + kToGameMenu + "click 520 340\nwait 1000\nshot jigsaw_menu\n" +
                         click(320, 440, "game_menu") + kToJigsawLevel1 + click(320, 200, "playing") +
                         click(30, 462, "after_quit") + click(320, 440) + kLeaveTitle;
    const RunResult r = t_.run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(index_at(t_.shot("jigsaw_menu"), 320, 100), JIGSAW_MENU_COLOUR);
    EXPECT_EQ(index_at(t_.shot("game_menu"), 320, 100), GAME_MENU_COLOUR);
    const Shot playing = t_.shot("playing");
    // Centred on x = 32: four characters of 8 pixels, half of which is 16.
    EXPECT_TRUE(shows_text(playing, "Quit", 32 - 16, 459, kBlack, kLight));
    EXPECT_TRUE(shows_text(playing, "Level: 1", 150, 460, kBlack, kLight));
    EXPECT_TRUE(shows_text(playing, "Image: Gamma", 360, 460, kBlack, kLight));
    EXPECT_EQ(index_at(t_.shot("after_quit"), 320, 100), GAME_MENU_COLOUR);
}

TEST(JigsawEmpty, SaysSoOverTheGameMenuAndTheClickLeadsBackToIt) {
    TitleRun t("jigsaw-empty");
    write_test_disc(t.disc, {});
    const RunResult r = t.run(std::string(kToGameMenu) + click(520, 340, "message") + click(100, 100, "after") +
                                  click(320, 440) + kLeaveTitle,
                              {"-resume"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Shot message = t.shot("message");
    EXPECT_TRUE(shows_text(message, "No stereograms are installed.", 116, 220, kWhite, kLight));
    EXPECT_EQ(index_at(message, 320, 100), GAME_MENU_COLOUR);  // over the game menu, not the jigsaw menu
    const Shot after = t.shot("after");
    EXPECT_EQ(index_at(after, 320, 100), GAME_MENU_COLOUR);
    // This point lies where the message stood, while the one above is clear of it and shows the
    // menu colour in both shots.
    EXPECT_EQ(index_at(after, 320, 240), GAME_MENU_COLOUR) << "the message is still drawn";
}

// The outside games: orderly shutdown (Settings saved), then the hand-over status.
TEST(GameMenu, OutsideGameTilesEndWith101And102AfterSavingSettings) {
    const struct {
        int x, status;
    } tiles[] = {{100, 101}, {300, 102}};
    for (const auto& tile : tiles) {
        // A fresh run for each tile, so the settings read below come from that run alone. The
        // click itself ends the program, so the script needs no kLeaveTitle.
        TitleRun t("outside");
        write_test_disc(t.disc, kEntries);
        t.use_256_colours();
        const RunResult r = t.run("wait 100\nshot first\n" + click(tile.x, 340), {"-resume"});
        EXPECT_EQ(r.status, tile.status) << r.err;
        // -resume: no loader, the game menu first.
        EXPECT_EQ(index_at(t.shot("first"), 320, 100), GAME_MENU_COLOUR);
        const std::string cfg = t.config();
        EXPECT_NE(cfg.find("SVGA = YES"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("DEST_PATH = C:\\VANTINST"), std::string::npos) << cfg;
    }
}

TEST(GameMenu, ResumeThenBackShowsTheMainMenu) {
    TitleRun t("resume");
    write_test_disc(t.disc, kEntries);
    // The back bar must lead to the main menu even though this run has not shown it before.
    const RunResult r = t.run("wait 100\n" + click(320, 440, "main_menu") + kLeaveTitle, {"-resume"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(index_at(t.shot("main_menu"), 320, 240), MAIN_MENU_COLOUR);
}

}  // namespace
