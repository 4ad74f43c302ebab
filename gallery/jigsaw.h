// The jigsaw: 20 levels of swapping the pieces of a gallery stereogram back into place.
#pragma once

struct Jigsaw;

// 1 when the user finished level 20, 0 otherwise; the pointer is left hidden.
int run_jigsaw();

// For tests: every game is seeded with seed instead of the time; -1 goes back to the time.
void fix_jigsaw_seed(long seed);

int choose_jigsaw_picture(Jigsaw* j, int level);
int set_up_grid(Jigsaw* j, int level);  // 1 ok, 0 when a swap buffer cannot be allocated
void free_swap_buffers(Jigsaw* j);
void swap_pieces(Jigsaw* j, int c1, int r1, int c2, int r2);
void jigsaw_message(const char* text);
void draw_level_bar(const Jigsaw* j);
int cell_at_pointer(const Jigsaw* j, int* column, int* row);
