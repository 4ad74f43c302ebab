// The jigsaw's board: random numbers, grids, shuffle swaps, the picture rule, solving.
#include <gtest/gtest.h>

#include <vector>

#include "gallery/jigsaw_board.h"
#include "gallery/picture_index.h"

namespace {

// Checks the rules of the jigsaw board by calling them directly on a Jigsaw and comparing its
// fields with worked numbers. The random state and the grid both live in that struct, so a test
// seeds it before drawing numbers and lays out the grid before asking for cells, swap counts or
// pieces. The shuffle tests need both, while the picture rule works on a plain array of kinds and
// a given random number.
TEST(JigsawRandom, LinearCongruentialBits16To30) {
    Jigsaw j{};
    seed_jigsaw_random(&j, 1);
    EXPECT_EQ(jigsaw_random(&j), 16838);
    EXPECT_EQ(jigsaw_random(&j), 5758);
    EXPECT_EQ(jigsaw_random(&j), 10113);
    // The state wraps at 32 bits; bit 31 never shows.
    seed_jigsaw_random(&j, 0xffffffffu);
    // The product and sum wrap to 3191464396; shifted by 16 that is 48697, and dropping the top
    // bit leaves 15929.
    EXPECT_EQ(jigsaw_random(&j), int(((0xffffffffu * 1103515245u + 12345u) >> 16) & 0x7fff));
    for (int i = 0; i < 1000; ++i) {
        const int v = jigsaw_random(&j);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(JigsawGrid, FiveGridsTileThePictureArea) {
    struct Case {
        int level, grid, stage, columns, rows, width, height, x0, y0, swaps;
    };
    // Four levels share a grid: level 9 is grid 9 / 4 = 2, stage 9 % 4 = 1, with 2 * (1 + 1) = 4
    // swaps. Six columns of 106 take 636 of 640 pixels, so x0 is 2; spare rows all go above the
    // picture, as with 8 * 55 = 440, which starts at 6 to end at 445.
    const Case cases[] = {
        {0, 0, 0, 4, 3, 160, 148, 0, 2, 2},   {3, 0, 3, 4, 3, 160, 148, 0, 2, 8},
        {4, 1, 0, 5, 4, 128, 111, 0, 2, 2},   {9, 2, 1, 6, 5, 106, 89, 2, 1, 4},
        {14, 3, 2, 8, 6, 80, 74, 0, 2, 6},    {19, 4, 3, 10, 8, 64, 55, 0, 6, 8},
    };
    for (const Case& c : cases) {
        Jigsaw j{};
        lay_out_grid(&j, c.level);
        EXPECT_EQ(j.grid, c.grid) << c.level;
        EXPECT_EQ(j.stage, c.stage) << c.level;
        EXPECT_EQ(j.columns, c.columns) << c.level;
        EXPECT_EQ(j.rows, c.rows) << c.level;
        EXPECT_EQ(j.piece_width, c.width) << c.level;
        EXPECT_EQ(j.piece_height, c.height) << c.level;
        EXPECT_EQ(shuffle_swap_count(&j), c.swaps) << c.level;
        EXPECT_EQ(j.cell_x[0][0], c.x0) << c.level;
        EXPECT_EQ(j.cell_y[0][0], c.y0) << c.level;
        // The last cell ends at row 445 and leaves the same margin on the right as on the left.
        const int lc = j.columns - 1, lr = j.rows - 1;
        EXPECT_EQ(j.cell_y[lc][lr] + j.piece_height - 1, 445) << c.level;
        EXPECT_EQ(j.cell_x[lc][lr] + j.piece_width - 1, 639 - c.x0) << c.level;
        for (int col = 1; col < j.columns; ++col)
            EXPECT_EQ(j.cell_x[col][0], j.cell_x[col - 1][0] + j.piece_width) << c.level;
    }
}

TEST(JigsawGrid, CellAtFindsTheCellIncludingItsEdgesAndNothingInTheMargins) {
    Jigsaw j{};
    lay_out_grid(&j, 8);  // 6 x 5 from (2, 1), 106 x 89
    struct Case {
        int x, y, found, column, row;
    };
    // Column 0 covers x 2 to 107 and row 0 covers y 1 to 89, so 108 and 90 belong to the next
    // cells. The point (300, 300) gives column 298 / 106 = 2 and row 299 / 89 = 3.
    const Case cases[] = {
        {2, 1, 1, 0, 0},     {107, 89, 1, 0, 0},  {108, 89, 1, 1, 0}, {107, 90, 1, 0, 1},
        {637, 445, 1, 5, 4}, {1, 100, 0, 0, 0},   {638, 100, 0, 0, 0}, {100, 0, 0, 0, 0},
        {100, 446, 0, 0, 0}, {300, 300, 1, 2, 3},
    };
    for (const Case& c : cases) {
        int col = -1, row = -1;
        EXPECT_EQ(cell_at(&j, c.x, c.y, &col, &row), c.found) << c.x << "," << c.y;
        // On a miss the column and row are not checked; the zeros in the table only fill the
        // places.
        if (!c.found) continue;
        EXPECT_EQ(col, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

// Starts from a fresh board, so the result depends on seed and level alone. Each swap adds four
// numbers: column and row of the first cell, then of the second.
std::vector<int> shuffle_sequence(uint32_t seed, int level) {
    Jigsaw j{};
    seed_jigsaw_random(&j, seed);
    lay_out_grid(&j, level);
    std::vector<int> cells;
    for (int i = 0; i < shuffle_swap_count(&j); ++i) {
        int c1, r1, c2, r2;
        draw_shuffle_cells(&j, &c1, &r1, &c2, &r2);
        cells.insert(cells.end(), {c1, r1, c2, r2});
    }
    return cells;
}

TEST(JigsawShuffle, SwapsDifferInColumnAndRowAndRepeatWithTheSeed) {
    for (uint32_t seed = 0; seed < 300; ++seed)
        for (int level : {0, 7, 11, 15, 19}) {
            const std::vector<int> cells = shuffle_sequence(seed, level);
            Jigsaw j{};
            lay_out_grid(&j, level);
            for (size_t i = 0; i < cells.size(); i += 4) {
                ASSERT_NE(cells[i], cells[i + 2]);
                ASSERT_NE(cells[i + 1], cells[i + 3]);
                ASSERT_LT(cells[i], j.columns);
                ASSERT_LT(cells[i + 3], j.rows);
            }
            ASSERT_EQ(cells, shuffle_sequence(seed, level));
        }
    EXPECT_NE(shuffle_sequence(1, 3), shuffle_sequence(2, 3));
}

TEST(JigsawSolved, OnlyWhenEveryCellHoldsItsOwnPiece) {
    Jigsaw j{};
    lay_out_grid(&j, 0);
    put_pieces_home(&j);
    EXPECT_EQ(is_solved(&j), 1);
    // A piece is recorded as its home column plus 256 times its home row, here 515.
    EXPECT_EQ(j.piece[3][2], 3 + 256 * 2);
    swap_recorded_pieces(&j, 0, 0, 1, 1);
    swap_recorded_pieces(&j, 2, 0, 3, 2);
    EXPECT_EQ(is_solved(&j), 0);
    // Two pieces that each sit in the other's home: one swap mends both, yet one pair is left.
    swap_recorded_pieces(&j, 1, 1, 0, 0);
    EXPECT_EQ(is_solved(&j), 0);
    swap_recorded_pieces(&j, 3, 2, 2, 0);
    EXPECT_EQ(is_solved(&j), 1);
    // Last column and row count too.
    lay_out_grid(&j, 19);
    put_pieces_home(&j);
    swap_recorded_pieces(&j, 9, 7, 8, 6);
    EXPECT_EQ(is_solved(&j), 0);
    // Pieces wrong only in the last row, or only in the last column, are not solved either.
    for (int last_row = 0; last_row < 2; ++last_row) {
        // The swap of the pass before is still on the board, so each pass must start from home.
        put_pieces_home(&j);
        if (last_row) swap_recorded_pieces(&j, 0, 7, 9, 7);
        else swap_recorded_pieces(&j, 9, 0, 9, 7);
        EXPECT_EQ(is_solved(&j), 0) << last_row;
    }
}

TEST(JigsawPicture, FloaterForTheFirstLevelOnlyFirstFitFromTheRandomStart) {
    const int kinds[] = {KIND_PLAIN, KIND_BORDER, KIND_FLOATER, KIND_PLAIN, KIND_FLOATER};
    struct Case {
        int level, random, picture;
    };
    const Case cases[] = {
        {0, 0, 2}, {0, 2, 2}, {0, 3, 4}, {0, 5 + 4, 4}, {0, 30000, 2},  // 30000 mod 5 = 0
        {1, 0, 0}, {1, 2, 3}, {1, 4, 0}, {19, 1, 1},    {5, 32767, 3},  // 32767 mod 5 = 2
    };
    // The search starts at random mod count and wraps round: level 1 with random 4 starts on a
    // floater, which it may not use, and goes on to entry 0. A border picture does fit the later
    // levels, as level 19 with random 1 shows.
    for (const Case& c : cases)
        EXPECT_EQ(pick_jigsaw_picture(kinds, 5, c.level, c.random), c.picture) << c.level << " " << c.random;
    // No entry fits: the random one is taken.
    const int plain[] = {KIND_PLAIN, KIND_BORDER, KIND_PLAIN};
    // 7 mod 3 = 1, taken although it is no floater.
    EXPECT_EQ(pick_jigsaw_picture(plain, 3, 0, 7), 1);
    const int floaters[] = {KIND_FLOATER, KIND_FLOATER};
    EXPECT_EQ(pick_jigsaw_picture(floaters, 2, 4, 3), 1);
}

}  // namespace
