// Floyd-Steinberg onto a fixed 16-colour palette, in integers, as the installer converts pictures.
#include "installer/dither_to_palette.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "display/screen.h"

#if VTP_DITHER_THREADS
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

int clamp_channel(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

long distance(const int value[3], const int target[3]) {
    long sum = 0;
    for (int c = 0; c < 3; ++c) {
        const long d = value[c] - target[c];
        sum += d * d;
    }
    return sum;
}

// The nearest target, the lower index winning a tie, looked for only among the candidates of
// the value's cell: the cube of 8 x 8 x 8 values it lies in. A target is a candidate when it
// comes as near some point of the cube as the best target's farthest point, so every target
// that can be nearest anywhere in the cube is one; most cubes have a single candidate.
enum { CELL_SHIFT = 3, CELL_SIZE = 1 << CELL_SHIFT, CELLS = 256 / CELL_SIZE, MANY = 16, NOT_YET = 255 };

// On one thread the cells are filled as they are first met; before rows run on several, all of
// them are filled, a plane of cells a thread at a time, and then only read.
struct NearestCells {
    int targets[DITHER_TARGETS][3] = {};
    bool made = false;
    bool complete = false;  // every cell filled
    bool bytes = false;     // every target channel in 0..255, as the tables below need
    // For each channel, each row of cells along it and each target: the squared distance from
    // the target to the nearest and to the farthest value of the row in that channel.
    int near[3][CELLS][DITHER_TARGETS] = {}, far[3][CELLS][DITHER_TARGETS] = {};
    uint16_t candidates[CELLS * CELLS * CELLS] = {};  // a bit a target
    uint8_t sole[CELLS * CELLS * CELLS] = {};          // the one candidate, MANY, or NOT_YET
};

void make_channel_distances(NearestCells& n) {
    n.bytes = true;
    for (int i = 0; i < DITHER_TARGETS; ++i)
        for (int c = 0; c < 3; ++c) n.bytes = n.bytes && n.targets[i][c] >= 0 && n.targets[i][c] <= 255;
    if (!n.bytes) return;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < CELLS; ++row)
            for (int i = 0; i < DITHER_TARGETS; ++i) {
                const int lo = row * CELL_SIZE, hi = lo + CELL_SIZE - 1, t = n.targets[i][c];
                const int d_near = t < lo ? lo - t : t > hi ? t - hi : 0;
                const int d_far = t - lo > hi - t ? t - lo : hi - t;
                n.near[c][row][i] = d_near * d_near;
                n.far[c][row][i] = d_far * d_far;
            }
}

// The cells of red row r, green g and blue b from `from` to `to`: the sums of three channels'
// distances, 16 at a time (plain loops the compiler makes vector code).
void fill_cells(NearestCells& n, int r, int g, int from, int to) {
    const int cell0 = (r * CELLS + g) * CELLS;
    if (!n.bytes) {  // targets no picture has: every one is looked at
        for (int b = from; b < to; ++b) n.candidates[cell0 + b] = 0xFFFF, n.sole[cell0 + b] = MANY;
        return;
    }
    int near_rg[DITHER_TARGETS], far_rg[DITHER_TARGETS];
    for (int i = 0; i < DITHER_TARGETS; ++i) {
        near_rg[i] = n.near[0][r][i] + n.near[1][g][i];
        far_rg[i] = n.far[0][r][i] + n.far[1][g][i];
    }
    for (int b = from; b < to; ++b) {
        int near[DITHER_TARGETS], far[DITHER_TARGETS];
        for (int i = 0; i < DITHER_TARGETS; ++i) {
            near[i] = near_rg[i] + n.near[2][b][i];
            far[i] = far_rg[i] + n.far[2][b][i];
        }
        int farthest_best = far[0];
        for (int i = 1; i < DITHER_TARGETS; ++i) farthest_best = far[i] < farthest_best ? far[i] : farthest_best;
        unsigned mask = 0;
        for (int i = 0; i < DITHER_TARGETS; ++i) mask |= unsigned(near[i] <= farthest_best) << i;
        n.candidates[cell0 + b] = uint16_t(mask);
        n.sole[cell0 + b] = (mask & (mask - 1)) ? uint8_t(MANY) : uint8_t(__builtin_ctz(mask));
    }
}

// The cells with several candidates, and (on one thread) the cells not met yet.
__attribute__((noinline)) int nearest_of_several(const int value[3], NearestCells& n, int cell) {
    if (n.sole[cell] == NOT_YET) {
        fill_cells(n, cell / (CELLS * CELLS), cell / CELLS % CELLS, cell % CELLS, cell % CELLS + 1);
        if (n.sole[cell] != MANY) return n.sole[cell];
    }
    uint16_t mask = n.candidates[cell];
    int best = __builtin_ctz(mask);
    mask = uint16_t(mask & (mask - 1));
    long best_sum = distance(value, n.targets[best]);
    for (; mask; mask = uint16_t(mask & (mask - 1))) {
        const int i = __builtin_ctz(mask);
        const long sum = distance(value, n.targets[i]);
        if (sum < best_sum) best_sum = sum, best = i;  // the lower index wins a tie
    }
    return best;
}

inline __attribute__((always_inline)) int nearest_target(const int value[3], NearestCells& n) {
    const int cell = (value[0] >> CELL_SHIFT) * CELLS * CELLS + (value[1] >> CELL_SHIFT) * CELLS + (value[2] >> CELL_SHIFT);
    const uint8_t sole = n.sole[cell];
    if (__builtin_expect(sole < DITHER_TARGETS, 1)) return sole;
    return nearest_of_several(value, n, cell);
}

// Kept from one call to the next while the targets stay the same (the installer's 16 colours).
NearestCells& cells_for(const Palette& targets) {
    static thread_local std::unique_ptr<NearestCells> cells(new NearestCells());  // given back as the thread ends
    NearestCells& n = *cells;
    bool same = n.made;
    for (int i = 0; i < DITHER_TARGETS && same; ++i)
        for (int c = 0; c < 3; ++c) same = same && n.targets[i][c] == targets.rgb[i][c];
    if (!same) {
        for (int i = 0; i < DITHER_TARGETS; ++i)
            for (int c = 0; c < 3; ++c) n.targets[i][c] = targets.rgb[i][c];
        make_channel_distances(n);
        std::memset(n.sole, NOT_YET, sizeof n.sole);
        n.made = true;
        n.complete = false;
    }
    return n;
}

// What a row leaves for the row below it, a channel at a time: at most 9/16 of three errors of
// at most 255, so 16 bits hold it (and half as much passes between cores).
struct RowErrors {
    int16_t c[3][DITHER_MAX_WIDTH];
};

struct Conversion {
    uint8_t* raster;
    int width, height;
    const Palette* source;
    const Palette* targets;
    NearestCells* cells;
    std::atomic<int>* rows_done;
};

// Rows finish in order, each after the one above; a thread that finished a row may tell of it
// after the thread of the next row did.
void tell_rows_done(const Conversion& k, int rows) {
    if (!k.rows_done) return;
    int seen = k.rows_done->load(std::memory_order_relaxed);
    while (seen < rows && !k.rows_done->compare_exchange_weak(seen, rows, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

// One row, taking what the row above left in `above` and leaving this row's share in `below`
// (every entry of the row's width is written). The gate hands out the pixels in stretches:
// until(x) waits until the stretch from x may be done and gives its end, passed(x) says that
// the pixels before x are done and their share is in `below`.
template <class Gate>
void dither_row(const Conversion& k, int y, const RowErrors& above, RowErrors& below, Gate& gate) {
    uint8_t* line = k.raster + (long)y * k.width;
    const int width = k.width, last = DITHER_MAX_WIDTH - 1;
    const Palette& source = *k.source;
    const Palette& targets = *k.targets;
    // What pixel x - 1 passes to x, and what x - 1 and x have gathered for the row below, are
    // kept in registers. Nothing is written past the row's end, where nothing is read.
    int ahead[3] = {0, 0, 0}, below_left[3] = {0, 0, 0}, below_here[3] = {0, 0, 0};
    for (int x = 0; x < width;) {
        const int end = gate.until(x);
        // Another core may have just written what the row above left: asked for all at once.
        if (Gate::SHARED)
            for (int c = 0; c < 3; ++c)
                for (int at = x; at < end; at += 32) __builtin_prefetch(&above.c[c][at]);
        for (; x < end; ++x) {
            int value[3];
            const int* from = source.rgb[line[x]];
            for (int c = 0; c < 3; ++c) value[c] = clamp_channel(from[c] + above.c[c][x] + ahead[c]);
            const int t = nearest_target(value, *k.cells);
            line[x] = (uint8_t)t;
            for (int c = 0; c < 3; ++c) {
                const int e = value[c] - targets.rgb[t][c];
                ahead[c] = x < last ? 7 * e / 16 : 0;
                if (x > 0) below.c[c][x - 1] = int16_t(below_left[c] + 3 * e / 16);
                below_left[c] = below_here[c] + 5 * e / 16;
                below_here[c] = x < last ? e / 16 : 0;
            }
        }
        if (x < width) gate.passed(x);
    }
    for (int c = 0; c < 3; ++c) below.c[c][width - 1] = int16_t(below_left[c]);
    gate.passed(width);
}

struct WholeRow {
    static constexpr bool SHARED = false;
    int width;
    int until(int) const { return width; }
    void passed(int) const {}
};

void report_row(int y, int height, void (*progress)(int percent)) {
    if (progress && (y % 10 == 0 || y == height - 1)) progress(y * 100 / height);
}

void dither_one_thread(const Conversion& k, void (*progress)(int percent)) {
    // Per thread: the content kit converts several pictures at once.
    static thread_local RowErrors rows[2];
    std::memset(rows, 0, sizeof rows);
    WholeRow gate{k.width};
    for (int y = 0; y < k.height; ++y) {
        report_row(y, k.height, progress);
        dither_row(k, y, rows[y & 1], rows[(y + 1) & 1], gate);
        tell_rows_done(k, y + 1);
    }
}

#if VTP_DITHER_THREADS
// Rows at once as a wavefront: pixel x of a row needs the row above done up to its pixel x + 1
// (which leaves the share that falls below-left), so each row follows the one above a stretch
// behind, and the result is the one thread's byte for byte. Rows are taken in order from a
// counter; a row is done only after the one above it, so the rows under way are always the last
// ones taken, at most one a thread.
enum { STRETCH = 64, MAX_THREADS = 8, MAX_ASKED = 64 };

struct alignas(64) Published {
    // y x (width + 1) + pixels done of the last row y held here: only ever grows.
    std::atomic<long long> done{0};
    // How long this lane's rows waited for the rows above, in microseconds: on a machine whose
    // cores are busy, threads held up elsewhere keep the others waiting.
    std::atomic<long long> waited_us{0};
};

// How many threads the conversions that choose their own should take at most: fewer after a
// picture whose threads waited a quarter of the time or more, one more after one where they
// waited less than a tenth.
std::atomic<int> g_threads_advised{MAX_THREADS};

struct Wavefront {
    Conversion k;
    int lanes = 1;                 // rows under way at most: slots of `published`
    std::vector<Published> published;
    std::vector<RowErrors> errors;  // lanes + 1 of them: row y reads errors_of(y), writes errors_of(y + 1)
    alignas(64) std::atomic<int> next_row{0};
    alignas(64) std::atomic<int> next_plane{0};  // of the cells to fill first, when they are not
    std::atomic<int> planes_filled{0};
    bool fill = false;
    int reported = 0;  // rows whose progress the calling thread has given
    void (*progress)(int percent) = nullptr;

    long long mark(int y, int x) const { return (long long)y * (k.width + 1) + x; }
    RowErrors& errors_of(int y) { return errors[size_t(y % (lanes + 1))]; }

    // From the calling thread only: the progress of every row taken so far, in order.
    void report_taken() {
        const int taken = std::min(next_row.load(std::memory_order_relaxed), k.height);
        for (; reported < taken; ++reported) report_row(reported, k.height, progress);
    }
};

// A spin while another core gets on; after a while the core is offered to a thread held up
// elsewhere, and when the wait goes on (on a machine whose cores are all busy), given up for a
// moment at a time.
enum { LONG_WAIT = 256 };  // spins: a wait past them offers the core to others

void wait_a_little(int spins) {
    if (spins < LONG_WAIT) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else if (spins < 2 * LONG_WAIT) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

struct StretchGate {
    static constexpr bool SHARED = true;
    Wavefront& w;
    int y;
    // As far as the row above allows, a stretch at most: pixel x needs it done to x + 2 pixels
    // (pixel x + 1 leaves what falls below-left), all of it for the row's last pixel.
    int until(int x) {
        const int width = w.k.width;
        int end = std::min(x + STRETCH, width);
        if (y > 0) {
            const long long from = w.mark(y - 1, 0);
            const std::atomic<long long>& above = w.published[size_t((y - 1) % w.lanes)].done;
            const long long want = from + std::min(x + 2, width);
            long long seen = above.load(std::memory_order_acquire);
            if (seen < want) {
                const auto start = std::chrono::steady_clock::now();
                for (int spins = 0; (seen = above.load(std::memory_order_acquire)) < want; ++spins) wait_a_little(spins);
                const auto waited = std::chrono::steady_clock::now() - start;
                w.published[size_t(y % w.lanes)].waited_us.fetch_add(
                    std::chrono::duration_cast<std::chrono::microseconds>(waited).count(), std::memory_order_relaxed);
            }
            const long long done = seen - from;  // beyond width: a later row holds the slot, this one is done
            if (done < width) end = std::min(end, int(done) - 1);
        }
        return end;
    }
    void passed(int x) { w.published[size_t(y % w.lanes)].done.store(w.mark(y, x), std::memory_order_release); }
};

void take_rows(Wavefront& w) {
    if (w.fill) {
        for (int r; (r = w.next_plane.fetch_add(1, std::memory_order_relaxed)) < CELLS;) {
            for (int g = 0; g < CELLS; ++g) fill_cells(*w.k.cells, r, g, 0, CELLS);
            w.planes_filled.fetch_add(1, std::memory_order_release);
        }
        for (int spins = 0; w.planes_filled.load(std::memory_order_acquire) < CELLS; ++spins) wait_a_little(spins);
    }
    for (;;) {
        const int y = w.next_row.fetch_add(1, std::memory_order_relaxed);
        if (y >= w.k.height) return;
        StretchGate gate{w, y};
        dither_row(w.k, y, w.errors_of(y), w.errors_of(y + 1), gate);
        tell_rows_done(w.k, y + 1);
    }
}

// Helper threads kept from one conversion to the next (waking them costs far less than starting
// them), used by one conversion at a time; never given back, as they outlive main.
struct Helpers {
    std::mutex busy;  // held by the conversion using them
    std::mutex m;     // guards what follows
    std::condition_variable wake, finished;
    Wavefront* job = nullptr;
    unsigned round = 0;  // one more for each job
    int wanted = 0;      // helpers the job takes, the first ones
    int made = 0;
    int running = 0;  // helpers still in the job
};

Helpers& helpers() {
    static Helpers* h = new Helpers();
    return *h;
}

void helper_loop(Helpers* h, int index) {
    unsigned seen = 0;
    std::unique_lock<std::mutex> l(h->m);
    for (;;) {
        h->wake.wait(l, [&] { return h->round != seen; });
        seen = h->round;
        if (index >= h->wanted) continue;
        Wavefront* w = h->job;
        l.unlock();
        take_rows(*w);
        l.lock();
        if (--h->running == 0) h->finished.notify_one();
    }
}

// After a conversion on the threads chosen, `workers` of them for `wall_us`: the advice for the next.
void advise_threads(const Wavefront& w, int workers, long long wall_us) {
    long long waited = 0;
    for (const Published& lane : w.published) waited += lane.waited_us.load(std::memory_order_relaxed);
    const long long available = (long long)workers * wall_us;
    if (workers < 1 || available < 1) return;
    const int threads = w.lanes;
    const int next = 2 * waited > available ? threads - 2 : 4 * waited > available ? threads - 1
                   : 10 * waited < available ? threads + 1 : threads;
    g_threads_advised.store(std::max(2, std::min(int(MAX_THREADS), next)), std::memory_order_relaxed);
}

// 0 when the helpers are busy with another conversion (or cannot be had).
int dither_threads(const Conversion& k, int threads, bool chosen, void (*progress)(int percent)) {
    Helpers& h = helpers();
    std::unique_lock<std::mutex> busy(h.busy, std::try_to_lock);
    if (!busy) return 0;
    std::unique_ptr<Wavefront> w(new (std::nothrow) Wavefront());
    if (!w) return 0;
    w->k = k;
    w->lanes = threads;
    w->progress = progress;
    w->fill = !k.cells->complete;
    w->published = std::vector<Published>(size_t(threads));
    w->errors.resize(size_t(threads + 1));  // zeros: what row 0 takes from above
    // With progress to give, the calling thread only gives it, so that however long the
    // progress takes (a retrace wait in a window), no row waits for it.
    const int wanted = progress ? threads : threads - 1;
    int used = 0;
    {
        std::lock_guard<std::mutex> l(h.m);
        for (; h.made < wanted; ++h.made) {
            try {
                std::thread(helper_loop, &h, h.made).detach();
            } catch (...) {
                break;  // a thread that cannot start leaves its rows to the others
            }
        }
        if (progress && h.made == 0) return 0;
        h.job = w.get();
        used = h.wanted = h.running = std::min(wanted, h.made);
        ++h.round;
    }
    const int workers = used + (progress ? 0 : 1);
    const auto start = std::chrono::steady_clock::now();
    h.wake.notify_all();
    if (progress) {
        for (int spins = 0; w->next_row.load(std::memory_order_relaxed) < k.height; ++spins) {
            w->report_taken();
            wait_a_little(spins);
        }
    } else {
        take_rows(*w);
    }
    {
        std::unique_lock<std::mutex> l(h.m);
        h.finished.wait(l, [&] { return h.running == 0; });
        h.job = nullptr;
    }
    k.cells->complete = true;
    if (chosen)
        advise_threads(*w, workers,
                       std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    w->report_taken();
    return 1;
}
#endif

}  // namespace

int dither_threads_for(int width, int height) {
#if VTP_DITHER_THREADS
    // Under about a millisecond of work, starting threads costs more than they give.
    if (long(width) * height < 65536) return 1;
    // Rows overlap only by as many stretches as a row holds: a narrow, tall picture on threads
    // would hand each row from thread to thread, waiting at every one.
    const int cores = int(std::thread::hardware_concurrency());
    return std::max(1, std::min({cores, g_threads_advised.load(std::memory_order_relaxed), height / 16,
                                 width / int(STRETCH)}));
#else
    (void)width, (void)height;
    return 1;
#endif
}

int dither_to_palette_on(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                         void (*progress)(int percent), int threads, std::atomic<int>* rows_done) {
    // The error rows hold 640 entries; a wider picture has no place in them.
    if (!raster || width < 1 || width > DITHER_MAX_WIDTH || height < 1) return 0;
    const bool chosen = threads < 1;
    if (chosen) threads = dither_threads_for(width, height);
    const Conversion k{raster, width, height, &source, &targets, &cells_for(targets), rows_done};
#if VTP_DITHER_THREADS
    threads = std::min({threads, int(MAX_ASKED), height});
    if (threads > 1 && dither_threads(k, threads, chosen, progress)) return 1;
#endif
    dither_one_thread(k, progress);
    return 1;
}

int dither_to_palette(uint8_t* raster, int width, int height, const Palette& source, const Palette& targets,
                      void (*progress)(int percent)) {
    return dither_to_palette_on(raster, width, height, source, targets, progress, 0);
}
