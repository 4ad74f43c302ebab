// Revealing a stereogram. Each pixel of a stereogram row is a copy of the pixel one repeat to
// its left, the repeat being set by the depth there; so for every candidate period we mark the
// pixels that equal the pixel that far to the left and count the matches in the unbroken run
// through each column. The true period gives runs as wide as the surface they lie on; chance
// gives short ones, and how short depends on how often two pixels of the picture are alike.
// A pixel takes the period of its best run when chance could hardly make that run; a shorter
// run when it continues a surface beside it by one period (the rings of a curved surface);
// the rest takes the farther of its neighbours' periods, because the pixels the strip copies
// from nothing lie where a surface steps back. Every doubt is settled towards the farther
// period: a revealed shape may lose an edge, but never stands out where nothing is.
#include "engine/stereogram_reveal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

enum { MEDIAN_RADIUS = 2, EDGE_REACH = 4, MAX_REACH = 3 };

// One row's working storage, in one block: runs holds, for each candidate period, the matches
// in the run through each column (0 outside runs); the match rows keep, for the rows a band of
// rows can reach, which pixels equal the pixel each period to their left.
struct RowWork {
    int width = 0, periods = 0, height = 0;
    int slots = 0;  // rows of matches kept, a ring
    uint16_t* block = nullptr;
    uint16_t *runs, *best_left, *best_right, *score_left, *score_right, *chosen, *filtered, *above, *here;
    uint8_t *match, *matches;
    int slot_row[4 * MAX_REACH + 1];  // the picture row each slot holds, -1 for none
    int allocate(int w, int h, int n, int reach) {
        width = w;
        height = h;
        periods = n;
        slots = 4 * reach + 1;
        const size_t row = static_cast<size_t>(w);
        const size_t words = row * n + 9 * row + (row + slots * row * n + 1) / 2;
        block = new (std::nothrow) uint16_t[words];
        if (!block) return 0;
        runs = block;
        best_left = runs + row * n;
        best_right = best_left + row;
        score_left = best_right + row;
        score_right = score_left + row;
        chosen = score_right + row;
        filtered = chosen + row;
        above = filtered + row;
        here = above + row;
        match = reinterpret_cast<uint8_t*>(here + row);
        matches = match + row;
        for (int i = 0; i < slots; ++i) slot_row[i] = -1;
        return 1;
    }
    ~RowWork() { delete[] block; }
    uint16_t* run(int index) { return runs + static_cast<size_t>(index) * width; }
    // The match row of picture row y, made when first asked for.
    const uint8_t* matches_of(const uint8_t* pixels, const uint8_t* same, int min_period, int y) {
        const int slot = y % slots;
        uint8_t* out = matches + static_cast<size_t>(slot) * periods * width;
        if (slot_row[slot] != y) {
            const uint8_t* row = pixels + static_cast<size_t>(y) * width;
            for (int i = 0; i < periods; ++i) {
                const int p = min_period + i;
                uint8_t* m = out + static_cast<size_t>(i) * width;
                std::fill(m, m + std::min(p, width), 0);
                for (int x = p; x < width; ++x) m[x] = same[row[x] * 256 + row[x - p]];
            }
            slot_row[slot] = y;
        }
        return out;
    }
};

// Run lengths that chance reaches rarely: `strong` for about one column in a million, `weak`
// for about one in a thousand, given how often two pixels of the picture match by chance.
struct Thresholds {
    int strong, weak;
    int bridge;  // matches in a row needed on each side of a bridged column
    int reach;   // rows above and below that must match as well (pictures of few colours)
};

Thresholds thresholds_for(const uint8_t* pixels, long count, const uint8_t* same, int periods) {
    double share[256] = {};
    for (long i = 0; i < count; ++i) share[pixels[i]] += 1.0;
    double chance = 0.0;
    for (int a = 0; a < 256; ++a)
        if (share[a] > 0)
            for (int b = 0; b < 256; ++b)
                if (same[a * 256 + b]) chance += share[a] * share[b];
    chance /= static_cast<double>(count) * static_cast<double>(count);
    chance = std::min(std::max(chance, 1e-4), 0.9);
    // With few colours one row says little; a match must then hold in the rows beside it too,
    // which, rows being independent, makes a chance match as rare as in a picture of many.
    int reach = 0;
    while (reach < MAX_REACH && std::pow(chance, 2 * reach + 1) > 1.0 / 10) ++reach;
    chance = std::pow(chance, 2 * reach + 1);
    auto run_for = [&](double odds) {
        return static_cast<int>(std::ceil(std::log(odds / periods) / std::log(chance)));
    };
    Thresholds t;
    t.strong = std::min(std::max(run_for(1e-6), 5), 60);
    t.weak = std::min(std::max(run_for(1e-3), 3), t.strong);
    t.bridge = std::min(std::max(static_cast<int>(std::ceil(std::log(1e-3) / std::log(chance))), 2), 8);
    t.reach = reach;
    return t;
}

// Runs in a band of rows: a pixel matches when it matches in every row of the band.
void find_runs(const uint8_t* const* band, int band_rows, int min_period, int side, RowWork& work) {
    const int w = work.width;
    for (int i = 0; i < work.periods; ++i) {
        const int p = min_period + i;
        uint16_t* run = work.run(i);
        std::fill(run, run + std::min(p, w), 0);
        const size_t offset = static_cast<size_t>(i) * w;
        const uint8_t* match = band[0] + offset;
        if (band_rows > 1) {
            uint8_t* joined = work.match;
            std::copy(match, match + w, joined);
            for (int r = 1; r < band_rows; ++r)
                for (int x = p; x < w; ++x) joined[x] &= band[r][offset + x];
            match = joined;
        }
        // A single column that copies nothing, with `side` matches in a row on each side, does
        // not break the run: the strip leaves such strays one repeat after each change of
        // depth, while chance matches seldom come `side` in a row.
        uint16_t count = 0;
        for (int x = p; x < w; ++x) {
            bool bridged = !match[x] && x - side >= p && x + side < w;
            for (int d = 1; bridged && d <= side; ++d) bridged = match[x - d] && match[x + d];
            count = match[x] || bridged ? static_cast<uint16_t>(count + match[x]) : 0;
            run[x] = count;
        }
        uint16_t spread = 0;
        for (int x = w - 1; x >= p; --x) {
            if (run[x] == 0) {
                spread = 0;
            } else {
                if (spread == 0) spread = run[x];
                run[x] = spread;
            }
        }
    }
}

// The best run through each column looking left (pairs (x - p, x)) and looking right (pairs
// (x, x + p)); ties go to the longer period, so a doubt never makes a pixel nearer.
void clear_winners(RowWork& work) {
    const int w = work.width;
    std::fill(work.score_left, work.score_left + w, 0);
    std::fill(work.score_right, work.score_right + w, 0);
    std::fill(work.best_left, work.best_left + w, 0);
    std::fill(work.best_right, work.best_right + w, 0);
}

void pick_winners(int min_period, RowWork& work) {
    const int w = work.width;
    for (int i = 0; i < work.periods; ++i) {
        const int p = min_period + i;
        const uint16_t* run = work.run(i);
        for (int x = p; x < w; ++x) {
            if (run[x] && run[x] >= work.score_left[x]) {
                work.score_left[x] = run[x];
                work.best_left[x] = static_cast<uint16_t>(p);
            }
            const int u = x - p;
            if (run[x] && run[x] >= work.score_right[u]) {
                work.score_right[u] = run[x];
                work.best_right[u] = static_cast<uint16_t>(p);
            }
        }
    }
}

void choose_periods(const uint8_t* row, const uint8_t* same, int max_period, const Thresholds& t, RowWork& work) {
    const int w = work.width;
    uint16_t* chosen = work.chosen;
    for (int x = 0; x < w; ++x) {
        chosen[x] = 0;
        if (work.score_left[x] >= t.strong) chosen[x] = work.best_left[x];
    }
    // Shorter runs are taken where they continue, within one period, a surface already found
    // beside them, and lie between the surfaces on both sides of the gap: the narrow rings of a
    // curved surface, grown inwards from both sides.
    for (int x = 0; x < w;) {
        if (chosen[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < w && !chosen[end]) ++end;
        const int left = x > 0 ? chosen[x - 1] : 0, right = end < w ? chosen[end] : 0;
        const int lo = left && right ? std::min(left, right) : std::max(left, right) - 1;
        const int hi = left && right ? std::max(left, right) : std::max(left, right) + 1;
        auto fits = [&](int k, int beside) {
            const int p = work.best_left[k];
            return work.score_left[k] >= t.weak && std::abs(p - beside) <= 1 && p >= lo && p <= hi;
        };
        int from = x, to = end - 1;
        while (from <= to && left && fits(from, chosen[from - 1])) {
            chosen[from] = work.best_left[from];
            ++from;
        }
        while (to >= from && right && fits(to, chosen[to + 1])) {
            chosen[to] = work.best_left[to];
            --to;
        }
        x = end;
    }
    // The rest takes the farther of the periods on either side, or a shorter run that is
    // farther still (a narrow recess between nearer surfaces). Near the left edge, where a
    // partner may lie only to the right, looking right may make a pixel farther too; it never
    // makes one nearer, because a pixel's partner to the right has the depth of the pixels
    // there, which would show the surface one repeat to the left of where it is.
    for (int x = 0; x < w;) {
        if (chosen[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < w && !chosen[end]) ++end;
        const uint16_t fill = std::max(x > 0 ? chosen[x - 1] : 0, end < w ? chosen[end] : 0);
        for (int k = x; k < end; ++k) {
            uint16_t p = fill;
            if (work.score_left[k] >= t.weak) p = std::max(p, work.best_left[k]);
            if (k < max_period && work.score_right[k] >= t.strong) p = std::max(p, work.best_right[k]);
            chosen[k] = p;
        }
        x = end;
    }
    // Chance matches can carry a nearer run a few columns past its edge; each edge moves
    // towards the nearer side while the farther period explains more of the pixels there.
    // (Edges never move the other way: neither period explains the strip's copies of nothing
    // where a surface steps back, and those belong to the farther one.)
    auto matches = [&](int k, int p) { return k >= p && same[row[k] * 256 + row[k - p]]; };
    for (int x = 1; x < w; ++x) {
        const int pa = chosen[x - 1], pb = chosen[x];
        if (pa == pb || !pa || !pb) continue;
        int from = x, to = x;  // the columns that may change sides: [from, to)
        while (from > 1 && x - from < EDGE_REACH && chosen[from - 1] == pa && chosen[from - 2] == pa) --from;
        while (to < w - 1 && to - x < EDGE_REACH && chosen[to + 1] == pb) ++to;
        if (pa > pb) from = x;  // the farther period is on the left: the edge may only move right
        else to = x;
        int best_cut = x, best_score = -1;
        for (int cut = from; cut <= to; ++cut) {
            int score = 0;
            for (int k = from; k < to; ++k) score += k < cut ? matches(k, pa) : matches(k, pb);
            if (score > best_score || (score == best_score && (pa > pb ? cut > best_cut : cut < best_cut))) {
                best_score = score;
                best_cut = cut;
            }
        }
        for (int k = from; k < to; ++k) chosen[k] = static_cast<uint16_t>(k < best_cut ? pa : pb);
        x = std::max(x, best_cut);
    }
    // A short median along the row removes single strays and keeps every edge that has two
    // agreeing pixels beside it.
    for (int k = 0; k < w; ++k) {
        uint16_t window[2 * MEDIAN_RADIUS + 1];
        int n = 0;
        for (int j = std::max(0, k - MEDIAN_RADIUS); j <= std::min(w - 1, k + MEDIAN_RADIUS); ++j) window[n++] = chosen[j];
        std::nth_element(window, window + n / 2, window + n);
        work.filtered[k] = window[n / 2];
    }
}

}  // namespace

int reveal_periods(const uint8_t* pixels, int width, int height, const Palette& palette,
                   const RevealOptions& options, uint16_t* periods) {
    if (!pixels || !periods || width <= 0 || height <= 0 || width > 65535) return 0;
    if (options.min_period < 2 || options.max_period < options.min_period || options.max_period >= width ||
        options.max_period - options.min_period >= REVEAL_MAX_CANDIDATES)
        return 0;
    uint8_t same[256 * 256];
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const int d = std::abs(palette.rgb[a][0] - palette.rgb[b][0]) +
                          std::abs(palette.rgb[a][1] - palette.rgb[b][1]) +
                          std::abs(palette.rgb[a][2] - palette.rgb[b][2]);
            same[a * 256 + b] = a == b || d <= options.colour_tolerance;
        }
    const int candidates = options.max_period - options.min_period + 1;
    const Thresholds t = thresholds_for(pixels, static_cast<long>(width) * height, same, candidates);
    RowWork work;
    if (!work.allocate(width, height, candidates, t.reach)) return 0;
    const int span = std::min(2 * t.reach + 1, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        // The bands of rows above, around and below this row are each tried, so that a row
        // beside a horizontal edge still finds a band on its own side of it.
        clear_winners(work);
        int last_top = -1;
        for (int top : {y - span + 1, y - span / 2, y}) {
            top = std::max(0, std::min(top, height - span));
            if (top == last_top) continue;
            last_top = top;
            const uint8_t* band[2 * MAX_REACH + 1];
            for (int r = 0; r < span; ++r) band[r] = work.matches_of(pixels, same, options.min_period, top + r);
            find_runs(band, span, options.min_period, t.bridge, work);
            pick_winners(options.min_period, work);
        }
        choose_periods(row, same, options.max_period, t, work);
        std::copy(work.filtered, work.filtered + width, periods + static_cast<size_t>(y) * width);
    }
    // Rows are made independently from different pattern rows, so a chance run in one row is
    // seldom in the rows beside it: a median of three rows removes it and keeps every edge
    // that is more than one row high.
    uint16_t* above = work.above;
    uint16_t* here = work.here;
    std::copy(periods, periods + width, above);
    for (int y = 1; y + 1 < height; ++y) {
        uint16_t* row = periods + static_cast<size_t>(y) * width;
        const uint16_t* below = row + width;
        std::copy(row, row + width, here);
        for (int x = 0; x < width; ++x) {
            const uint16_t a = above[x], b = here[x], c = below[x];
            row[x] = std::max(std::min(a, b), std::min(std::max(a, b), c));
        }
        std::swap(above, here);
    }
    return 1;
}

void periods_to_grey(const uint16_t* periods, long count, uint8_t* grey) {
    // Stretch the periods actually found over the grey scale, so shallow scenes still show.
    int lo = 65535, hi = 0;
    for (long i = 0; i < count; ++i)
        if (periods[i]) {
            lo = std::min<int>(lo, periods[i]);
            hi = std::max<int>(hi, periods[i]);
        }
    for (long i = 0; i < count; ++i) {
        if (!periods[i]) {
            grey[i] = 0;
        } else if (hi == lo) {
            grey[i] = 128;
        } else {
            grey[i] = static_cast<uint8_t>(48 + (207 * (hi - periods[i])) / (hi - lo));
        }
    }
}
