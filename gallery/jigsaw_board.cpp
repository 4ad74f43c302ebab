// The jigsaw's board: levels and grids, the random numbers, the pieces in their cells.
#include "gallery/jigsaw_board.h"

#include "gallery/picture_index.h"

namespace {

// Keeps the jigsaw's state without drawing anything. lay_out_grid turns a level into a grid with
// cell positions, put_pieces_home records the solved arrangement, and draw_shuffle_cells and
// swap_recorded_pieces mix it up until is_solved finds each piece home again. The layout has to
// come first, because the other steps read columns and rows from the record.
struct GridShape {
    int columns, rows, piece_width, piece_height, x0, y0;
};

// The cells tile the 640 x 446 picture area and end at row 445.
const GridShape kGrids[5] = {
    {4, 3, 160, 148, 0, 2}, {5, 4, 128, 111, 0, 2}, {6, 5, 106, 89, 2, 1},
    {8, 6, 80, 74, 0, 2},   {10, 8, 64, 55, 0, 6},
};

}  // namespace

void seed_jigsaw_random(Jigsaw* j, uint32_t seed) { j->random_state = seed; }

int jigsaw_random(Jigsaw* j) {
    j->random_state = j->random_state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the result is taken from
    // higher up.
    return int((j->random_state >> 16) & 0x7fff);
}

void lay_out_grid(Jigsaw* j, int level) {
    j->level = level;
    // Level 13 gives grid 3 (8 x 6) and stage 1. A level outside 0..19 would read past kGrids.
    j->grid = level / 4;
    j->stage = level % 4;
    const GridShape& g = kGrids[j->grid];
    j->columns = g.columns;
    j->rows = g.rows;
    j->piece_width = g.piece_width;
    j->piece_height = g.piece_height;
    for (int c = 0; c < g.columns; ++c)
        for (int r = 0; r < g.rows; ++r) {
            j->cell_x[c][r] = g.piece_width * c + g.x0;
            j->cell_y[c][r] = g.piece_height * r + g.y0;
        }
}

void put_pieces_home(Jigsaw* j) {
    for (int c = 0; c < j->columns; ++c)
        for (int r = 0; r < j->rows; ++r) j->piece[c][r] = c + 256 * r;
}

int shuffle_swap_count(const Jigsaw* j) { return 2 * (j->stage + 1); }

void draw_shuffle_cells(Jigsaw* j, int* c1, int* r1, int* c2, int* r2) {
    *c1 = jigsaw_random(j) % j->columns;
    *r1 = jigsaw_random(j) % j->rows;
    // Drawing again ends only because each grid has at least two columns and two rows.
    do *c2 = jigsaw_random(j) % j->columns;
    while (*c2 == *c1);
    do *r2 = jigsaw_random(j) % j->rows;
    while (*r2 == *r1);
}

void swap_recorded_pieces(Jigsaw* j, int c1, int r1, int c2, int r2) {
    const int held = j->piece[c1][r1];
    j->piece[c1][r1] = j->piece[c2][r2];
    j->piece[c2][r2] = held;
}

int is_solved(const Jigsaw* j) {
    for (int c = 0; c < j->columns; ++c)
        for (int r = 0; r < j->rows; ++r)
            if (j->piece[c][r] != c + 256 * r) return 0;
    return 1;
}

int cell_at(const Jigsaw* j, int x, int y, int* column, int* row) {
    for (int r = 0; r < j->rows; ++r)
        for (int c = 0; c < j->columns; ++c) {
            const int x1 = j->cell_x[c][r], y1 = j->cell_y[c][r];
            // The right and lower edges are exclusive, so neighbouring cells share no pixel.
            if (x >= x1 && x < x1 + j->piece_width && y >= y1 && y < y1 + j->piece_height) {
                *column = c;
                *row = r;
                return 1;
            }
        }
    return 0;
}

int pick_jigsaw_picture(const int* kinds, int count, int level, int random_value) {
    // The count must be above zero here.
    const int start = random_value % count;
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        const bool floater = kinds[i] == KIND_FLOATER;
        if (floater == (level == 0)) return i;
    }
    // Nothing fits the level, so the random start is used whatever its kind.
    return start;
}
