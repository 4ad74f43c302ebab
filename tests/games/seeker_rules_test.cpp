// Shape Seeker's rules with fixed seeds over the kit's library: the choices, the levels, the
// scoring, and the hidden shape really in the stereogram where it was placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/depth_map.h"
#include "engine/stereogram_reveal.h"
#include "games/common/stereo_picture.h"
#include "games/shape_seeker/seeker_rules.h"
#include "games_fixture.h"

namespace {

using SeekerRules = KitLibrary;

TEST_P(SeekerRules, QuestionsFollowTheLevels) {
    // The position in this string is the shape's number within its pack: 0 is A, 14 is O and 26 is
    // the digit 0.
    const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int level = 0; level < SEEKER_LEVELS; ++level) {
        const SeekerLevel& l = seeker_level(level);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            GameRandom r;
            seed_game_random(&r, seed);
            SeekerQuestion q;
            ASSERT_EQ(make_seeker_question(&r, *library.editor, library.background_count, level, PLAY_ROWS, &q), 1);
            // A set drops duplicates, so its size falls below the number of choices if a shape
            // comes twice.
            std::set<int32_t> ids(q.choices, q.choices + SEEKER_CHOICES);
            EXPECT_EQ(ids.size(), size_t(SEEKER_CHOICES)) << "four different shapes";
            // An id is the pack number times 256 plus the shape's number in the pack, so division
            // gives the pack and the remainder the shape.
            for (int32_t id : q.choices) EXPECT_EQ(id / 256, l.pack) << "level " << level;
            ASSERT_GE(q.answer, 0);
            ASSERT_LT(q.answer, SEEKER_CHOICES);
            const int n = library.background_count;
            EXPECT_GE(q.background, n * l.calm_from / 1000);
            // The upper end rounds up, and max keeps background 0 allowed when the range would be
            // empty: with calm_to at 0, 999 / 1000 is 0 and the bound becomes 1.
            EXPECT_LT(q.background, std::max(1, (n * l.calm_to + 999) / 1000));
            int w, h;
            const int32_t hidden = q.choices[q.answer];
            // The question stores only the top left corner, so the shape's size is needed to check
            // its right and lower edges.
            object_size(*library.editor, hidden / 256, hidden % 256, &w, &h);
            EXPECT_GE(q.x, 0);
            EXPECT_GE(q.y, 0);
            EXPECT_LE(q.x + w, CANVAS_WIDTH);
            EXPECT_LE(q.y + h, PLAY_ROWS) << "the hidden shape lies in the rows shown";
            if (l.look_alike) {
                // "O" comes with "Q", "D", "C", "0" or "G": the other choices share its group.
                const char c = characters[hidden % 256];
                const char* groups[] = {"OQDC0G", "EFPBR8", "IJLT17", "S5Z2", "MNWVUY", "AHKX4", "369"};
                for (const char* g : groups) {
                    // Each of the 36 characters stands in exactly one group, so the check below
                    // runs once for a question.
                    if (!strchr(g, c)) continue;
                    int alike = 0;
                    for (int32_t id : q.choices) alike += strchr(g, characters[id % 256]) != nullptr;
                    // The hidden shape counts itself. A group of four or more fills all the
                    // choices, but "369" has only three members, so there the count is 3 and the
                    // fourth choice comes from elsewhere.
                    EXPECT_EQ(alike, std::min<int>(SEEKER_CHOICES, int(strlen(g))));
                }
            }
        }
    }
}

TEST_P(SeekerRules, TheSameSeedGivesTheSameQuestions) {
    auto questions = [&](uint32_t seed) {
        GameRandom r;
        // One generator runs through all the levels, so the questions also depend on how many
        // numbers the earlier ones drew.
        seed_game_random(&r, seed);
        std::vector<int> out;
        for (int level = 0; level < SEEKER_LEVELS; ++level) {
            SeekerQuestion q;
            make_seeker_question(&r, *library.editor, library.background_count, level, PLAY_ROWS, &q);
            out.insert(out.end(), {q.choices[0], q.choices[1], q.choices[2], q.choices[3], q.answer, q.background, q.x, q.y});
        }
        return out;
    };
    EXPECT_EQ(questions(7), questions(7));
    EXPECT_NE(questions(7), questions(8));
}

// The stereogram of a question, revealed again: the shortest repeats lie where the shape was put.
TEST_P(SeekerRules, TheHiddenShapeIsWhereItWasPlaced) {
    for (uint32_t seed : {3u, 11u, 29u}) {
        GameRandom r;
        seed_game_random(&r, seed);
        SeekerQuestion q;
        ASSERT_EQ(make_seeker_question(&r, *library.editor, library.background_count, 0, PLAY_ROWS, &q), 1);
        std::vector<uint8_t> canvas(CANVAS_WIDTH * CANVAS_HEIGHT, 0), pixels(640 * 446);
        ASSERT_EQ(paste_canvas_object(canvas.data(), *library.editor, q.choices[q.answer], q.x, q.y), 1);
        BackgroundTile tile;
        Palette palette;
        // The background is an index into the calm order, which gives the tile's own number.
        prepare_round_palette(library.tiles[library.calm_order[q.background]], colours, &tile, &palette);
        render_canvas(canvas.data(), tile, colours, pixels.data());
        std::vector<uint16_t> periods(640 * 446);
        ASSERT_EQ(reveal_periods(pixels.data(), 640, 446, palette, RevealOptions(), periods.data()), 1);
        // Where the recovered repeat is clearly shorter than the background's, the scene stands
        // nearer: over much of the shape's raised part, and nowhere away from its rows (within a
        // repeat to either side the pattern echoes the shape, as every stereogram does).
        int w, h;
        const int32_t hidden = q.choices[q.answer];
        object_size(*library.editor, hidden / 256, hidden % 256, &w, &h);
        // This is the repeat at depth 0, the longest one in the picture; raised parts shorten it.
        const int background_period = 120 - depth_level(colours, 0);
        long raised = 0, near_on_box = 0, near_elsewhere = 0;
        for (int y = 0; y < PLAY_ROWS; ++y)
            for (int x = 0; x < CANVAS_WIDTH; ++x) {
                const int p = periods[y * 640 + x + CANVAS_LEFT];
                // A period of 0 is not counted as near, and the margin of 3 keeps small reading
                // errors on the background out of the count.
                const bool nearer = p > 0 && p <= background_period - 3;
                const bool on_box = x >= q.x - 8 && x < q.x + w + 8 && y >= q.y - 8 && y < q.y + h + 8;
                // The 128 columns on each side are more than the longest possible repeat of 120,
                // so echoes of the shape fall inside this wider box and are not counted as strays.
                const bool echo = x >= q.x - 128 && x < q.x + w + 128 && y >= q.y - 8 && y < q.y + h + 8;
                // Counts only canvas depths of 16 and more, so faint parts of the shape do not
                // raise the number that must be found.
                raised += canvas[y * CANVAS_WIDTH + x] >= 16;
                if (nearer && on_box) ++near_on_box;
                // The first repeat after the margin has too little before it to be read.
                if (nearer && !echo && x >= 120) ++near_elsewhere;
            }
        // Without enough raised pixels the ratios below would say little, and with none of them
        // the stray check could not pass.
        ASSERT_GT(raised, 300) << seed;
        // At least three tenths of the raised area must read as near; strays must stay under a
        // tenth of those hits, so 1000 hits allow 99.
        EXPECT_GT(near_on_box * 10, raised * 3) << "seed " << seed << ": " << near_on_box << " near of " << raised;
        EXPECT_LT(near_elsewhere * 10, near_on_box) << "seed " << seed << ": " << near_elsewhere << " elsewhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SeekerRules, ::testing::Values(256, 16));

TEST(SeekerGame, ScoresLivesAndLevels) {
    SeekerGame g;
    EXPECT_EQ(seeker_points(0, -1), 100);
    // The second argument runs to 1000 and scales a bonus: at level 2, going from 1000 to 500
    // takes the points from 300 to 250. A negative value is accepted as well, as in the line
    // above.
    EXPECT_EQ(seeker_points(2, 1000), 300);
    EXPECT_EQ(seeker_points(2, 500), 250);
    EXPECT_EQ(seeker_answer(&g, 1, -1), 100);
    EXPECT_EQ(g.score, 100);
    EXPECT_EQ(seeker_answer(&g, 0, 0), 0);
    EXPECT_EQ(g.lives, SEEKER_LIVES - 1);
    EXPECT_EQ(g.score, 100) << "a wrong answer costs a life, never points";
    seeker_answer(&g, 1, -1);
    seeker_answer(&g, 1, -1);
    // The wrong answer counts as a question too: right, wrong, right, right make the four.
    EXPECT_EQ(g.level, 1) << "four questions make a level";
    EXPECT_EQ(g.question, 0);
    seeker_answer(&g, 0, 0);
    seeker_answer(&g, 0, 0);
    // Three wrong answers in all use up the lives. The value 1 marks a lost game, while 2 below
    // marks one played through.
    EXPECT_EQ(g.over, 1);
    EXPECT_EQ(g.lives, 0);
    EXPECT_EQ(seeker_answer(&g, 1, 1000), 0) << "nothing after the end";

    SeekerGame all;
    for (int i = 0; i < SEEKER_LEVELS * SEEKER_QUESTIONS; ++i) seeker_answer(&all, 1, 0);
    EXPECT_EQ(all.over, 2);
    // After the final question the level stays on the last one, so it remains a valid index for
    // seeker_level.
    EXPECT_EQ(all.level, SEEKER_LEVELS - 1);
}

}  // namespace
