// Settling rows. The search before this pass reads each row through five rows at once, so an
// edge that slants between rows lands where most of the five put it. Here each row is read
// alone, as the cheapest path of periods along it, paying for:
// - a pixel that is no copy at its period. Where the row stepped nearer one repeat back (within
//   a few columns of where the row has the step so far), the strip sends the pixel another
//   one, from a new repeat before that, and matching that counts as well;
// - a change of period;
// - each level it stands apart from the rows above and below (up to a few levels, so that a
//   real step between rows costs not much more than the rings of a curved surface). This
//   places the edges the pixels leave open (a pattern's smooth parts copy at any period) where
//   the rows beside them put theirs;
// - each level nearer than the farthest: what nothing decides goes farther.
// Rows of one parity are settled from the other's, then the other way, three times over; a
// nearer sliver of a column or two between farther sides is a chance match and is removed.
#include "engine/reveal_settle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum {
    MISMATCH = 64,
    CHANGE = 40,
    VERTICAL = 16,
    VERTICAL_CAP = 4,
    FARTHER = 2,
    FARTHER_CAP = 6,
    SCENE_LEVELS = 16,  // few colours: levels below the farthest a column may take past which a copy decides
    REACH = 8,  // columns each side whose periods (in this row and the rows beside) a column may take
    SPAN = 16,  // at most this many periods beyond the column's own and those above and below it
    STRAY_REACH = 3,
    SPIKE = 2
};

// What a row's columns read besides the settler's own state.
struct Pass {
    int pmax, w;
    const int16_t* vertical;  // the settler's tables
    const int16_t* farther_by;
    const int16_t* farther_rev;
    const int* above_at;  // per column: where in `vertical` by_above reads
    const int* below_at;
    // By period: what standing apart from the row above (below) costs at column x.
    const int16_t* by_above(int x) const { return vertical + above_at[x]; }
    const int16_t* by_below(int x) const { return vertical + below_at[x]; }
};
// The path costs after the column before, less their least (so they fit 16 bits: a kept
// period's cost is at most a change and one column's costs above the least).
struct State {
    int plo = 0, phi = -1;  // the periods `cost` holds
    int best_p = -1;        // the longest period with the least cost (shortest when cross); -1: none
};
// A cost no path reaches. Entries for the periods a column does not hold are this less at most
// a column's costs, which still counts as none: kept costs stay below a change and a column's
// costs (at most a few thousand however deep the scene).
const int16_t NEVER16 = 0x4000;
enum { LANES = 8, SPARE = 2 * LANES };  // periods a column takes at once, which is nearly every column's all; entries read past a table's end

struct RowSettler {
    std::vector<int> lo, hi, best_at, nearer_to;  // best_at: the cheapest period at each column
    std::vector<uint16_t> column_lo, column_hi, window_lo, window_hi, result;
    // The tables as 16-bit costs, each with SPARE entries to spare past its end.
    // vertical_cost: by p - the period above or below, then (from its entry `level`) zeros by p
    // for where that period is unknown.
    std::vector<int16_t> vertical_cost, farther_cost, farther_back;
    std::vector<int> above_at, below_at;  // per column: where by_above (by_below) starts in vertical_cost
    const RevealPlan* tables_for = nullptr;  // the plan the farther tables and identity_classes were made for
    bool identity_classes = false;  // each palette entry its own class
    std::vector<int16_t> cost;  // per period, the cheapest path to the column before, less its least
    std::vector<int> wide;      // a column of more than LANES periods: its costs before the least is taken
    // Per column (`stride` bytes each), a byte per period from the column's lowest: whether the
    // path keeps the period from the column before (else it comes from that column's best_at,
    // or starts a run where that column has none).
    std::vector<uint8_t> stays;
    std::vector<uint8_t> step_near;  // a step nearer within STRAY_REACH columns
    // Per column, each after `before` bytes (read by the periods of columns nearer the row's
    // start than they are): the row's classes, the class a stray copy of the column (one a step
    // nearer sends) may show besides its own (its own where none may), and whether its stray
    // copies may show more than one other class (any_several: in some column).
    std::vector<uint8_t> own_classes, stray_classes, several;
    int before = 0;
    bool any_several = false;
    int stride = 1;  // bytes of `stays` per column
    std::vector<uint8_t> step;
    std::vector<uint16_t> raw;  // the path before unknowns and slivers
    std::vector<uint8_t> could_start;  // per column: whether a sliver could start there
    // Columns x0 .. x1 - 1 of the cheapest paths (kept apart from the rest, so that the compiler
    // gives its loops the registers).
    // (One for each way of viewing, so that the loop has no choice on it.)
    template <bool cross>
    __attribute__((noinline)) void columns(const Pass& pass, int x0, int x1, State& state);
    // One column the plain way (more than LANES periods, or stray copies of more than one other
    // class): its cheapest period; the costs from plo .. phi to its own.
    template <bool cross>
    __attribute__((noinline)) int column_slow(const Pass& pass, int x, bool running, int plo, int phi);
    // The same for a column of LANES + 1 .. 2 * LANES periods, two vectors of them.
    template <bool cross>
    __attribute__((noinline)) int column_sixteen(const Pass& pass, int x, bool running, int plo, int phi);
    // The cost of period p at column x for the pixel it copies (whose class is mine).
    int mismatch_at(int x, int p, uint8_t mine, int w) const;
    // Whether the row changed; with memory, from the mark before `start` (columns before it
    // unchanged since the row was last settled), else from the row's start. -1: the path found
    // from the mark does not meet the last one there, and the row is to be settled from its start.
    int settle(const RevealPlan& plan, const uint8_t* pixels, uint16_t* periods, int y, RevealSettleMemory* memory,
                int start);
};

#if defined(__SSE2__)
// Per count of lanes (0 .. LANES): in the lanes from that one on, NEVER16 (`never`) or all
// bits (`all`); 0 in those before.
struct LaneMasks {
    alignas(16) int16_t never[LANES + 1][LANES] = {};
    alignas(16) int16_t all[LANES + 1][LANES] = {};
    constexpr LaneMasks() {
        for (int n = 0; n <= LANES; ++n)
            for (int k = n; k < LANES; ++k) never[n][k] = NEVER16, all[n][k] = -1;
    }
};
constexpr LaneMasks lane_masks;
#endif

// The periods plo .. phi of the costs no longer held.
__attribute__((noinline, cold)) void clear_costs(int16_t* costs, int plo, int phi) {
    for (int p = plo; p <= phi; ++p) costs[p] = NEVER16;
}

int RowSettler::mismatch_at(int x, int p, uint8_t mine, int w) const {
    const uint8_t* cls = own_classes.data() + before;
    if (x < p) return 0;
    // Without a branch on the pixels, which no predictor can guess in a picture of dots.
    const unsigned differs = cls[x - p] != mine;
    const int at = x - p + 1;
    int add = static_cast<int>(differs) * MISMATCH;
    if (differs & step_near[static_cast<size_t>(at)]) {
        // The column copying from the one just before a step nearer (to period `now`)
        // shows the pixel a new repeat before that one instead. The step may lie a few
        // columns from where the row has it so far.
        bool stray = false;
        for (int k = std::max(1, at - STRAY_REACH); k <= std::min(w - 1, at + STRAY_REACH) && !stray; ++k) {
            const int now = nearer_to[static_cast<size_t>(k)];
            stray = now && x - p - now >= 0 && mine == cls[x - p - now];
        }
        if (stray) add = 0;
    }
    return add;
}

template <bool cross>
int RowSettler::column_slow(const Pass& pass, int x, bool running, int plo, int phi) {
    const int l = lo[static_cast<size_t>(x)], u = hi[static_cast<size_t>(x)], n = u - l + 1;
    const int16_t* by_above = pass.by_above(x) + l;
    const int16_t* by_below = pass.by_below(x) + l;
    const int16_t* farther_at = cross ? pass.farther_by : pass.farther_rev + pass.pmax - u + l;
    const int jump = running ? CHANGE : 0;
    const int tie = cross ? 0 : 1;  // c <= least for wall-eyed pictures, c < least for cross-eyed
    const uint8_t mine = own_classes[static_cast<size_t>(before + x)];
    int16_t* costs = cost.data();
    uint8_t* keep = stays.data() + static_cast<size_t>(x) * static_cast<size_t>(stride);
    int least = NEVER16, least_p = -1;
    for (int k = 0; k < n; ++k) {
        const int p = l + k;
        // With no column before (none held, so never staying), from none at no cost.
        const int held = costs[p];
        const bool stay = held <= jump;
        int c = stay ? held : jump;
        // (Where the stray copies show at most one other class: two compares.)
        const int q = x - p;
        const size_t at = static_cast<size_t>(before + q);
        const int miss = q < 0 ? 0
                         : several[at] ? mismatch_at(x, p, mine, pass.w)
                                       : (own_classes[at] != mine && stray_classes[at] != mine) * MISMATCH;
        c += miss + by_above[k] + by_below[k] + farther_at[k];
        wide[static_cast<size_t>(k)] = c;
        keep[k] = stay;
        // Ties to the farther period.
        const bool le = c < least + tie;
        least = le ? c : least;
        least_p = le ? p : least_p;
    }
    clear_costs(costs, plo, phi);
    for (int k = 0; k < n; ++k) costs[l + k] = static_cast<int16_t>(wide[static_cast<size_t>(k)] - least);
    return least_p;
}

#if defined(__SSE2__)
template <bool cross>
int RowSettler::column_sixteen(const Pass& pass, int x, bool running, int plo, int phi) {
    const int l = lo[static_cast<size_t>(x)], u = hi[static_cast<size_t>(x)], n = u - l + 1;
    const int last_q = x - l;  // the column the shortest period copies from
    const uint8_t* cls = own_classes.data() + before;
    const uint8_t* cls_stray = stray_classes.data() + before;
    if (any_several) {
        uint64_t low, high;  // lanes 0 .. 7 and 8 .. 15, each turned round
        std::memcpy(&low, several.data() + before + (last_q - (LANES - 1)), 8);
        std::memcpy(&high, several.data() + before + (last_q - (2 * LANES - 1)), 8);
        const uint64_t lanes = __builtin_bswap64(high) & (n >= 2 * LANES ? ~0ull : (1ull << (8 * (n - LANES))) - 1);
        if (low | lanes) return column_slow<cross>(pass, x, running, plo, phi);
    }
    int16_t* costs = cost.data();
    const int16_t* by_above = pass.by_above(x) + l;
    const int16_t* by_below = pass.by_below(x) + l;
    const int16_t* farther_at = cross ? pass.farther_by : pass.farther_rev + pass.pmax - u + l;
    const __m128i jumps = running ? _mm_set1_epi16(CHANGE) : _mm_setzero_si128();
    const uint64_t mines = cls[x] * 0x0101010101010101ull;
    const __m128i zero = _mm_setzero_si128();
    __m128i c[2], leave[2];
    for (int half = 0; half < 2; ++half) {
        const int k0 = LANES * half;  // lanes k0 .. k0 + 7
        const __m128i held = _mm_loadu_si128(reinterpret_cast<const __m128i*>(costs + l + k0));
        uint64_t own, stray;
        std::memcpy(&own, cls + (last_q - k0 - (LANES - 1)), 8);
        std::memcpy(&stray, cls_stray + (last_q - k0 - (LANES - 1)), 8);
        own = __builtin_bswap64(own), stray = __builtin_bswap64(stray);
        const __m128i same = _mm_or_si128(_mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(own ^ mines)), zero),
                                          _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(stray ^ mines)), zero));
        const __m128i before_start = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_masks.all[std::min(std::max(last_q - k0 + 1, 0), static_cast<int>(LANES))]));
        const __m128i mis = _mm_andnot_si128(_mm_or_si128(_mm_unpacklo_epi8(same, same), before_start), _mm_set1_epi16(MISMATCH));
        leave[half] = _mm_cmpgt_epi16(held, jumps);
        const __m128i add = _mm_add_epi16(_mm_add_epi16(mis, _mm_loadu_si128(reinterpret_cast<const __m128i*>(farther_at + k0))),
                                          _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(by_above + k0)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(by_below + k0))));
        const __m128i past = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_masks.never[std::min(std::max(n - k0, 0), static_cast<int>(LANES))]));
        c[half] = _mm_max_epi16(_mm_add_epi16(_mm_min_epi16(held, jumps), add), past);
    }
    __m128i least = _mm_min_epi16(c[0], c[1]);
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0x4E));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0xB1));
    least = _mm_min_epi16(least, _mm_shufflehi_epi16(_mm_shufflelo_epi16(least, 0xB1), 0xB1));
    const unsigned at_least = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(c[0], least))) |
                              static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(c[1], least))) << 16;
    // Ties to the farther period: the longest, or the shortest when cross.
    const int least_p = l + static_cast<int>((cross ? static_cast<unsigned>(__builtin_ctz(at_least))
                                                    : 31u - static_cast<unsigned>(__builtin_clz(at_least))) >> 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(stays.data() + static_cast<size_t>(x) * static_cast<size_t>(stride)),
                     _mm_xor_si128(_mm_packs_epi16(leave[0], leave[1]), _mm_set1_epi8(-1)));
    clear_costs(costs, plo, phi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs + l), _mm_sub_epi16(c[0], least));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs + l + LANES), _mm_sub_epi16(c[1], least));
    return least_p;
}
#endif

template <bool cross>
void RowSettler::columns(const Pass& pass, int x0, int x1, State& state) {
    int16_t* __restrict costs = cost.data();
    const int* __restrict l_at = lo.data();
    const int* __restrict u_at = hi.data();
    int* __restrict best_of = best_at.data();
    int plo = state.plo, phi = state.phi, best_p = state.best_p;
    bool running = best_p >= 0;
#if defined(__SSE2__)
    // (The pass's fields as locals, which the loop's stores cannot change.)
    const int pmax = pass.pmax;
    const int16_t* __restrict farther_by = pass.farther_by;
    const int16_t* __restrict farther_rev = pass.farther_rev;
    const int16_t* __restrict vertical = pass.vertical;
    const int* __restrict above_at_ = pass.above_at;
    const int* __restrict below_at_ = pass.below_at;
    const uint8_t* __restrict cls = own_classes.data() + before;
    const uint8_t* __restrict cls_stray = stray_classes.data() + before;
    const bool check_several = any_several;
    const uint8_t* __restrict more = several.data() + before;
    uint8_t* __restrict st = stays.data();
    const size_t stride_ = static_cast<size_t>(stride);
    __m128i kept_costs = _mm_setzero_si128();
    int held_from = -1;  // the lowest period kept_costs holds the costs from; -1: none
#endif
    for (int x = x0; x < x1; ++x) {
        const int l = l_at[x], u = u_at[x];
        if (u < l) {
            clear_costs(costs, plo, phi);
            plo = 0, phi = -1, best_p = -1, running = false;
            continue;
        }
        int least_p;
#if defined(__SSE2__)
        const int n = u - l + 1;
        // Most columns copy from pixels whose stray copies may show at most one other class:
        // there each period's mismatch is two class compares.
        const int last_q = x - l;  // the column the shortest period copies from
        uint64_t several_lanes = 0;
        if (check_several) {
            std::memcpy(&several_lanes, more + (last_q - (LANES - 1)), 8);
            several_lanes = __builtin_bswap64(several_lanes) & (n >= LANES ? ~0ull : (1ull << (8 * n)) - 1);
        }
        if (n <= LANES && !several_lanes) {
            // Each by period from l.
            const int16_t* by_above = vertical + above_at_[x] + l;
            const int16_t* by_below = vertical + below_at_[x] + l;
            const int16_t* farther_at = cross ? farther_by : farther_rev + pmax - u + l;
            // The costs stay in a register while the column's periods start where the last ones did.
            const __m128i held = l == held_from ? kept_costs : _mm_loadu_si128(reinterpret_cast<const __m128i*>(costs + l));
            // (From whether the column before had periods, not from its best, which comes late.)
            const __m128i jumps = running ? _mm_set1_epi16(CHANGE) : _mm_setzero_si128();
            // Lane k copies from column x - l - k: byte k once the bytes are turned round. Zero bytes where equal.
            uint64_t own, stray;
            std::memcpy(&own, cls + (x - l - (LANES - 1)), 8);
            std::memcpy(&stray, cls_stray + (x - l - (LANES - 1)), 8);
            own = __builtin_bswap64(own), stray = __builtin_bswap64(stray);
            const uint64_t mines = cls[x] * 0x0101010101010101ull;
            const __m128i zero = _mm_setzero_si128();
            const __m128i same = _mm_or_si128(_mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(own ^ mines)), zero),
                                              _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(stray ^ mines)), zero));
            // (No pixel to copy: periods longer than the column's place in the row.)
            const __m128i before_start = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_masks.all[std::min(std::max(last_q + 1, 0), static_cast<int>(LANES))]));
            const __m128i mis = _mm_andnot_si128(_mm_or_si128(_mm_unpacklo_epi8(same, same), before_start), _mm_set1_epi16(MISMATCH));
            const __m128i leave = _mm_cmpgt_epi16(held, jumps);
            const __m128i add = _mm_add_epi16(_mm_add_epi16(mis, _mm_loadu_si128(reinterpret_cast<const __m128i*>(farther_at))),
                                              _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(by_above)),
                                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(by_below))));
            // Lanes past the column's periods hold none.
            const __m128i past = _mm_load_si128(reinterpret_cast<const __m128i*>(lane_masks.never[n]));
            const __m128i c = _mm_max_epi16(_mm_add_epi16(_mm_min_epi16(held, jumps), add), past);
            __m128i least = _mm_min_epi16(c, _mm_shuffle_epi32(c, 0x4E));
            least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0xB1));
            least = _mm_min_epi16(least, _mm_shufflehi_epi16(_mm_shufflelo_epi16(least, 0xB1), 0xB1));
            const unsigned at_least = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(c, least)));
            // Ties to the farther period: the longest, or the shortest when cross.
            least_p = l + static_cast<int>((cross ? static_cast<unsigned>(__builtin_ctz(at_least))
                                                  : 31u - static_cast<unsigned>(__builtin_clz(at_least))) >> 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(st + static_cast<size_t>(x) * stride_),
                             _mm_xor_si128(_mm_packs_epi16(leave, leave), _mm_set1_epi8(-1)));
            if (plo != l || phi > l + LANES - 1) clear_costs(costs, plo, phi);
            kept_costs = _mm_sub_epi16(c, least);
            held_from = l;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(costs + l), kept_costs);
        } else {
            held_from = -1;
            least_p = n > LANES && n <= 2 * LANES ? column_sixteen<cross>(pass, x, running, plo, phi)
                                                  : column_slow<cross>(pass, x, running, plo, phi);
        }
#else
        least_p = column_slow<cross>(pass, x, running, plo, phi);
#endif
        plo = l, phi = u, best_p = least_p, running = true;
        best_of[x] = least_p;
    }
    state.plo = plo, state.phi = phi, state.best_p = best_p;
}

int RowSettler::settle(const RevealPlan& plan, const uint8_t* pixels, uint16_t* periods, int y,
                        RevealSettleMemory* memory, int start) {
    const int w = plan.width, h = plan.height;
    const int pmin = plan.options.min_period, pmax = plan.options.max_period;
    // In dot pictures of few colours a line a few rows high is read from its own rows, however
    // much nearer than the rows beside it; there the pull farther stops at a cap.
    const int farther_cap = plan.thresholds.dots ? FARTHER_CAP : pmax;
    const bool cross = plan.options.cross > 0;  // farther is shorter
    uint16_t* here = periods + static_cast<size_t>(y) * w;
    const uint16_t* above = y > 0 ? here - w : nullptr;
    const uint16_t* below = y + 1 < h ? here + w : nullptr;
    const uint8_t* row = pixels + static_cast<size_t>(y) * w;
    // The row's last path is kept up to the last mark before `start` (its column `kept`), so
    // long as the new path meets it there; the costs start again from that mark. The columns
    // before `kept` need no periods, costs or stays of their own.
    const int mark = memory && memory->settled[y]
                         ? std::min<int>(start / REVEAL_SETTLE_MARK, static_cast<int>(memory->mark_at[y].size()))
                         : 0;
    const int kept = mark * REVEAL_SETTLE_MARK - 1;
    const int from = std::max(0, kept);
    before = pmax + SPARE;
    // (The classes before the row, zeros, are written only here.)
    if (own_classes.size() != static_cast<size_t>(before) + w) own_classes.assign(static_cast<size_t>(before) + w, 0);
    {
        uint8_t* __restrict c = own_classes.data() + before;
        // (Pictures whose copies are exact mostly have a class for each entry: the row itself.)
        if (tables_for != &plan) {
            identity_classes = true;
            for (int a = 0; a < 256; ++a) identity_classes = identity_classes && plan.colour_class[a] == a;
        }
        if (identity_classes) {
            std::memcpy(c, row, static_cast<size_t>(w));
        } else {
            const uint8_t* __restrict by_colour = plan.colour_class;
            for (int x = 0; x < w; ++x) c[x] = by_colour[row[x]];
        }
    }

    // The periods each column may take: from one nearer than the nearest held nearby to one
    // farther than the farthest.
    column_lo.assign(w, 65535);
    column_hi.assign(w, 0);
    for (const uint16_t* r : {above, static_cast<const uint16_t*>(here), below}) {
        if (!r) continue;
        uint16_t* __restrict clo = column_lo.data();
        uint16_t* __restrict chi = column_hi.data();
        for (int x = 0; x < w; ++x) {
            const uint16_t v = r[x];  // 0, unknown, leaves both as they are
            const uint16_t unknown = static_cast<uint16_t>(-static_cast<int>(v == 0));
            clo[x] = std::min<uint16_t>(clo[x], static_cast<uint16_t>(v | unknown));
            chi[x] = std::max<uint16_t>(chi[x], v);
        }
    }
    lo.resize(w);
    hi.resize(w);
    // Over columns x - REACH .. x + REACH: spans of 1, 2, 4, .. columns doubled up to the window.
    // (Column x's reads columns from x - REACH on: the windows from `from` - REACH.)
    window_lo.assign(column_lo.begin(), column_lo.end());
    window_hi.assign(column_hi.begin(), column_hi.end());
    int span = 1;
    {
        uint16_t* __restrict wlo = window_lo.data();
        uint16_t* __restrict whi = window_hi.data();
        const int first = std::max(0, from - REACH);
        for (; 2 * span <= 2 * REACH + 1; span *= 2) {
            for (int x = first; x + span < w; ++x) wlo[x] = std::min(wlo[x], wlo[x + span]);
            for (int x = first; x + span < w; ++x) whi[x] = std::max(whi[x], whi[x + span]);
        }
    }
    {
        int* __restrict l = lo.data();
        int* __restrict u = hi.data();
        const uint16_t* __restrict wlo = window_lo.data();
        const uint16_t* __restrict whi = window_hi.data();
        const uint16_t* __restrict clo = column_lo.data();
        const uint16_t* __restrict chi = column_hi.data();
        auto column = [&](int x, int first, int second) {
            const int a = std::min(wlo[first], wlo[second]);
            const int b = std::max(whi[first], whi[second]);
            // The periods of the column itself and above and below it.
            const int near_end = clo[x], far_end = chi[x];
            const int lx = std::max(pmin, a - 1), hx = b ? std::min(pmax, b + 1) : -1;
            l[x] = far_end ? std::max(lx, near_end - SPAN) : lx;
            u[x] = far_end ? std::min(hx, far_end + SPAN) : hx;
        };
        // window_[k] now covers columns k .. k + span - 1 (cut at the row's end): two overlapping
        // spans cover the window. Away from the row's ends they start REACH and REACH + 1 - span
        // before the column, the same for every column (so the loop is made vector code).
        auto at_end = [&](int x) {
            const int first = std::max(0, x - REACH), last = std::min(w - 1, x + REACH);
            column(x, first, std::max(first, last - span + 1));
        };
        const int inner_from = std::max(from, std::min<int>(w, REACH)), inner_to = std::max<int>(inner_from, w - REACH);
        for (int x = from; x < inner_from; ++x) at_end(x);
        for (int x = inner_from; x < inner_to; ++x) column(x, x - REACH, x + REACH + 1 - span);
        for (int x = inner_to; x < w; ++x) at_end(x);
    }
    best_at.assign(w, -1);
    cost.assign(pmax + 1 + SPARE, NEVER16);
    wide.resize(pmax + 1);
    // (Both without a branch on the periods, so made as vector code.)
    nearer_to.resize(w);
    step.assign(w + 2 * STRAY_REACH + 8, 0);  // step[STRAY_REACH + x]: a step nearer at column x
    {
        int* __restrict nearer = nearer_to.data();
        uint8_t* __restrict at = step.data() + STRAY_REACH;
        nearer[0] = 0;
        for (int x = 1; x < w; ++x) {
            const bool steps = (here[x] != 0) & (here[x - 1] != 0) & (here[x] < here[x - 1]);
            nearer[x] = steps ? here[x] : 0;
            at[x] = steps;
        }
    }
    step_near.resize(w);
    {
        const uint8_t* __restrict at = step.data();
        uint8_t* __restrict near = step_near.data();
        for (int k = 0; k < w; ++k) {
            uint8_t any = 0;
            for (int d = 0; d <= 2 * STRAY_REACH; ++d) any |= at[k + d];  // columns k - STRAY_REACH .. k + STRAY_REACH
            near[k] = any;
        }
    }
    stray_classes.assign(own_classes.begin(), own_classes.end());
    several.assign(static_cast<size_t>(before) + w, 0);
    any_several = false;
    {
        // Each step nearer, at k, sends stray copies to the columns copying from q within
        // STRAY_REACH of k - 1 (as mismatch_at reads them).
        const uint8_t* __restrict c = own_classes.data() + before;
        const int* __restrict nearer = nearer_to.data();
        uint8_t* __restrict stray = stray_classes.data() + before;
        uint8_t* __restrict more = several.data() + before;
        const uint8_t* __restrict steps = step.data() + STRAY_REACH;
        bool several_seen = false;
        for (int k0 = 0; k0 < w; k0 += 8) {
            // Eight columns' step flags at a time (the flags past the row's end are clear).
            uint64_t flags;
            std::memcpy(&flags, steps + k0, 8);
            for (; flags; flags &= flags - 1) {
                const int k = k0 + __builtin_ctzll(flags) / 8, now = nearer[k];
                for (int q = std::max(now, k - 1 - STRAY_REACH); q <= std::min(w - 2, k - 1 + STRAY_REACH); ++q) {
                    const uint8_t shown = c[q - now], mine = c[q], other = stray[q];
                    const bool fresh = shown != mine && shown != other;
                    const bool second = fresh && other != mine;
                    stray[q] = fresh && !second ? shown : other;
                    more[q] = static_cast<uint8_t>(more[q] | second);
                    several_seen |= second;
                }
            }
        }
        any_several = several_seen;
    }
    // Each column's periods in as many bytes as the widest column has.
    int widest = 1;
    {
        const int* __restrict l = lo.data();
        const int* __restrict u = hi.data();
        for (int x = kept + 1; x < w; ++x) widest = std::max(widest, u[x] - l[x] + 1);
    }
    stride = widest;
    stays.resize(static_cast<size_t>(w) * stride + SPARE);  // (a column's periods are stored LANES at a time)

    // What a level apart from the row above or below costs, by p - that row's period, and
    // what a level nearer than the farthest costs, by the levels.
    int apart = pmax;
    for (int x = 0; x < w; ++x) apart = std::max<int>(apart, column_hi[x]);
    ++apart;
    // (The tables depend on the plan and `apart` alone: made again only when those change.)
    const int level = 2 * apart + 1 + SPARE;
    if (vertical_cost.size() != static_cast<size_t>(level) + pmax + 1 + SPARE) {
        vertical_cost.assign(static_cast<size_t>(level) + pmax + 1 + SPARE, 0);
        for (int d = -apart; d <= apart; ++d)
            vertical_cost[d + apart] = static_cast<int16_t>(VERTICAL * std::min<int>(VERTICAL_CAP, std::abs(d)));
    }
    above_at.resize(static_cast<size_t>(w));
    below_at.resize(static_cast<size_t>(w));
    for (auto [side, at] : {std::make_pair(above, above_at.data()), std::make_pair(below, below_at.data())}) {
        int* __restrict to = at;
        if (!side) {
            std::fill(to + kept + 1, to + w, level);
            continue;
        }
        for (int x = kept + 1; x < w; ++x) to[x] = side[x] ? apart - side[x] : level;
    }
    if (tables_for != &plan) {
        tables_for = &plan;
        farther_cost.assign(pmax + 1 + SPARE, 0);
        // Pictures of more colours: the pull over the depth the scene spans is what it is over the
        // title's 16 levels, however many more the scene spans (else a deep surface's edge rows, which
        // pay alike for standing apart from the rows above or below, go farther than their copies say).
        const int levels = std::max<int>(SCENE_LEVELS, plan.range.longest - plan.range.shortest);
        const int scale = plan.thresholds.dots ? SCENE_LEVELS : levels;
        for (int i = 0; i <= pmax; ++i)
            farther_cost[i] = static_cast<int16_t>(FARTHER * std::min<int>(i, farther_cap) * SCENE_LEVELS / scale);
        // The same backwards (entry pmax - i: i levels), so that a wall-eyed column reads it forwards.
        farther_back.assign(farther_cost.rend() - (pmax + 1), farther_cost.rend());
        farther_back.resize(pmax + 1 + SPARE, 0);
    }
    int16_t* __restrict costs = cost.data();
    Pass pass{pmax, w, vertical_cost.data(), farther_cost.data(), farther_back.data(), above_at.data(), below_at.data()};
    State state;
    int& plo = state.plo;
    int& phi = state.phi;
    int& best_p = state.best_p;
    std::vector<uint32_t>* marks = memory ? &memory->marks[y] : nullptr;
    std::vector<uint32_t>* mark_at = memory ? &memory->mark_at[y] : nullptr;
    if (memory) {
        if (mark > 0) {
            const uint32_t* m = marks->data() + (*mark_at)[mark - 1];
            plo = static_cast<int>(m[0]), phi = static_cast<int>(m[1]), best_p = static_cast<int>(m[2]);
            for (int p = plo; p <= phi; ++p) costs[p] = static_cast<int16_t>(m[3 + p - plo]);
            best_at[kept] = best_p;
        }
        marks->resize(mark ? (*mark_at)[mark - 1] + 3 + std::max(0, phi - plo + 1) : 0);
        mark_at->resize(mark);
    }
    for (int x0 = kept + 1; x0 < w;) {
        const int x1 = std::min(w, (x0 / REVEAL_SETTLE_MARK + 1) * REVEAL_SETTLE_MARK);
        if (cross) columns<true>(pass, x0, x1, state);
        else columns<false>(pass, x0, x1, state);
        if (marks && x1 % REVEAL_SETTLE_MARK == 0) {
            mark_at->push_back(static_cast<uint32_t>(marks->size()));
            const size_t at = marks->size();
            marks->resize(at + 3 + static_cast<size_t>(std::max(0, phi - plo + 1)));
            uint32_t* m = marks->data() + at;
            m[0] = static_cast<uint32_t>(plo), m[1] = static_cast<uint32_t>(phi), m[2] = static_cast<uint32_t>(best_p);
            for (int p = plo; p <= phi; ++p) m[3 + p - plo] = static_cast<uint16_t>(costs[p]);
        }
        x0 = x1;
    }
    result.resize(w);
    raw.resize(w);
    int at = -1;  // the path's period at the column, -1 before a run's end
    {
        const int* __restrict l = lo.data();
        const int* __restrict u = hi.data();
        const size_t o = static_cast<size_t>(stride);
        const int* __restrict b = best_at.data();
        const uint8_t* __restrict keeps = stays.data();
        uint16_t* __restrict r = raw.data();
        for (int x = w - 1; x > kept; --x) {
            if (u[x] < l[x]) {
                r[x] = here[x];
                at = -1;
                continue;
            }
            if (at < 0) at = b[x];
            r[x] = static_cast<uint16_t>(at);
            // (A branch: the path mostly keeps its period, and the next column need not wait on the byte.)
            if (__builtin_expect(!keeps[o * static_cast<size_t>(x) + static_cast<size_t>(at - l[x])], 0)) at = x > 0 ? b[x - 1] : -1;
        }
    }
    if (kept >= 0) {
        uint16_t* last = memory->path.get() + static_cast<size_t>(y) * w;
        // Run ends, and columns without periods, are the same as before.
        const bool meets = at < 0 || hi[kept] < lo[kept] || at == last[kept];
        if (!meets) return -1;
        std::copy(last, last + kept + 1, raw.begin());
    }
    // What was unknown stays unknown (a column without periods has its own as its path).
    {
        const uint16_t* __restrict r = raw.data();
        uint16_t* __restrict out = result.data();
        for (int x = 0; x < w; ++x) out[x] = static_cast<uint16_t>(r[x] & -static_cast<int>(here[x] != 0));
    }
    // A run of a column or two nearer than both its sides is a chance match of the pattern
    // (as where a surface steps back and the strip shows pixels it had dropped).
    // The runs are walked only from the columns that could start one (found without a branch,
    // as vector code). A run removed takes a side's period, which leaves the run after it no
    // nearer than its left side: the same runs are removed as when every run is walked.
    static_assert(SPIKE == 2, "a run of one or two columns");
    could_start.assign(w, 0);
    unsigned any = 0;
    {
        const uint16_t* __restrict r = result.data();
        uint8_t* __restrict maybe = could_start.data();
        auto look = [&](int x, uint16_t after) {  // after: the period two columns on (the run's own past the row's end)
            const uint16_t left = r[x - 1], v = r[x], next = r[x + 1];
            const unsigned one = next != v, two = (next == v) & (after != v);
            const uint16_t end = one ? next : after;
            const unsigned nearer = cross ? (left < v) & (left != 0) & (end != 0) & (end < v) : (left > v) & (end > v) & (v != 0);
            return static_cast<uint8_t>((one | two) & nearer);
        };
        for (int x = 1; x + 2 < w; ++x) {
            maybe[x] = look(x, r[x + 2]);
            any |= maybe[x];
        }
        if (w >= 3) any |= maybe[w - 2] = look(w - 2, r[w - 2]);
    }
    for (int x = 1; any && x < w - 1; ++x) {
        if (!could_start[x] || result[x] == result[x - 1]) continue;
        int end = x;
        while (end < w && result[end] == result[x]) ++end;
        const bool nearer = end < w && (cross ? result[x - 1] < result[x] && result[end] && result[end] < result[x]
                                              : result[x - 1] > result[x] && result[end] > result[x]);
        if (end < w && end - x <= SPIKE && result[x] && result[x - 1] && nearer) {
            const uint16_t side = cross ? std::max(result[x - 1], result[end]) : std::min(result[x - 1], result[end]);
            for (int k = x; k < end; ++k) result[k] = side;
        }
    }
    const auto first = std::mismatch(result.begin(), result.end(), here).first;
    if (memory) {
        memory->first_changed[y] = static_cast<int>(first - result.begin());
        memory->settled[y] = 1;
        std::copy(raw.begin(), raw.end(), memory->path.get() + static_cast<size_t>(y) * w);
    }
    std::copy(result.begin(), result.end(), here);
    return first != result.end() ? 1 : 0;
}

}  // namespace

bool reveal_settles(const RevealPlan& plan) { return plan.options.colour_tolerance == 0 && plan.classes_exact; }

int reveal_settle_memory(int width, int height, RevealSettleMemory* memory) {
    try {
        memory->first_changed.assign(static_cast<size_t>(height), width);
        memory->settled.assign(static_cast<size_t>(height), 0);
        // Left unwritten (a row's is read only once it is settled): the threads that settle the
        // rows take its pages.
        memory->path.reset(new uint16_t[static_cast<size_t>(width) * height]);
        memory->marks.assign(static_cast<size_t>(height), {});
        memory->mark_at.assign(static_cast<size_t>(height), {});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int reveal_settle_rows(const RevealPlan& plan, const uint8_t* pixels, int parity, int from, int to,
                       uint16_t* periods, uint8_t* changed, RevealSettleMemory* memory) {
    const int h = plan.height;
    try {
        RowSettler settler;
        int y = std::max(0, from);
        if ((y & 1) != (parity & 1)) ++y;
        for (; y < std::min(to, h); y += 2) {
            // A row and the rows beside it as they were when it was last settled: the same again.
            const bool moved = changed[y] || (y > 0 && changed[y - 1]) || (y + 1 < h && changed[y + 1]);
            if (!moved) {
                changed[y] = 0;
                if (memory) memory->first_changed[y] = plan.width;
                continue;
            }
            int start = 0;
            if (memory) {
                // Column x's periods and costs read the rows' periods at x - REACH .. x + REACH at most
                // (a step nearer a few columns before the copy a period takes lies after x - REACH).
                int first = memory->first_changed[y];
                if (y > 0) first = std::min(first, memory->first_changed[y - 1]);
                if (y + 1 < h) first = std::min(first, memory->first_changed[y + 1]);
                start = std::max(0, first - REACH);
            }
            int moves = settler.settle(plan, pixels, periods, y, memory, start);
            if (moves < 0) moves = settler.settle(plan, pixels, periods, y, memory, 0);
            changed[y] = static_cast<uint8_t>(moves);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
