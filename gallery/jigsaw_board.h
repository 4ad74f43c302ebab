// The jigsaw's board: levels and grids, the random numbers, the pieces in their cells.
#pragma once
#include <cstdint>

enum { JIGSAW_LEVELS = 20, JIGSAW_MAX_COLUMNS = 10, JIGSAW_MAX_ROWS = 8 };

struct Jigsaw {
    int level;    // 0..19
    int picture;  // index into the stereogram list
    int grid;     // level / 4
    int stage;    // level mod 4
    int columns, rows;
    int piece_width, piece_height;
    int cell_x[JIGSAW_MAX_COLUMNS][JIGSAW_MAX_ROWS];  // top-left pixel of cell (column, row)
    int cell_y[JIGSAW_MAX_COLUMNS][JIGSAW_MAX_ROWS];
    int piece[JIGSAW_MAX_COLUMNS][JIGSAW_MAX_ROWS];   // home column + 256 x home row
    uint8_t* swap_a;
    uint8_t* swap_b;
    uint32_t random_state;
};

void seed_jigsaw_random(Jigsaw* j, uint32_t seed);
int jigsaw_random(Jigsaw* j);  // 0..32767

// Grid, stage, sizes and cell positions for level; the swap buffers are not touched.
void lay_out_grid(Jigsaw* j, int level);
void put_pieces_home(Jigsaw* j);
int shuffle_swap_count(const Jigsaw* j);  // 2, 4, 6 or 8
// Draws the next shuffle swap: two cells that differ in both column and row.
void draw_shuffle_cells(Jigsaw* j, int* c1, int* r1, int* c2, int* r2);
void swap_recorded_pieces(Jigsaw* j, int c1, int r1, int c2, int r2);
int is_solved(const Jigsaw* j);
// The first cell in row-by-row order that holds the point; 1 found.
int cell_at(const Jigsaw* j, int x, int y, int* column, int* row);

// Level 0 wants a floater, every other level anything but one; the first fit from a random start.
int pick_jigsaw_picture(const int* kinds, int count, int level, int random_value);
