// Row bands handed out from a shared counter, so that slow bands do not hold up the rest.
#include "tools/stereo/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void for_each_row_band(int rows, int threads, const std::function<void(int from, int to)>& work) {
    if (rows <= 0) return;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int band = std::max(1, std::min(32, rows / (4 * threads)));
    threads = std::min(threads, (rows + band - 1) / band);
    std::atomic<int> next{0};
    auto run = [&] {
        for (int from; (from = next.fetch_add(band)) < rows;) work(from, std::min(rows, from + band));
    };
    if (threads == 1) return run();
    std::vector<std::thread> pool;
    for (int i = 0; i < threads - 1; ++i) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}
