// Depth Ladder's rules with fixed seeds: plateaus apart and in sight, depths in order and far
// enough apart, the clicks' scoring, and the depths found again in the stereogram.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/depth_map.h"
#include "engine/stereogram_reveal.h"
#include "games/common/stereo_picture.h"
#include "games/depth_ladder/ladder_play.h"
#include "games/depth_ladder/ladder_rules.h"
#include "games_fixture.h"

namespace {

TEST(LadderRules, RoundsFollowTheLevels) {
    for (int level = 0; level < LADDER_LEVELS; ++level)
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            GameRandom r;
            seed_game_random(&r, seed);
            LadderRound round;
            // ASSERT stops at the first failing pair of level and seed, since the checks below
            // would read a round that was never made. The 12 is a made-up number of backgrounds;
            // no library is needed for the rules.
            ASSERT_EQ(make_ladder_round(&r, 12, level, PLAY_ROWS, &round), 1) << level << " " << seed;
            const LadderLevel& l = ladder_level(level);
            ASSERT_EQ(round.count, l.plateaus);
            for (int i = 0; i < round.count; ++i) {
                const Plateau& p = round.plateaus[i];
                // Multiples of 4 lose nothing in the 16-colour mode, which works with depth >> 2:
                // 60 becomes 15 and 8 becomes 2, so two different depths never fall together
                // there.
                EXPECT_EQ(p.depth % 4, 0);
                EXPECT_GE(p.depth, 8);
                EXPECT_LE(p.depth, 60);
                EXPECT_GE(p.x - p.radius, 0);
                EXPECT_LT(p.x + p.radius, CANVAS_WIDTH);
                EXPECT_GE(p.y - p.radius, 0);
                EXPECT_LT(p.y + p.radius, PLAY_ROWS) << "in the rows shown";
                EXPECT_EQ(plateau_at(round, p.x, p.y), i);
                for (int k = i + 1; k < round.count; ++k) {
                    const Plateau& q = round.plateaus[k];
                    EXPECT_GE(p.depth - q.depth, l.step) << "nearest first, a step apart";
                    // Squares are compared to stay in whole numbers. Discs with radii 30 and 40
                    // need centres more than 70 apart, so dx * dx + dy * dy must be above 4900;
                    // touching discs fail.
                    const int dx = p.x - q.x, dy = p.y - q.y, d = p.radius + q.radius;
                    EXPECT_GT(dx * dx + dy * dy, d * d) << "apart";
                }
            }
            // The level's calm range is in thousandths of the backgrounds. The lower end rounds
            // down and the upper end up: with 300 as either bound, 12 * 300 = 3600 gives a first
            // index of 3, or an end of 4 that is itself excluded.
            EXPECT_GE(round.background, 12 * l.calm_from / 1000);
            EXPECT_LT(round.background, (12 * l.calm_to + 999) / 1000);
        }
}

TEST(LadderRules, TheSameSeedGivesTheSameRound) {
    auto round_of = [](uint32_t seed) {
        GameRandom r;
        seed_game_random(&r, seed);
        LadderRound round;
        make_ladder_round(&r, 5, 3, PLAY_ROWS, &round);
        std::vector<int> v;
        for (int i = 0; i < round.count; ++i)
            v.insert(v.end(), {round.plateaus[i].x, round.plateaus[i].y, round.plateaus[i].depth});
        return v;
    };
    EXPECT_EQ(round_of(9), round_of(9));
    // Without this check a generator that ignored its seed would pass the line above.
    EXPECT_NE(round_of(9), round_of(10));
}

TEST(LadderRules, ClicksScoreAndCostLives) {
    GameRandom r;
    seed_game_random(&r, 4);
    LadderRound round;
    ASSERT_EQ(make_ladder_round(&r, 1, 0, PLAY_ROWS, &round), 1);
    LadderGame g;
    int points;
    // The third argument is the index of the plateau clicked. Plateaus are stored nearest first,
    // so the right order is simply 0, 1, 2.
    EXPECT_EQ(ladder_click(&g, round, 0, &points), LADDER_RIGHT);
    EXPECT_EQ(points, 50);
    EXPECT_EQ(ladder_click(&g, round, 1, &points), LADDER_RIGHT);
    EXPECT_EQ(ladder_click(&g, round, 2, &points), LADDER_ROUND_DONE);
    EXPECT_EQ(points, 50 + 75) << "the last rung brings the ladder's bonus";
    // Two rungs at 50 and a last one at 50 + 75 = 125 make 225.
    EXPECT_EQ(g.score, 225);
    EXPECT_EQ(g.round, 1);
    EXPECT_EQ(g.next, 0);
    // Finishing the ladder set next back to 0, so index 1 is now out of turn.
    EXPECT_EQ(ladder_click(&g, round, 1, &points), LADDER_WRONG) << "the second before the first";
    EXPECT_EQ(points, 0);
    EXPECT_EQ(g.lives, LADDER_LIVES - 1);
    EXPECT_EQ(g.score, 225);
    // The wrong click ended its round too: one round finished and one failed make the two.
    EXPECT_EQ(g.level, 1) << "two rounds make a level";
    // Each of these is wrong again, as next is still 0. With the earlier mistake that makes three,
    // which ends the game.
    ladder_click(&g, round, 2, &points);
    ladder_click(&g, round, 2, &points);
    EXPECT_EQ(g.over, 1);
}

TEST(LadderRules, AClickCountsWhereTheEyesSeeThePlateau) {
    GameRandom r;
    seed_game_random(&r, 4);
    LadderRound round;
    ASSERT_EQ(make_ladder_round(&r, 1, 0, PLAY_ROWS, &round), 1);
    const Plateau& p = round.plateaus[1];
    // Plateaus are kept in canvas columns and clicks come in screen columns, hence CANVAS_LEFT. A
    // click 56 pixels further left must still find the same plateau.
    EXPECT_EQ(plateau_clicked(round, p.x + CANVAS_LEFT, p.y), 1);
    EXPECT_EQ(plateau_clicked(round, p.x + CANVAS_LEFT - 56, p.y), 1);
}

using LadderDepths = KitLibrary;

TEST_P(LadderDepths, EachPlateauStandsAtItsDepth) {
    GameRandom r;
    seed_game_random(&r, 21);
    LadderRound round;
    ASSERT_EQ(make_ladder_round(&r, library.background_count, 4, PLAY_ROWS, &round), 1);
    // Canvas value 0 is the background's depth, so the buffer has to start cleared before the
    // discs are pasted.
    std::vector<uint8_t> canvas(CANVAS_WIDTH * CANVAS_HEIGHT, 0), pixels(640 * 446);
    for (int i = 0; i < round.count; ++i)
        paste_canvas_disc(canvas.data(), round.plateaus[i].x, round.plateaus[i].y, round.plateaus[i].radius,
                          round.plateaus[i].depth);
    BackgroundTile tile;
    Palette palette;
    // round.background is a place in the calm order and not a tile number, so it must go through
    // calm_order first.
    prepare_round_palette(library.tiles[library.calm_order[round.background]], colours, &tile, &palette);
    render_canvas(canvas.data(), tile, colours, pixels.data());
    std::vector<uint16_t> periods(640 * 446);
    ASSERT_EQ(reveal_periods(pixels.data(), 640, 446, palette, RevealOptions(), periods.data()), 1);
    // Over each plateau's middle the repeat is the one its depth gives, and they come in order.
    int last = 0;
    for (int i = 0; i < round.count; ++i) {
        const Plateau& p = round.plateaus[i];
        // The picture repeats every 120 pixels less the depth's level, so nearer plateaus have
        // shorter repeats. In the 16-colour mode the depth is first cut to its 4-bit form, 48 to
        // 12.
        const int expected = 120 - depth_level(colours, colours == 16 ? p.depth >> 2 : p.depth);
        int found = 0, looked = 0;
        // The square reaches half a radius each way, so its corners lie about 0.71 of a radius
        // from the centre. That keeps the samples off the sloping rim.
        for (int y = p.y - p.radius / 2; y <= p.y + p.radius / 2; ++y)
            for (int x = p.x - p.radius / 2; x <= p.x + p.radius / 2; ++x, ++looked)
                found += std::abs(periods[y * 640 + x + CANVAS_LEFT] - expected) <= 1;
        // Integer form of "more than 70 percent": of 100 looked at, at least 71 must match within
        // one pixel.
        EXPECT_GT(found * 10, looked * 7) << "plateau " << i << ": " << found << " of " << looked;
        // The round is stored nearest first, so the expected repeat must grow strictly from one
        // plateau to the next.
        EXPECT_GT(expected, last);
        last = expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LadderDepths, ::testing::Values(256, 16));

}  // namespace
