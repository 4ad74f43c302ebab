// Work on the rows of a picture spread over the machine's cores.
#pragma once
#include <functional>

// Calls work(from, to) for consecutive bands of rows 0 .. rows-1, one band at a time on each of
// up to `threads` threads (0: as many as the machine has cores), and returns when all are done.
void for_each_row_band(int rows, int threads, const std::function<void(int from, int to)>& work);
