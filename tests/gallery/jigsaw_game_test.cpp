// A whole jigsaw game in process, with the seed fixed: levels 9 to 20, the end messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "display/pointer.h"
#include "display/screen.h"
#include "gallery/jigsaw.h"
#include "gallery/jigsaw_board.h"
#include "gallery/picture_index.h"
#include "gallery_fixture.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "support/headless_host.h"

namespace {

const std::vector<DiscEntry> kEntries = {
    {"Alpha", "alpha", "", false}, {"Beta", "beta", "border", false}, {"Gamma", "gamma", "floater", false}};

// A swap takes the program about 400 ms of retrace waits and pauses; the next click comes later.
std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 600\n"; }

// What the game will do with this seed, worked out with the board alone: for each level, the
// clicks that shuffle it and put every piece home.
std::string winning_clicks(uint32_t seed, int first_level) {
    const int kinds[] = {KIND_PLAIN, KIND_BORDER, KIND_FLOATER};
    Jigsaw j{};
    seed_jigsaw_random(&j, seed);
    std::string script;
    for (int level = first_level; level < JIGSAW_LEVELS; ++level) {
        pick_jigsaw_picture(kinds, 3, level, jigsaw_random(&j));
        lay_out_grid(&j, level);
        put_pieces_home(&j);
        for (int i = 0; i < shuffle_swap_count(&j); ++i) {
            int c1, r1, c2, r2;
            draw_shuffle_cells(&j, &c1, &r1, &c2, &r2);
            swap_recorded_pieces(&j, c1, r1, c2, r2);
        }
        script += click(320, 200);  // shuffle
        for (int r = 0; r < j.rows; ++r)
            for (int c = 0; c < j.columns; ++c) {
                const int home = c + 256 * r;
                if (j.piece[c][r] == home) continue;
                int hc = 0, hr = 0;
                for (int rr = 0; rr < j.rows; ++rr)
                    for (int cc = 0; cc < j.columns; ++cc)
                        if (j.piece[cc][rr] == home) hc = cc, hr = rr;
                script += click(j.cell_x[c][r] + 5, j.cell_y[c][r] + 5);
                script += click(j.cell_x[hc][hr] + j.piece_width - 5, j.cell_y[hc][hr] + j.piece_height - 5);
                swap_recorded_pieces(&j, c, r, hc, hr);
            }
        if (level < JIGSAW_LEVELS - 1) script += click(320, 200) + click(320, 200);  // well done, coming up
    }
    return script;
}

class JigsawGame : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(300);  // a game that never ends fails instead of hanging the run
        root_ = temp_root("game");
        write_test_disc(root_ + "/DISC", kEntries);
    }
    void TearDown() override {
        fix_jigsaw_seed(-1);
        host_stop();
        alarm(0);
    }
    void start(const std::string& script) {
        // The script starts once the program is waiting for the jigsaw menu's click.
        start_headless_host("wait 200\n" + script, root_ + "/DISC");
        ASSERT_EQ(set_screen_mode(SCREEN_16), 1);
        ASSERT_EQ(init_pointer(), 1);
        set_pointer_range(0, 0, 639, 479);
        ASSERT_EQ(dos_set_drive(4), 1);
        ASSERT_EQ(dos_chdir("\\VANTAPOL"), 1);
        load_index_files();
        ASSERT_EQ(g_stereogram_index.count, 3);
    }
    std::vector<uint8_t> screen() const {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(uint8_t(gfx_get_pixel(x, y)));
        return pixels;
    }
    std::string root_;
};

TEST_F(JigsawGame, FromLevel9ToTheEndWithBothEndMessages) {
    const uint32_t seed = 36000;
    fix_jigsaw_seed(seed);
    const std::string shots = "wait 300\nshot amazing\n" + click(320, 200) + "shot game_over\n" + click(320, 200);
    start(click(520, 340) + winning_clicks(seed, 8) + shots);
    EXPECT_EQ(run_jigsaw(), 1);
    EXPECT_EQ(g_pointer.show_count, -1) << "the pointer is left shown";
    const std::string c = host_options().drives['C' - 'A'];
    Shot amazing, over;
    ASSERT_TRUE(read_shot(c + "/amazing.png", &amazing));
    ASSERT_TRUE(read_shot(c + "/game_over.png", &over));
    const Rgb black = shown_colour(0), light = shown_colour(2);
    const std::string a = "Amazing - You have completed level 20!", o = "There are no more levels left - game over";
    EXPECT_TRUE(shows_text(amazing, a, 320 - 4 * int(a.size()), 460, black, light));
    EXPECT_TRUE(shows_text(over, o, 320 - 4 * int(o.size()), 460, black, light));
}

TEST_F(JigsawGame, TheSameSeedGivesTheSamePicturesAndSwaps) {
    // Level 17 on the finest grid, shuffled, then Esc.
    std::vector<std::vector<uint8_t>> boards;
    for (long seed : {777L, 777L, 778L}) {
        fix_jigsaw_seed(seed);
        start(click(520, 340) + click(320, 200) + "key 27\nwait 100\n");
        EXPECT_EQ(run_jigsaw(), 0);
        boards.push_back(screen());
    }
    EXPECT_TRUE(boards[0] == boards[1]);
    EXPECT_FALSE(boards[0] == boards[2]);
}

}  // namespace
