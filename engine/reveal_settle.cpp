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
#include <new>
#include <vector>

namespace {

enum {
    MISMATCH = 64,
    CHANGE = 40,
    VERTICAL = 16,
    VERTICAL_CAP = 4,
    FARTHER = 2,
    FARTHER_CAP = 6,  // few colours: levels below the farthest a column may take past which a copy decides
    REACH = 8,  // columns each side whose periods (in this row and the rows beside) a column may take
    SPAN = 16,  // at most this many periods beyond the column's own and those above and below it
    STRAY_REACH = 3,
    SPIKE = 2
};
const uint32_t NEVER = 1u << 30;

struct RowSettler {
    std::vector<int> lo, hi, offset, end_choice, nearer_to;
    std::vector<uint16_t> column_lo, column_hi, window_lo, window_hi, result;
    std::vector<uint32_t> cost;  // per period, the cheapest path to the column before, then to this one
    std::vector<uint16_t> from;  // per column and period: the period one column back, 0 at a run's start
    std::vector<uint8_t> classes, step_near;  // step_near: a step nearer within STRAY_REACH columns
    bool settle(const RevealPlan& plan, const uint8_t* pixels, uint16_t* periods, int y);  // whether the row changed
};

bool RowSettler::settle(const RevealPlan& plan, const uint8_t* pixels, uint16_t* periods, int y) {
    const int w = plan.width, h = plan.height;
    const int pmin = plan.options.min_period, pmax = plan.options.max_period;
    // In dot pictures of few colours a line a few rows high is read from its own rows, however
    // much nearer than the rows beside it; there the pull farther stops at a cap.
    const int farther_cap = plan.thresholds.dots ? FARTHER_CAP : pmax;
    uint16_t* here = periods + static_cast<size_t>(y) * w;
    const uint16_t* above = y > 0 ? here - w : nullptr;
    const uint16_t* below = y + 1 < h ? here + w : nullptr;
    const uint8_t* row = pixels + static_cast<size_t>(y) * w;
    classes.resize(w);
    for (int x = 0; x < w; ++x) classes[x] = plan.colour_class[row[x]];

    // The periods each column may take: from one nearer than the nearest held nearby to one
    // farther than the farthest.
    column_lo.assign(w, 65535);
    column_hi.assign(w, 0);
    for (const uint16_t* r : {above, static_cast<const uint16_t*>(here), below}) {
        if (!r) continue;
        for (int x = 0; x < w; ++x)
            if (r[x]) column_lo[x] = std::min(column_lo[x], r[x]), column_hi[x] = std::max(column_hi[x], r[x]);
    }
    lo.resize(w);
    hi.resize(w);
    offset.resize(w + 1);
    offset[0] = 0;
    // Over columns x - REACH .. x + REACH: spans of 1, 2, 4, .. columns doubled up to the window.
    window_lo.assign(column_lo.begin(), column_lo.end());
    window_hi.assign(column_hi.begin(), column_hi.end());
    int span = 1;
    for (; 2 * span <= 2 * REACH + 1; span *= 2)
        for (int x = 0; x + span < w; ++x) {
            window_lo[x] = std::min(window_lo[x], window_lo[x + span]);
            window_hi[x] = std::max(window_hi[x], window_hi[x + span]);
        }
    for (int x = 0; x < w; ++x) {
        // window_[k] now covers columns k .. k + span - 1 (cut at the row's end): two overlapping
        // spans cover the window.
        const int first = std::max(0, x - REACH), last = std::min(w - 1, x + REACH);
        const int second = std::max(first, last - span + 1);
        const int a = std::min(window_lo[first], window_lo[second]);
        const int b = std::max(window_hi[first], window_hi[second]);
        lo[x] = std::max(pmin, a - 1);
        hi[x] = b ? std::min(pmax, b + 1) : -1;
        int near_end = 65535, far_end = 0;  // the periods of the column itself and above and below it
        for (const uint16_t* r : {above, static_cast<const uint16_t*>(here), below})
            if (r && r[x]) near_end = std::min<int>(near_end, r[x]), far_end = std::max<int>(far_end, r[x]);
        if (far_end) lo[x] = std::max(lo[x], near_end - SPAN), hi[x] = std::min(hi[x], far_end + SPAN);
        offset[x + 1] = offset[x] + std::max(0, hi[x] - lo[x] + 1);
    }
    from.resize(offset[w]);
    end_choice.assign(w, -1);
    cost.assign(pmax + 1, 0);
    nearer_to.assign(w, 0);
    for (int x = 1; x < w; ++x)
        if (here[x] && here[x - 1] && here[x] < here[x - 1]) nearer_to[x] = here[x];
    step_near.assign(w, 0);
    for (int x = 1; x < w; ++x)
        if (nearer_to[x])
            for (int k = std::max(0, x - STRAY_REACH); k <= std::min(w - 1, x + STRAY_REACH); ++k) step_near[k] = 1;


    int plo = 0, phi = -1;  // the periods `cost` holds for the column before
    for (int x = 0; x < w; ++x) {
        if (hi[x] < lo[x]) {
            plo = 0, phi = -1;
            continue;
        }
        uint32_t best = NEVER;
        int best_p = -1;
        for (int p = phi; p >= plo; --p)
            if (cost[p] < best) best = cost[p], best_p = p;
        const int above_p = above ? above[x] : 0, below_p = below ? below[x] : 0;
        const unsigned vertical_above = above_p ? VERTICAL : 0, vertical_below = below_p ? VERTICAL : 0;
        for (int p = lo[x]; p <= hi[x]; ++p) {
            uint32_t c;
            int f;  // 0: none
            if (p >= plo && p <= phi && cost[p] <= best + CHANGE) c = cost[p], f = p;
            else if (best_p >= 0) c = best + CHANGE, f = best_p;
            else c = 0, f = 0;
            if (x >= p) {
                // Without a branch on the pixels, which no predictor can guess in a picture of dots.
                const unsigned differs = classes[x] != classes[x - p];
                const int at = x - p + 1;
                unsigned add = differs * MISMATCH;
                if (differs & step_near[at]) {
                    // The column copying from the one just before a step nearer (to period `now`)
                    // shows the pixel a new repeat before that one instead. The step may lie a few
                    // columns from where the row has it so far.
                    bool stray = false;
                    for (int k = std::max(1, at - STRAY_REACH); k <= std::min(w - 1, at + STRAY_REACH) && !stray; ++k) {
                        const int now = nearer_to[k];
                        stray = now && x - p - now >= 0 && classes[x] == classes[x - p - now];
                    }
                    if (stray) add = 0;
                }
                c += add;
            }
            c += vertical_above * static_cast<unsigned>(std::min<int>(VERTICAL_CAP, std::abs(p - above_p))) +
                 vertical_below * static_cast<unsigned>(std::min<int>(VERTICAL_CAP, std::abs(p - below_p)));
            c += FARTHER * std::min<int>(hi[x] - p, farther_cap);
            cost[p] = c;  // only this period's own entry was read for it
            from[offset[x] + p - lo[x]] = static_cast<uint16_t>(f);
        }
        plo = lo[x];
        phi = hi[x];
        if (x + 1 == w || hi[x + 1] < lo[x + 1]) {
            uint32_t least = NEVER;
            for (int p = phi; p >= plo; --p)
                if (cost[p] < least) least = cost[p], end_choice[x] = p;
        }
    }
    result.resize(w);
    int p = -1;
    for (int x = w - 1; x >= 0; --x) {
        if (hi[x] < lo[x]) {
            result[x] = here[x];
            p = -1;
            continue;
        }
        if (p < 0) p = end_choice[x];
        result[x] = here[x] ? static_cast<uint16_t>(p) : 0;  // what was unknown stays unknown
        p = from[offset[x] + p - lo[x]];
        if (!p) p = -1;
    }
    // A run of a column or two nearer than both its sides is a chance match of the pattern
    // (as where a surface steps back and the strip shows pixels it had dropped).
    for (int x = 1; x < w;) {
        int end = x;
        while (end < w && result[end] == result[x]) ++end;
        if (end < w && end - x <= SPIKE && result[x] && result[x - 1] > result[x] && result[end] > result[x]) {
            const uint16_t side = std::min(result[x - 1], result[end]);
            for (int k = x; k < end; ++k) result[k] = side;
        }
        x = end;
    }
    const bool changed = !std::equal(result.begin(), result.end(), here);
    std::copy(result.begin(), result.end(), here);
    return changed;
}

}  // namespace

bool reveal_settles(const RevealPlan& plan) { return plan.options.colour_tolerance == 0 && plan.classes_exact; }

int reveal_settle_rows(const RevealPlan& plan, const uint8_t* pixels, int parity, int from, int to,
                       uint16_t* periods, uint8_t* changed) {
    const int h = plan.height;
    try {
        RowSettler settler;
        int y = std::max(0, from);
        if ((y & 1) != (parity & 1)) ++y;
        for (; y < std::min(to, h); y += 2) {
            // A row and the rows beside it as they were when it was last settled: the same again.
            const bool moved = changed[y] || (y > 0 && changed[y - 1]) || (y + 1 < h && changed[y + 1]);
            changed[y] = moved && settler.settle(plan, pixels, periods, y);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
