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

#include "engine/reveal_settle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes readable before and after a row of classes that class_matches reads.
enum { CLASS_PAD = 64 };
enum { MEDIAN_RADIUS = 2, EDGE_REACH = 6, MAX_REACH = 3, AMBIGUOUS_SPREAD = 2, NARROW_GAP = 8, RIVAL_LONG = 8, SLANT_BRIDGE = 5 };
// A ramp across a gap (ramp_path): the most its period moves a column, and what a change costs
// (in rows that are no copy).
enum { RAMP_STEP = 2, RAMP_CHANGE = 2 };
// Following the copies (follow_copies): rows beside the row, and what a path pays.
enum { PATH_ROWS = 2, PATH_FARTHER = 15, PATH_MISMATCH = 8, PATH_DISAGREE = 1, PATH_CHANGE = 20, PATH_NEVER = 1 << 30 };

#if !defined(__SSE2__)
// Bits from .. to-1 of bits (set into them): classes[x] == classes[x - p]; from >= p.
// Compared eight pixels at a time.
void class_matches_between(const uint8_t* c, int from, int to, int p, uint64_t* bits) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        uint64_t here, there;
        std::memcpy(&here, c + x, 8);
        std::memcpy(&there, c + x - p, 8);
        const uint64_t t = here ^ there;
        // The top bit of each byte that is zero, gathered into eight bits (byte k to bit k).
        const uint64_t zero = ~(((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t | 0x7F7F7F7F7F7F7F7Full);
        const uint64_t eight = (((zero >> 7) * 0x0102040810204080ull) >> 56) & 0xFF;
        if (!eight) continue;
        bits[x >> 6] |= eight << (x & 63);
        if ((x & 63) > 56) bits[(x >> 6) + 1] |= eight >> (64 - (x & 63));
    }
    for (; x < to; ++x)
        if (c[x] == c[x - p]) bits[x >> 6] |= uint64_t(1) << (x & 63);
}
#endif

// Bit x of bits (words of them): classes[x] == classes[x - p], for x from p on; the rest clear.
// c must be readable CLASS_PAD bytes either side of the row: each word is made whole in a
// register (the columns before p and past the width cleared after) and stored once.
void class_matches(const uint8_t* c, int width, int p, uint64_t* bits, int words) {
#if defined(__SSE2__)
    const int first = p >> 6;
    for (int k = 0; k < first; ++k) bits[k] = 0;
    for (int k = first; k < words; ++k) {
        const uint8_t* here = c + 64 * k;
        uint64_t word = 0;
        for (int j = 0; j < 4; ++j) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(here + 16 * j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(here + 16 * j - p));
            word |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (16 * j);
        }
        bits[k] = word;
    }
    bits[first] &= ~uint64_t(0) << (p & 63);
    if (width & 63) bits[words - 1] &= (uint64_t(1) << (width & 63)) - 1;
#else
    std::fill(bits, bits + words, 0);
    class_matches_between(c, p, width, p, bits);
#endif
}

// A row of at most four colour classes as two planes of bits (bit x of plane j: bit j of the
// class's place among the row's classes), so that 64 pixels compare at a time.
struct PackedRow {
    int planes = 0;  // 0: more than four classes, not packed
    std::vector<uint64_t> bits;  // plane j at words * j: 2 * words of them, made by the caller
};

void pack_classes(const uint8_t* c, int width, int words, PackedRow* packed) {
    packed->planes = 0;
    uint8_t place[256];
    std::memset(place, 0xFF, sizeof place);
    int seen[4] = {-1, -1, -1, -1}, n = 0;
    for (int x = 0; x < width; ++x)
        if (place[c[x]] == 0xFF) {
            if (n == 4) return;
            place[c[x]] = static_cast<uint8_t>(n);
            seen[n++] = c[x];
        }
    std::fill(packed->bits.begin(), packed->bits.end(), 0);
    uint64_t* low = packed->bits.data();
    uint64_t* high = low + words;
    int x = 0;
#if defined(__SSE2__)
    // Sixteen at a time: a pixel's bit j is set where it is one of the classes whose place has bit j.
    const __m128i one = _mm_set1_epi8(static_cast<char>(seen[1])), two = _mm_set1_epi8(static_cast<char>(seen[2])),
                  three = _mm_set1_epi8(static_cast<char>(seen[3]));
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
        const __m128i is3 = n > 3 ? _mm_cmpeq_epi8(v, three) : _mm_setzero_si128();
        const __m128i is1 = n > 1 ? _mm_cmpeq_epi8(v, one) : _mm_setzero_si128();
        const __m128i is2 = n > 2 ? _mm_cmpeq_epi8(v, two) : _mm_setzero_si128();
        // x is a multiple of 16: the sixteen bits lie in one word.
        low[x >> 6] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is1, is3)))) << (x & 63);
        high[x >> 6] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is2, is3)))) << (x & 63);
    }
#endif
    for (; x < width; ++x) {
        const uint64_t i = place[c[x]];
        low[x >> 6] |= (i & 1) << (x & 63);
        high[x >> 6] |= (i >> 1) << (x & 63);
    }
    packed->planes = n > 2 ? 2 : 1;
}

// As class_matches, from the planes.
void packed_matches(const PackedRow& packed, int width, int p, uint64_t* bits, int words) {
    const int q = p >> 6, r = p & 63;
    const int before = std::min(q, words);
    std::fill(bits, bits + before, 0);  // no column there has a pixel p to its left
    const uint64_t* plane = packed.bits.data();
    // Bit x: the pixel's bits equal those p to its left, in one plane or two. The word before
    // the first read is none; `>> (63 - r) >> 1` is `>> (64 - r)`, and nothing when r is 0.
    auto match = [&](auto planes) {
        uint64_t lower[2] = {0, 0};
        for (int k = q; k < words; ++k) {
            uint64_t same = ~uint64_t(0);
            for (int i = 0; i < planes(); ++i) {
                const uint64_t* bits_of = plane + i * words;
                const uint64_t low = bits_of[k - q];
                same &= ~(bits_of[k] ^ (low << r | lower[i] >> (63 - r) >> 1));
                lower[i] = low;
            }
            bits[k] = same;
        }
    };
    if (packed.planes > 1) match([] { return 2; });
    else match([] { return 1; });
    if (q < words) bits[q] &= ~uint64_t(0) << r;
    if (width & 63) bits[words - 1] &= (uint64_t(1) << (width & 63)) - 1;
}

// The matches of one row of classes at period p, packed when it could be.
void row_matches(const uint8_t* c, const PackedRow& packed, int width, int p, uint64_t* bits, int words) {
    if (packed.planes) packed_matches(packed, width, p, bits, words);
    else class_matches(c, width, p, bits, words);
}

// A run of matches at one period that chance hardly makes (as long as the weak threshold).
struct BandRun {
    uint16_t period, from, to;  // columns from .. to-1
    uint16_t score;             // the matches in it
    bool strong;
};

// One row's working storage. The match rows keep, for the rows a band of rows can reach, which
// pixels equal the pixel each period to their left, as bits (bit x of a row of 64-bit words).
struct RowWork {
    int width = 0, periods = 0, height = 0, words = 0;
    int slots = 0;  // rows of matches kept, a ring
    bool cross = false;  // farther is shorter: every doubt goes to the shorter period
    std::vector<uint16_t> best_left, best_right, score_left, score_right, chosen, filtered;
    std::vector<uint16_t> strong_lo, strong_hi;  // the shortest and longest period of a strong run through each column
    std::vector<uint8_t> classes;  // one row's colour classes, after CLASS_PAD bytes and before as many
    PackedRow packed;              // the same as planes of bits
    std::vector<uint64_t> matches, joined, bridged, starts, unchosen;
    std::vector<uint16_t> path_guide;  // the period a path's states start from, each column
    std::vector<uint8_t> path_rows;  // colour classes of the rows a path is checked on, a ring
    int path_row_of[2 * PATH_ROWS + 1];  // the picture row each holds, -1 for none
    std::vector<uint8_t> came_from;  // per column and state: the state one column back
    // Slanted runs (slanted_runs): per column and period the longest ending there, and per
    // column the longest through it and its period there.
    std::vector<uint8_t> slant_ending, slant_back[3 + SLANT_BRIDGE], slant_rings, slant_padded;
    std::vector<uint16_t> slant_length, slant_period;
    std::vector<int> ramp_cost[2];        // ramp_path: each state's cost, the column before and this one
    std::vector<int8_t> ramp_from;        // per column and state: the step of period it came by
    std::vector<uint16_t> ramp_periods;   // the path found
    std::vector<BandRun> row_runs;   // a single row's
    std::vector<uint16_t> band_winners[7];  // take_thin_lines': what the bands made
    std::vector<uint16_t> rival_left;  // the longest strong run at a period clearly apart from the best
    std::vector<BandRun> band_runs[2 * MAX_REACH + 2];  // the bands' runs by their top row, a ring
    int band_top[2 * MAX_REACH + 2];                    // the top row each holds, -1 for none
    int slot_row[4 * MAX_REACH + 1];  // the picture row each slot holds, -1 for none
    int allocate(int w, int h, int n, int reach) {
        width = w;
        height = h;
        periods = n;
        words = (w + 63) / 64;
        slots = 4 * reach + 1;
        const size_t row = static_cast<size_t>(w);
        try {
            for (auto* v : {&chosen, &filtered}) v->assign(row, 0);
            // take_runs reads and writes eight columns at a time, up to seven past a run's end.
            for (auto* v : {&best_left, &best_right, &score_left, &score_right, &strong_lo, &strong_hi, &rival_left})
                v->assign(row + 7, 0);
            classes.assign(row + 2 * CLASS_PAD, 0);
            packed.bits.assign(2 * static_cast<size_t>(words), 0);
            matches.assign(static_cast<size_t>(slots) * n * words, 0);
            joined.assign(static_cast<size_t>(words) + 1, 0);
            bridged.assign(static_cast<size_t>(words) + 1, 0);
            starts.assign(static_cast<size_t>(words) + 1, 0);
            unchosen.assign(static_cast<size_t>(words), 0);
            path_guide.assign(row, 0);
            // slanted_runs reads 16 at a time; follow_copies_sse2 up to 16 before a row
            path_rows.assign(row * (2 * PATH_ROWS + 1) + 32, 0);
            came_from.assign(row * (PATH_FARTHER + 1), 0);
            slant_length.assign(row, 0);
            slant_period.assign(row, 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        for (int i = 0; i < slots; ++i) slot_row[i] = -1;
        for (int& r : path_row_of) r = -1;
        for (int& r : band_top) r = -1;
        return 1;
    }
    // The match row of picture row y, made when first asked for. When the plan's colours fall
    // into classes (a colour matches exactly the colours of its own class), pixels are compared
    // as class numbers, eight at a time; otherwise each pair is looked up.
    const uint64_t* matches_of(const uint8_t* pixels, const RevealPlan& plan, int y) {
        const int slot = y % slots;
        const int min_period = plan.options.min_period;
        uint64_t* out = matches.data() + static_cast<size_t>(slot) * periods * words;
        if (slot_row[slot] == y) return out;
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        uint8_t* cls = classes.data() + CLASS_PAD;
        if (plan.classes_exact) {
            for (int x = 0; x < width; ++x) cls[x] = plan.colour_class[row[x]];
            pack_classes(cls, width, words, &packed);
        }
        for (int i = 0; i < periods; ++i) {
            const int p = min_period + i;
            uint64_t* bits = out + static_cast<size_t>(i) * words;
            if (plan.classes_exact) {
                row_matches(cls, packed, width, p, bits, words);
                continue;
            }
            std::fill(bits, bits + words, 0);
            for (int x = p; x < width; ++x)
                if (plan.same[row[x] * 256 + row[x - p]]) bits[x >> 6] |= uint64_t(1) << (x & 63);
        }
        slot_row[slot] = y;
        return out;
    }
};

// Run lengths that chance reaches rarely: `strong` for about one column in a million, `weak`
// for about one in a thousand, given how often two pixels of the picture match by chance.
using Thresholds = RevealThresholds;

// How often each palette entry occurs.
void colour_shares(const uint8_t* pixels, long count, double* share) {
    // Four tables, so that a run of one colour does not wait on its own count each pixel.
    long n[4][256] = {};
    long i = 0;
    for (; i + 4 <= count; i += 4) {
        ++n[0][pixels[i]];
        ++n[1][pixels[i + 1]];
        ++n[2][pixels[i + 2]];
        ++n[3][pixels[i + 3]];
    }
    for (; i < count; ++i) ++n[0][pixels[i]];
    for (int a = 0; a < 256; ++a) share[a] = static_cast<double>(n[0][a] + n[1][a] + n[2][a] + n[3][a]);
}

Thresholds thresholds_for(const double* share, long count, const uint8_t* same, int periods) {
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
    const double one_row = chance;
    chance = std::pow(chance, 2 * reach + 1);
    auto run_for = [&](double odds, double c) {
        return static_cast<int>(std::ceil(std::log(odds / periods) / std::log(c)));
    };
    Thresholds t;
    t.strong = std::min(std::max(run_for(1e-6, chance), 5), 60);
    t.weak = std::min(std::max(run_for(1e-3, chance), 3), t.strong);
    t.bridge = std::min(std::max(static_cast<int>(std::ceil(std::log(1e-3) / std::log(chance))), 2), 8);
    t.reach = reach;
    t.row_strong = std::min(std::max(run_for(1e-6, one_row), 5), 200);
    t.row_weak = std::min(std::max(run_for(1e-3, one_row), 3), t.row_strong);
    t.row_bridge = std::min(std::max(static_cast<int>(std::ceil(std::log(1e-3) / std::log(one_row))), 2), 8);
    // A slanted run may take one of four ways each column: chance carries it on four times as often.
    const double band_chance = std::pow(one_row, 2 * std::min<int>(reach, PATH_ROWS) + 1);
    t.slant = std::min(std::max(run_for(1e-6, std::min(0.9, 4 * band_chance)), 6), 60);
    t.slant_bridged = std::min(std::max(run_for(1e-6, std::min(0.9, (4 + 3 * SLANT_BRIDGE) * band_chance)), 6), 60);
    t.slant_narrow = std::min(std::max(run_for(1e-6, std::min(0.9, 4 * std::pow(one_row, std::min<int>(reach, PATH_ROWS) + 1))), 6), 60);
    int used = 0;
    for (int a = 0; a < 256; ++a) used += share[a] > 0;
    t.dots = used <= REVEAL_DOT_COLOURS;
    return t;
}

// The best run through each column looking left (pairs (x - p, x)) and looking right (pairs
// (x, x + p)); ties go to the longer period, so a doubt never makes a pixel nearer.
void clear_winners(RowWork& work) {
    for (auto* v : {&work.score_left, &work.score_right, &work.best_left, &work.best_right, &work.strong_hi, &work.rival_left})
        std::fill(v->begin(), v->end(), 0);
    std::fill(work.strong_lo.begin(), work.strong_lo.end(), 65535);
}

// Bit x of the result: bit x + d of bits (d >= 0, any size), zero past the end.
inline uint64_t ahead(const uint64_t* bits, int words, int k, int d) {
    const int q = k + (d >> 6), r = d & 63;
    const uint64_t low = q < words ? bits[q] : 0, high = q + 1 < words ? bits[q + 1] : 0;
    return r ? low >> r | high << (64 - r) : low;
}

// Bit x of the result: bit x - d of bits (d >= 0, any size), zero before the start.
inline uint64_t behind(const uint64_t* bits, int words, int k, int d) {
    const int q = k - (d >> 6), r = d & 63;
    const uint64_t high = q >= 0 && q < words ? bits[q] : 0, low = q - 1 >= 0 && q - 1 < words ? bits[q - 1] : 0;
    return r ? high << r | low >> (64 - r) : high;
}

// Bit x of out: bits x .. x + length - 1 of bits all set (length >= 1). Each step reads only
// words at or after the one it writes, so it works in place.
inline void run_starts(const uint64_t* bits, int words, int length, uint64_t* out) {
    if (length == 1) {
        for (int k = 0; k < words; ++k) out[k] = bits[k];
        return;
    }
    // out = from & (from's bits `step` on), the word after read before it is written.
    if (length <= 64) {
        // Every step below 64: all the joins at once, from the last word back, each keeping the
        // word after as its step before had it.
        int steps[8], n = 0;
        steps[n++] = 1;
        for (int have = 2; have < length; have += steps[n - 1]) steps[n++] = std::min(have, length - have);
        auto joins = [&](auto stages) {
            constexpr int count = decltype(stages)::value;
            uint64_t after[count] = {};
            for (int k = words - 1; k >= 0; --k) {
                uint64_t v = bits[k];
                for (int s = 0; s < count; ++s) {
                    const uint64_t next = after[s];
                    after[s] = v;
                    v &= v >> steps[s] | next << (64 - steps[s]);
                }
                out[k] = v;
            }
        };
        switch (n) {
        case 1: joins(std::integral_constant<int, 1>()); break;
        case 2: joins(std::integral_constant<int, 2>()); break;
        case 3: joins(std::integral_constant<int, 3>()); break;
        case 4: joins(std::integral_constant<int, 4>()); break;
        case 5: joins(std::integral_constant<int, 5>()); break;
        case 6: joins(std::integral_constant<int, 6>()); break;
        default: joins(std::integral_constant<int, 7>()); break;
        }
        return;
    }
    auto join_ahead = [&](const uint64_t* from, int step) {
        if (step >= 64) {
            for (int k = 0; k < words; ++k) out[k] = from[k] & ahead(from, words, k, step);
            return;
        }
        uint64_t word = from[0];
        for (int k = 0; k + 1 < words; ++k) {
            const uint64_t next = from[k + 1];
            out[k] = word & (word >> step | next << (64 - step));
            word = next;
        }
        out[words - 1] = word & (word >> step);
    };
    join_ahead(bits, 1);
    for (int have = 2; have < length;) {
        const int step = std::min(have, length - have);
        join_ahead(out, step);
        have += step;
    }
}

// The first column at or after x whose bit is `set`; words * 64 when there is none.
inline int next_bit(const uint64_t* bits, int words, int x, bool set) {
    int k = x >> 6;
    if (k >= words) return words * 64;
    uint64_t word = (set ? bits[k] : ~bits[k]) & (~uint64_t(0) << (x & 63));
    while (!word) {
        if (++k == words) return words * 64;
        word = set ? bits[k] : ~bits[k];
    }
    return k * 64 + __builtin_ctzll(word);
}

// The set bits in columns from .. to-1.
inline int bits_between(const uint64_t* bits, int from, int to) {
    int count = 0;
    for (int k = from >> 6; k <= (to - 1) >> 6; ++k) {
        uint64_t word = bits[k];
        if (k == from >> 6) word &= ~uint64_t(0) << (from & 63);
        if (k == (to - 1) >> 6 && (to & 63)) word &= (uint64_t(1) << (to & 63)) - 1;
        count += __builtin_popcountll(word);
    }
    return count;
}

// Runs in a band of rows, each candidate period in turn (a pixel matches when it matches in
// every row of the band), and the winners they make. Every column of a run counts the matches
// in the whole run; runs shorter than the weak threshold never decide anything and are passed
// over, so the work beyond the matches grows with the pixels that match, not with the periods.
// The runs of a band are the same for each row that tries it (up to three): found once, kept
// in the order they are taken, then taken for each row.
void find_runs(const uint64_t* const* band, int band_rows, int min_period, const Thresholds& t, RowWork& work,
               std::vector<BandRun>* runs) {
    const int w = work.width, words = work.words, side = t.bridge;
    uint64_t* m = work.joined.data();
    uint64_t* u = work.bridged.data();
    runs->clear();
    for (int i = 0; i < work.periods; ++i) {
        const int p = min_period + i;
        const uint16_t period = static_cast<uint16_t>(p);
        const size_t offset = static_cast<size_t>(i) * words;
        std::copy(band[0] + offset, band[0] + offset + words, m);
        for (int r = 1; r < band_rows; ++r)
            for (int k = 0; k < words; ++k) m[k] &= band[r][offset + k];
        // A single column that copies nothing, with `side` matches in a row on each side, does
        // not break the run: the strip leaves such strays one repeat after each change of
        // depth, while chance matches seldom come `side` in a row.
        if (side <= 3) {
            uint64_t before = 0, word = m[0];
            for (int k = 0; k < words; ++k) {
                const uint64_t after = k + 1 < words ? m[k + 1] : 0;
                uint64_t left = ~uint64_t(0), right = ~uint64_t(0);
                for (int d = 1; d <= side; ++d) {
                    left &= word << d | before >> (64 - d);
                    right &= word >> d | after << (64 - d);
                }
                u[k] = word | (left & right);
                before = word, word = after;
            }
        } else {
            // The same from where `side` matches in a row start: bit x + 1 for the columns
            // x + 1 .. x + side, bit x - side for x - side .. x - 1.
            run_starts(m, words, side, work.starts.data());
            const uint64_t* after = work.starts.data();
            // A run as long as 2 * side + 1 holds `side` matches in a row, one column, and `side`
            // again (about its first stray, or at its start when it has none): without them
            // there is no run to find at this period (in a single row of few colours, most).
            if (t.weak >= 2 * side + 1) {
                uint64_t any = 0;
                for (int k = 0; k < words; ++k) any |= after[k] & ahead(after, words, k, side + 1);
                if (!any) continue;
            }
            if (side < 64) {
                uint64_t before = 0, word = after[0];
                for (int k = 0; k < words; ++k) {
                    const uint64_t next = k + 1 < words ? after[k + 1] : 0;
                    u[k] = m[k] | ((word << side | before >> (64 - side)) & (word >> 1 | next << 63));
                    before = word, word = next;
                }
            } else {
                for (int k = 0; k < words; ++k)
                    u[k] = m[k] | (~m[k] & behind(after, words, k, side) & ahead(after, words, k, 1));
            }
        }
        // Where runs as long as the weak threshold start (bit x: columns x .. x + weak - 1 all
        // in the run), so that the many short runs of a picture of few colours are not visited.
        const uint64_t* starts = work.starts.data();
        run_starts(u, words, t.weak, work.starts.data());
        for (int from = next_bit(starts, words, 0, true); from < w; from = next_bit(starts, words, from, true)) {
            const int to = std::min(next_bit(u, words, from, false), w);  // one past the run's end
            const int count = to - from < t.weak ? 0 : bits_between(m, from, to);  // no more matches than columns
            if (count >= t.weak)
                runs->push_back(BandRun{period, static_cast<uint16_t>(from), static_cast<uint16_t>(to),
                                        static_cast<uint16_t>(std::min(count, 65535)), count >= t.strong});
            from = to;
        }
    }
}

// The winners the runs make, in the order found.
void take_runs(const std::vector<BandRun>& runs, RowWork& work) {
    uint16_t* score_left = work.score_left.data();
    uint16_t* best_left = work.best_left.data();
    uint16_t* score_right = work.score_right.data();
    uint16_t* best_right = work.best_right.data();
    uint16_t* strong_lo = work.strong_lo.data();
    uint16_t* strong_hi = work.strong_hi.data();
    uint16_t* rival_left = work.rival_left.data();
    const bool cross = work.cross;
#if defined(__SSE2__)
    // Eight columns at a time (a run's columns are apart from each other), lanes past the run's
    // end left as they are. Scores and periods are unsigned: compared with their top bit flipped.
    const __m128i top = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), two = _mm_set1_epi16(AMBIGUOUS_SPREAD);
    auto load = [](const uint16_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
    auto store = [](uint16_t* v, __m128i a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(v), a); };
    auto select = [](__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); };
    // Where `score` takes the place of `held`: longer, or as long and not cross-eyed (ties farther).
    auto beats = [&](__m128i score, __m128i held) {
        const __m128i s = _mm_xor_si128(score, top), h = _mm_xor_si128(held, top);
        return cross ? _mm_cmpgt_epi16(s, h) : _mm_xor_si128(_mm_cmpgt_epi16(h, s), _mm_set1_epi16(-1));
    };
    for (const BandRun& run : runs) {
        const __m128i period = _mm_set1_epi16(static_cast<short>(run.period)), score = _mm_set1_epi16(static_cast<short>(run.score));
        for (int x = run.from; x < run.to; x += 8) {
            const __m128i in_run = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(std::min(8, run.to - x))), lane);
            const __m128i held = load(score_left + x), held_best = load(best_left + x);
            const __m128i wins = _mm_and_si128(in_run, beats(score, held));
            if (run.strong) {
                const __m128i lo = load(strong_lo + x);
                store(strong_lo + x, select(in_run, _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(lo, top), _mm_xor_si128(period, top)), top), lo));
                store(strong_hi + x, select(in_run, period, load(strong_hi + x)));
                const __m128i spread = _mm_or_si128(_mm_subs_epu16(period, held_best), _mm_subs_epu16(held_best, period));
                const __m128i apart = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_subs_epu16(spread, two), _mm_setzero_si128()), in_run);
                const __m128i rival = load(rival_left + x);
                const __m128i longer = _mm_xor_si128(_mm_max_epi16(_mm_xor_si128(rival, top), _mm_xor_si128(score, top)), top);
                store(rival_left + x, select(apart, select(wins, held, longer), rival));
            }
            store(score_left + x, select(wins, score, held));
            store(best_left + x, select(wins, period, held_best));
            uint16_t* right = score_right + x - run.period;
            uint16_t* right_best = best_right + x - run.period;
            const __m128i held_right = load(right);
            const __m128i wins_right = _mm_and_si128(in_run, beats(score, held_right));
            store(right, select(wins_right, score, held_right));
            store(right_best, select(wins_right, period, load(right_best)));
        }
    }
#else
    for (const BandRun& run : runs) {
        const uint16_t period = run.period, score = run.score;
        for (int x = run.from; x < run.to; ++x) {
            if (run.strong) {
                strong_lo[x] = std::min(strong_lo[x], period), strong_hi[x] = period;
                const bool apart = std::abs(period - best_left[x]) > AMBIGUOUS_SPREAD;
                if (score > score_left[x] || (score == score_left[x] && !cross)) {
                    if (apart) rival_left[x] = score_left[x];
                } else if (apart) {
                    rival_left[x] = std::max(rival_left[x], score);
                }
            }
            // Ties to the farther period (periods come shortest first).
            if (score > score_left[x] || (score == score_left[x] && !cross)) score_left[x] = score, best_left[x] = period;
            const int back = x - period;
            if (score > score_right[back] || (score == score_right[back] && !cross))
                score_right[back] = score, best_right[back] = period;
        }
    }
#endif
}

void find_runs_and_pick(const uint64_t* const* band, int band_rows, int min_period, const Thresholds& t,
                        RowWork& work) {
    find_runs(band, band_rows, min_period, t, work, &work.row_runs);
    take_runs(work.row_runs, work);
}

// Lines fewer rows high than a band: runs of the row alone, as long as chance hardly makes
// them in one row, decide the columns no band decided.
void take_thin_lines(const uint64_t* row, int min_period, const Thresholds& t, RowWork& work) {
    const int w = work.width;
    std::vector<uint16_t>* keep[] = {&work.score_left, &work.score_right, &work.best_left, &work.best_right,
                                     &work.strong_lo, &work.strong_hi, &work.rival_left};
    // The bands' winners as they were, handed over whole; the winners start again for the row.
    std::vector<uint16_t>* band = work.band_winners;
    for (int i = 0; i < 7; ++i) band[i].swap(*keep[i]);
    for (int i = 0; i < 7; ++i) keep[i]->resize(band[i].size());
    clear_winners(work);
    Thresholds one = t;
    one.strong = t.row_strong, one.weak = t.row_weak, one.bridge = t.row_bridge;
    find_runs_and_pick(&row, 1, min_period, one, work);
    // (Without a branch on the runs, which no predictor guesses in a picture of dots.)
    auto merge = [&](uint16_t* __restrict score, uint16_t* __restrict best, const uint16_t* __restrict band_score,
                     const uint16_t* __restrict band_best, bool lo_hi) {
        const uint16_t* __restrict lo = work.strong_lo.data();
        const uint16_t* __restrict hi = work.strong_hi.data();
        for (int x = 0; x < w; ++x) {
            const bool line = band_score[x] < t.strong && score[x] >= one.strong;
            const bool spread = lo_hi && hi[x] - lo[x] > AMBIGUOUS_SPREAD;
            const uint16_t line_score = spread ? 0 : static_cast<uint16_t>(t.strong), line_best = spread ? 0 : best[x];
            score[x] = line ? line_score : band_score[x];
            best[x] = line ? line_best : band_best[x];
        }
    };
    merge(work.score_left.data(), work.best_left.data(), band[0].data(), band[2].data(), true);
    merge(work.score_right.data(), work.best_right.data(), band[1].data(), band[3].data(), false);
    {
        uint16_t* __restrict lo = work.strong_lo.data();
        uint16_t* __restrict hi = work.strong_hi.data();
        const uint16_t* __restrict band_score = band[0].data();
        const uint16_t* __restrict band_lo = band[4].data();
        const uint16_t* __restrict band_hi = band[5].data();
        for (int x = 0; x < w; ++x) {
            const bool line = band_score[x] < t.strong && lo[x] != 65535;
            lo[x] = line ? lo[x] : band_lo[x];
            hi[x] = line ? hi[x] : band_hi[x];
        }
    }
    work.rival_left.swap(band[6]);
}

// A surface that slopes across the row changes its period every few columns, too often for a
// run at one period to grow long where dots are few; but its copies make a path through the
// periods that moves at most one period a column, or passes over a column where the period grows
// by one (a pixel only one eye sees, where the makers that link pixels symmetrically leave one).
// With `bridge`, a path may also come from up to `bridge` columns further back (one period
// more or less or the same), for surfaces whose copies the band's rows share only now and then.
// For each column `wanted` (a bit a column), the longest such
// path through it over the band's rows (colour classes, `count` rows), and its period there;
// ties to the farther period.
// Periods are stored longest first (lane j: period min_period + n - 1 - j), so that the pixels a
// column is compared with at lanes j, j + 1, .. lie in order along the row; a zero margin of
// 16 lanes each side of a column's periods.
#if defined(__SSE2__)
// Sixteen lanes at a time. The columns a path may come from on one side are taken as one: the
// most of them lane by lane (pairs of columns kept joined, so a bridge of 5 costs three
// loads), then spread to the lanes beside in registers, so no load waits on the stores of the
// column just made.
void slanted_runs(const uint8_t* const* rows, int count, int min_period, int from, int to, int bridge, const uint64_t* wanted,
                  RowWork& work) {
    const int n = work.periods, max_period = min_period + n - 1;
    const int lanes = (n + 15) / 16 * 16, stride = lanes + 32;
    if (work.slant_ending.size() != static_cast<size_t>(work.width) * stride)
        work.slant_ending.assign(static_cast<size_t>(work.width) * stride, 0);
    // Rings of columns by x % RING: the backward pass's, each pass's pairs joined (column x and
    // the one it comes after), and zeros. They start zero, so a column outside from .. to-1
    // reads as none; a slot is used again RING columns on, past any a path comes from.
    enum { RING = 8 };
    static_assert(RING >= SLANT_BRIDGE + 2, "the ring holds every column a path may come from");
    work.slant_rings.assign(static_cast<size_t>(3 * RING + 1) * stride, 0);
    auto ring = [&](int which, int x) { return work.slant_rings.data() + static_cast<size_t>(which * RING + (x & (RING - 1))) * stride + 16; };
    uint8_t* ending = work.slant_ending.data() + 16;
    const uint8_t* none = ring(3, 0);
    const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
    alignas(16) uint8_t tail[16] = {};
    std::fill(tail, tail + (n - (lanes - 16)), 0xFF);
    const __m128i last_lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    auto load = [](const uint8_t* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    auto loadu = [](const uint8_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
    auto store = [](uint8_t* v, __m128i a) { _mm_store_si128(reinterpret_cast<__m128i*>(v), a); };
    // The most of the lanes j - 1, j, j + 1 of the chunk `at`, its neighbours given.
    auto spread = [](__m128i before, __m128i at, __m128i after) {
        return _mm_max_epu8(at, _mm_max_epu8(_mm_or_si128(_mm_slli_si128(at, 1), _mm_srli_si128(before, 15)),
                                             _mm_or_si128(_mm_srli_si128(at, 1), _mm_slli_si128(after, 15))));
    };
    // The columns one side a path may come from: one before (or after), and with a bridge up
    // to bridge + 1, in pairs from the joined ring where two are kept together.
    const uint8_t* sources[SLANT_BRIDGE + 1];
    auto gather = [&](int x, int step, int joined, const uint8_t* single) {
        int k = 0;
        if (!bridge) {
            sources[k++] = single;
            return k;
        }
        int d = 1;
        for (; d + 1 <= bridge + 1; d += 2) sources[k++] = ring(joined, x + step * d);
        if (d == bridge + 1) {
            const int c = x + step * d;
            sources[k++] = step > 0 ? ring(0, c) : c >= from ? ending + static_cast<size_t>(c) * stride : none;
        }
        return k;
    };
    auto most_of = [&](int k, int j) {
        __m128i m = load(sources[0] + j);
        for (int i = 1; i < k; ++i) m = _mm_max_epu8(m, load(sources[i] + j));
        return m;
    };
    // Columns less than max_period from the row's start read their rows from copies with that
    // many bytes before them, whose lanes for periods longer than the column are not copies.
    const uint8_t* source[2 * PATH_ROWS + 1];
    std::copy(rows, rows + count, source);
    if (from < max_period) {
        const size_t row_bytes = static_cast<size_t>(max_period) + work.width + 16;
        if (work.slant_padded.size() < count * row_bytes) work.slant_padded.assign(count * row_bytes, 0);
        for (int r = 0; r < count; ++r) {
            uint8_t* copy = work.slant_padded.data() + r * row_bytes + max_period;
            std::copy(rows[r], rows[r] + work.width, copy);
            source[r] = copy;
        }
    }
    const __m128i lane_index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int x = from; x < to; ++x) {
        uint8_t* here = ending + static_cast<size_t>(x) * stride;
        const uint8_t* before = x > from ? here - stride : none;
        const uint8_t* two_before = x > from + 1 ? here - 2 * stride : none;  // from one period shorter, over a column
        uint8_t* joined = ring(1, x);
        const int k = gather(x, -1, 1, before);
        const int first_lane = std::max(0, max_period - x);  // lanes before it: periods longer than x
        __m128i key[2 * PATH_ROWS + 1];
        for (int r = 0; r < count; ++r) key[r] = _mm_set1_epi8(static_cast<char>(rows[r][x]));
        __m128i earlier = zero, at = most_of(k, 0);
        for (int j = 0; j < lanes; j += 16) {
            const __m128i later = most_of(k, j + 16);
            __m128i copied = j + 16 < lanes ? _mm_set1_epi8(-1) : last_lanes;
            if (j + 16 <= first_lane) copied = zero;
            else if (j < first_lane) copied = _mm_and_si128(copied, _mm_cmpgt_epi8(lane_index, _mm_set1_epi8(static_cast<char>(first_lane - j - 1))));
            for (int r = 0; r < count; ++r)
                copied = _mm_and_si128(copied, _mm_cmpeq_epi8(loadu(source[r] + x - max_period + j), key[r]));
            const __m128i longest = _mm_max_epu8(spread(earlier, at, later), loadu(two_before + j + 1));
            const __m128i made = _mm_and_si128(_mm_adds_epu8(longest, one), copied);
            store(here + j, made);
            if (bridge) store(joined + j, _mm_max_epu8(made, load(before + j)));
            earlier = at, at = later;
        }
    }
    alignas(16) uint8_t through[REVEAL_MAX_CANDIDATES + 16];
    for (int x = to - 1; x >= from; --x) {
        const uint8_t* here = ending + static_cast<size_t>(x) * stride;
        uint8_t* back = ring(0, x);
        uint8_t* joined = ring(2, x);
        const uint8_t* after = ring(0, x + 1);
        const uint8_t* two_after = ring(0, x + 2);  // to one period longer, over a column
        const int k = gather(x, 1, 2, after);
        const bool asked = wanted[x >> 6] >> (x & 63) & 1;
        __m128i earlier = zero, at = most_of(k, 0), best = zero;
        for (int j = 0; j < lanes; j += 16) {
            const __m128i later = most_of(k, j + 16), mine = load(here + j);
            const __m128i longest = _mm_max_epu8(spread(earlier, at, later), loadu(two_after + j - 1));
            const __m128i copied = _mm_xor_si128(_mm_cmpeq_epi8(mine, zero), _mm_set1_epi8(-1));
            const __m128i onward = _mm_and_si128(_mm_adds_epu8(longest, one), copied);
            store(back + j, onward);
            if (bridge) store(joined + j, _mm_max_epu8(onward, load(after + j)));
            if (asked) {
                const __m128i total = _mm_subs_epu8(_mm_adds_epu8(mine, onward), one);
                store(through + j, total);
                best = _mm_max_epu8(best, total);
            }
            earlier = at, at = later;
        }
        if (!asked) continue;
        best = _mm_max_epu8(best, _mm_srli_si128(best, 8));
        best = _mm_max_epu8(best, _mm_srli_si128(best, 4));
        best = _mm_max_epu8(best, _mm_srli_si128(best, 2));
        best = _mm_max_epu8(best, _mm_srli_si128(best, 1));
        const int longest = _mm_cvtsi128_si32(best) & 0xFF;
        int best_j = 0;
        if (longest) {
            // Ties: the first lane (longer period) wall-eyed, the last cross-eyed.
            const __m128i wanted = _mm_set1_epi8(static_cast<char>(longest));
            auto lanes_at = [&](int j) { return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(through + j), wanted))); };
            if (work.cross) {
                int j = lanes - 16;
                while (!lanes_at(j)) j -= 16;
                best_j = j + 31 - __builtin_clz(lanes_at(j));
            } else {
                int j = 0;
                while (!lanes_at(j)) j += 16;
                best_j = j + __builtin_ctz(lanes_at(j));
            }
        }
        work.slant_length[x] = static_cast<uint16_t>(longest);
        work.slant_period[x] = static_cast<uint16_t>(longest ? max_period - best_j : 0);
    }
}
#else
void slanted_runs(const uint8_t* const* rows, int count, int min_period, int from, int to, int bridge, const uint64_t*,
                  RowWork& work) {
    const int w = work.width, n = work.periods, max_period = min_period + n - 1;
    const int stride = (n + 15) / 16 * 16 + 32;
    // Every lane a column has is written before it is read; the margins stay as made, zero.
    if (work.slant_ending.size() != static_cast<size_t>(w) * stride) work.slant_ending.assign(static_cast<size_t>(w) * stride, 0);
    for (auto& b : work.slant_back) b.assign(static_cast<size_t>(stride), 0);
    uint8_t* ending = work.slant_ending.data() + 16;
    const uint8_t* none = work.slant_back[0].data() + 16;  // zeros, as long as the backward pass has not begun
    auto most = [](int a, int b) { return a > b ? a : b; };
    for (int x = from; x < to; ++x) {
        uint8_t* here = ending + static_cast<size_t>(x) * stride;
        const uint8_t* before = x > from ? here - stride : none;
        const uint8_t* two_before = x > from + 1 ? here - 2 * stride : none;  // from one period shorter, over a column
        for (int j = 0; j < n; ++j) {
            const int p = max_period - j;
            bool copied = x >= p;
            for (int r = 0; r < count && copied; ++r) copied = rows[r][x] == rows[r][x - p];
            int longest = most(most(before[j - 1], before[j]), most(before[j + 1], two_before[j + 1]));
            for (int d = 2; d <= bridge + 1; ++d) {
                const uint8_t* earlier = x - d >= from ? here - d * stride : none;
                longest = most(longest, most(most(earlier[j - 1], earlier[j]), earlier[j + 1]));
            }
            here[j] = copied ? static_cast<uint8_t>(std::min(255, longest + 1)) : 0;
        }
    }
    // The columns after, nearest first (ring[0] the one after, ring[1] two after, ..), then this one's.
    uint8_t* ring[3 + SLANT_BRIDGE];
    for (int i = 0; i < 3 + SLANT_BRIDGE; ++i) ring[i] = work.slant_back[(i + 1) % (3 + SLANT_BRIDGE)].data() + 16;
    const int kept = bridge + 2;  // columns after a column that a path may come from
    (void)w;
    for (int x = to - 1; x >= from; --x) {
        uint8_t* after = ring[0];
        uint8_t* two_after = ring[1];  // to one period longer, over a column
        uint8_t* back = ring[kept];
        const uint8_t* here = ending + static_cast<size_t>(x) * stride;
        int best = 0, best_j = 0;
        for (int j = 0; j < n; ++j) {
            back[j] = 0;
            if (!here[j]) continue;
            int longest = most(most(after[j - 1], after[j]), most(after[j + 1], two_after[j - 1]));
            for (int d = 2; d <= bridge + 1; ++d) longest = most(longest, most(most(ring[d - 1][j - 1], ring[d - 1][j]), ring[d - 1][j + 1]));
            back[j] = static_cast<uint8_t>(std::min(255, longest + 1));
            const int through = std::min(255, here[j] + back[j] - 1);
            if (through > best || (through == best && work.cross)) best = through, best_j = j;
        }
        work.slant_length[x] = static_cast<uint16_t>(best);
        work.slant_period[x] = static_cast<uint16_t>(best ? max_period - best_j : 0);
        // This column becomes the one after; the oldest kept is dropped (its buffer this one's next).
        for (int i = kept; i > 0; --i) ring[i] = ring[i - 1];
        ring[0] = back;
    }
}
#endif

// Over the gap [x, end) between periods `left` and `right` (a surface sloping both along the row
// and down the rows, as a dome's diagonals, where a maker's copies are not exact everywhere
// either): the path from left to right, its period moving by at most RAMP_STEP a column and only
// towards the right side's, that pays for every row of the band that is no copy and RAMP_CHANGE
// for each change. Taken when it pays no more than the farther side's period carried over the
// gap, which pays for no change. Whether it was taken (into chosen).
bool ramp_path(const uint8_t* const* rows, int count, int x, int end, int left, int right, int far, uint16_t* chosen,
               RowWork& work) {
    const int lo = std::min(left, right), states = std::abs(right - left) + 1, cols = end - x;
    const int dir = right > left ? 1 : -1;
    auto misses = [&](int k, int q) {
        int n = 0;
        for (int r = 0; r < count; ++r) n += k < q || rows[r][k] != rows[r][k - q];
        return n;
    };
    int fill = 0;
    for (int k = x; k < end; ++k) fill += misses(k, far);
    for (auto& c : work.ramp_cost) c.resize(static_cast<size_t>(states));
    work.ramp_from.resize(static_cast<size_t>(states) * cols);
    int* cost = work.ramp_cost[0].data();
    int* next = work.ramp_cost[1].data();
    const int never = 1 << 28;
    for (int i = 0; i < states; ++i) cost[i] = lo + i == left ? 0 : never;
    for (int c = 0; c < cols; ++c) {
        int8_t* from = work.ramp_from.data() + static_cast<size_t>(c) * states;
        int least = never;
        for (int i = 0; i < states; ++i) {
            // From state i + d the column before: d is 0 or a step against the way to the right side.
            int best = cost[i], step = 0;
            for (int s = 1; s <= RAMP_STEP; ++s) {
                const int j = i - s * dir;
                if (j >= 0 && j < states && cost[j] + RAMP_CHANGE < best) best = cost[j] + RAMP_CHANGE, step = -s * dir;
            }
            next[i] = best >= never ? never : best + misses(x + c, lo + i);
            from[i] = static_cast<int8_t>(step);
            least = std::min(least, next[i]);
        }
        if (least > fill) return false;  // costs only grow
        std::swap(cost, next);
    }
    int best = never, at = 0;
    for (int i = 0; i < states; ++i) {
        const int d = std::abs(lo + i - right);
        if (d > RAMP_STEP || cost[i] >= never) continue;
        const int v = cost[i] + (d ? RAMP_CHANGE : 0);
        if (v < best) best = v, at = i;
    }
    if (best > fill) return false;
    for (int c = cols - 1; c >= 0; --c) {
        chosen[x + c] = static_cast<uint16_t>(lo + at);
        at += work.ramp_from[static_cast<size_t>(c) * states + at];
    }
    return true;
}

// rows: the row and, in dot pictures, the rows of its band beside it, `count` of them; edges are
// placed by the copies in all of them.
// slant_rows: in dot pictures, the colour classes of the band's rows slanted runs are looked for
// over (slant_count of them), or none.
void choose_periods(const uint8_t* const* rows, const uint64_t* const* row_matches, int count, const uint8_t* same,
                    int min_period, int max_period, const Thresholds& t, const uint8_t* const* slant_rows, int slant_count,
                    RowWork& work) {
    const int w = work.width, words = work.words;
    // Whether column k of row r copies the pixel p before it (min_period <= p <= max_period), from the row's matches.
    auto copies = [&](int r, int k, int p) {
        return static_cast<int>(row_matches[r][static_cast<size_t>(p - min_period) * words + (k >> 6)] >> (k & 63) & 1);
    };
    uint16_t* chosen = work.chosen.data();
    const bool cross = work.cross;
    auto farther = [cross](int a, int b) { return static_cast<uint16_t>(cross ? (a && b ? std::min(a, b) : std::max(a, b)) : std::max(a, b)); };
    for (int x = 0; x < w; ++x) {
        chosen[x] = 0;
        // Strong runs at clearly different periods through one column (a smooth part of a
        // pattern matches at many) leave it to be settled from its neighbours, towards the farther;
        // but a run many times as long as chance makes and twice as long as any at a clearly
        // different period decides it (a surface's copies, where a maker's strip repeats them
        // at another period over part of its width). Not when the rival is that long as well and
        // a strong run lies farther (a letter's copies repeat across the ground between its
        // strokes, where the ground's own are as long as any chance makes): that is a doubt.
        const bool farther_too = cross ? work.strong_lo[x] + AMBIGUOUS_SPREAD < work.best_left[x]
                                       : work.strong_hi[x] > work.best_left[x] + AMBIGUOUS_SPREAD;
        const bool dominant = work.score_left[x] >= RIVAL_LONG * t.strong && work.rival_left[x] * 2 < work.score_left[x] &&
                              !(farther_too && work.rival_left[x] >= RIVAL_LONG * t.strong);
        if (work.score_left[x] >= t.strong && (work.strong_hi[x] - work.strong_lo[x] <= AMBIGUOUS_SPREAD || dominant))
            chosen[x] = work.best_left[x];
        // In the first repeat, a pixel's partner lies only to its right: a farther period seen
        // there outweighs a nearer one that only a pattern's own likeness can give to its left.
        if (chosen[x] && x < max_period && work.score_right[x] >= t.strong)
            chosen[x] = farther(chosen[x], work.best_right[x]);
    }
    // Each run of columns not chosen yet, [x, end), left to right; `gap` may choose columns in it.
    // The runs are found from the columns as bits (set: not chosen), made before the first.
    uint64_t* unchosen = work.unchosen.data();
    auto each_gap = [&](auto gap) {
        for (int k = 0; k < work.words; ++k) {
            uint64_t bits = 0;
            const int x0 = 64 * k, n = std::min(64, w - x0);
            int i = 0;
#if defined(__SSE2__)
            for (; i + 16 <= n; i += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chosen + x0 + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chosen + x0 + i + 8));
                const __m128i none = _mm_packs_epi16(_mm_cmpeq_epi16(a, _mm_setzero_si128()), _mm_cmpeq_epi16(b, _mm_setzero_si128()));
                bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(none))) << i;
            }
#endif
            for (; i < n; ++i) bits |= static_cast<uint64_t>(chosen[x0 + i] == 0) << i;
            unchosen[k] = bits;
        }
        for (int x = next_bit(unchosen, work.words, 0, true); x < w;) {
            const int end = std::min(w, next_bit(unchosen, work.words, x, false));
            gap(x, end);
            x = next_bit(unchosen, work.words, end, true);
        }
    };
    // Slanted runs are taken where they lie strictly between the surfaces on both sides of a
    // gap (by two: a side's own period there is the side carried on by chance). They are looked
    // for over each such gap and as far again as a run must be long on either side.
    // least: a run's length to count; margin: columns each side of a gap looked over; gaps narrower than `narrowest` passed over.
    auto slant_gaps = [&](const uint8_t* const* slant_rows, int slant_count, int least, int margin, int narrowest, int bridge) {
        // The gaps slanted runs may fill, with the periods on their two sides.
        auto each_slant_gap = [&](auto gap) {
            each_gap([&](int x, int end) {
                const int left = x > 0 ? chosen[x - 1] : 0, right = end < w ? chosen[end] : 0;
                const int lo = std::min(left, right), hi = std::max(left, right);
                if (lo && hi - lo > 3 && end - x >= narrowest) gap(x, end, lo, hi);
            });
        };
        // The runs first, over the gaps' windows (windows that meet looked over as one) ...
        int window_from = -1, window_to = -1;
        each_slant_gap([&](int x, int end, int, int) {
            const int a = std::max(0, x - margin), b = std::min(w, end + margin);
            if (a > window_to) {
                if (window_to > window_from) slanted_runs(slant_rows, slant_count, min_period, window_from, window_to, bridge, unchosen, work);
                window_from = a;
            }
            window_to = b;
        });
        if (window_to > window_from) slanted_runs(slant_rows, slant_count, min_period, window_from, window_to, bridge, unchosen, work);
        // ... then the gaps filled from them.
        each_slant_gap([&](int x, int end, int lo, int hi) {
            for (int k = x; k < end; ++k)
                if (work.slant_length[k] >= least && work.slant_period[k] > lo + 1 && work.slant_period[k] < hi - 1)
                    chosen[k] = work.slant_period[k];
        });
    };
    if (slant_count) {
        slant_gaps(slant_rows, slant_count, t.slant, t.slant, 1, 0);
        // Where a surface slopes down the rows as well, the band's rows often hold two periods:
        // half of them hold one more often (the middle ones, then the top and the bottom).
        // Chance carries a run on over fewer rows so often that the sides of a narrow gap (a
        // step) would reach into it: only gaps as wide as a slope leaves are looked at.
        const int narrow = (slant_count + 1) / 2;
        int done = -1;  // the middle ones may be the top ones
        if (slant_count > 1)
            for (int first : {(slant_count - narrow) / 2, 0, slant_count - narrow}) {
                if (first == done) continue;
                done = first;
                slant_gaps(slant_rows + first, narrow, t.slant_narrow, t.slant_narrow, NARROW_GAP, 0);
            }
    }
    // Where a surface slopes both ways at once (a dome's diagonals), its rings cross the band
    // every few columns and no row of columns copies at one period over the whole band for
    // long: what is left is looked for as runs that may pass over up to SLANT_BRIDGE columns
    // (at most a period apart), as long as chance makes them with so many more ways to go.
    if (slant_count > 1) slant_gaps(slant_rows, slant_count, t.slant_bridged, 2 * t.slant_bridged, NARROW_GAP, SLANT_BRIDGE);
    // What is still left there is looked for as a path whose period may change each column and
    // whose rows need not all copy. Only over gaps at least twice as wide as the periods on
    // their sides differ: the strip beside a step, which pixels only one eye sees fill, is about
    // as wide as that, and a symmetric maker's links give its pixels copies at periods between.
    if (slant_count > 2)
        each_gap([&](int x, int end) {
            const int left = x > 0 ? chosen[x - 1] : 0, right = end < w ? chosen[end] : 0;
            const int spread = std::abs(left - right);
            if (left && right && spread > 3 && end - x >= std::max<int>(NARROW_GAP, 2 * spread))
                ramp_path(slant_rows, slant_count, x, end, left, right, farther(left, right), chosen, work);
        });
    // A gap that copies the farther side's period exactly all through, in a strong run, is as
    // much that surface as the nearer one whose run is the longer there (a letter's copies
    // repeat across the background it encloses). Not where a step leaves such a strip (no
    // wider than the periods differ), nor over a flat part of a pattern (which copies at a
    // period between the two as well). Whether it took the gap.
    auto enclosed_ground = [&](int x, int end, int left, int right) {
        if (!left || !right || std::abs(left - right) <= AMBIGUOUS_SPREAD || end - x <= std::abs(left - right)) return false;
        const int far = farther(left, right), between = (left + right) / 2;
        int flat = 0;
        for (int k = x; k < end; ++k) {
            if (std::abs((cross ? work.strong_lo[k] : work.strong_hi[k]) - far) > 1 || k < std::max(far, between)) return false;
            for (int r = 0; r < count; ++r)
                if (!same[rows[r][k] * 256 + rows[r][k - far]]) return false;
            flat += same[rows[0][k] * 256 + rows[0][k - between]];
        }
        if (2 * flat >= end - x) return false;
        std::fill(chosen + x, chosen + end, static_cast<uint16_t>(far));
        return true;
    };
    // Shorter runs are taken where they continue, within one period, a surface already found
    // beside them, and lie between the surfaces on both sides of the gap: the narrow rings of a
    // curved surface, grown inwards from both sides.
    each_gap([&](int x, int end) {
        const int left = x > 0 ? chosen[x - 1] : 0, right = end < w ? chosen[end] : 0;
        if (enclosed_ground(x, end, left, right)) return;
        const int lo = left && right ? std::min(left, right) : std::max(left, right) - 1;
        const int hi = left && right ? std::max(left, right) : std::max(left, right) + 1;
        // The period a column continues the surface beside it with, or 0. In dot pictures a
        // column every row of whose band copies at the period beside it (or one off) does too:
        // where a surface slopes steeply across the row, runs at one period are too short.
        auto grow = [&](int k, int beside) {
            const int p = work.best_left[k];
            if (work.score_left[k] >= t.weak && std::abs(p - beside) <= 1 && p >= lo && p <= hi) return p;
            if (count > 1)
                for (int q : {beside, beside + 1, beside - 1}) {
                    bool copied = k >= q && q >= lo && q <= hi && q >= min_period && q <= max_period;
                    for (int r = 0; r < count && copied; ++r) copied = copies(r, k, q);
                    if (copied) return q;
                }
            return 0;
        };
        int from = x, to = end - 1;
        for (int p; from <= to && left && (p = grow(from, chosen[from - 1])); ++from) chosen[from] = static_cast<uint16_t>(p);
        for (int p; to >= from && right && (p = grow(to, chosen[to + 1])); --to) chosen[to] = static_cast<uint16_t>(p);
    });
    // The rest takes the farther of the periods on either side, or a shorter run that is
    // farther still (a narrow recess between nearer surfaces). Near the left edge, where a
    // partner may lie only to the right, looking right may make a pixel farther too; it never
    // makes one nearer, because a pixel's partner to the right has the depth of the pixels
    // there, which would show the surface one repeat to the left of where it is.
    each_gap([&](int x, int end) {
        const uint16_t fill = farther(x > 0 ? chosen[x - 1] : 0, end < w ? chosen[end] : 0);
        for (int k = x; k < end; ++k) {
            uint16_t p = fill;
            if (work.score_left[k] >= t.weak) p = farther(p, work.best_left[k]);
            if (k < max_period && work.score_right[k] >= t.strong) p = farther(p, work.best_right[k]);
            chosen[k] = p;
        }
    });
    // Chance matches can carry a nearer run a few columns past its edge; each edge moves
    // towards the nearer side while the farther period explains more of the pixels there.
    // (Edges never move the other way: neither period explains the strip's copies of nothing
    // where a surface steps back, and those belong to the farther one.)
    auto matches = [&](int k, int p) {
        int n = 0;
        if (k >= p)
            for (int r = 0; r < count; ++r) n += copies(r, k, p);
        return n;
    };
    for (int x = 1; x < w; ++x) {
        const int pa = chosen[x - 1], pb = chosen[x];
        if (pa == pb || !pa || !pb) continue;
        int from = x, to = x;  // the columns that may change sides: [from, to)
        while (from > 1 && x - from < EDGE_REACH && chosen[from - 1] == pa && chosen[from - 2] == pa) --from;
        while (to < w - 1 && to - x < EDGE_REACH && chosen[to + 1] == pb) ++to;
        const bool left_farther = cross ? pa < pb : pa > pb;
        if (left_farther) from = x;  // the edge may only move right
        else to = x;
        int best_cut = x, best_score = -1;
        // The score of each cut from the one before it: column cut - 1 changes sides.
        int score = 0;
        for (int k = from; k < to; ++k) score += matches(k, pb);
        for (int cut = from; cut <= to; ++cut) {
            if (cut > from) score += matches(cut - 1, pa) - matches(cut - 1, pb);
            if (score > best_score || (score == best_score && (left_farther ? cut > best_cut : cut < best_cut))) {
                best_score = score;
                best_cut = cut;
            }
        }
        for (int k = from; k < to; ++k) chosen[k] = static_cast<uint16_t>(k < best_cut ? pa : pb);
        x = std::max(x, best_cut);
    }
    // A short median along the row removes single strays and keeps every edge that has two
    // agreeing pixels beside it.
    static_assert(MEDIAN_RADIUS == 2, "a median of five");
    auto median3 = [](uint16_t a, uint16_t b, uint16_t c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
    for (int k = MEDIAN_RADIUS; k + MEDIAN_RADIUS < w; ++k) {
        const uint16_t* v = chosen + k - MEDIAN_RADIUS;
        work.filtered[k] = median3(v[4], std::max(std::min(v[0], v[1]), std::min(v[2], v[3])),
                                   std::min(std::max(v[0], v[1]), std::max(v[2], v[3])));
    }
    for (int k = 0; k < w; ++k) {
        if (k == MEDIAN_RADIUS && k + MEDIAN_RADIUS < w) k = w - MEDIAN_RADIUS;  // the rest done above
        uint16_t window[2 * MEDIAN_RADIUS + 1];
        int n = 0;
        for (int j = std::max(0, k - MEDIAN_RADIUS); j <= std::min(w - 1, k + MEDIAN_RADIUS); ++j) window[n++] = chosen[j];
        std::nth_element(window, window + n / 2, window + n);
        work.filtered[k] = window[n / 2];
    }
}

// The periods chosen above, made to agree with the copies pixel by pixel: the path through the
// row that pays for every pixel that is no copy at its period, for every change of period and
// for every column it leaves the chosen period; the rows above and below, whose depth is much
// the same but whose pattern rows are others, vouch for the copies too. The path never goes
// nearer than the choice: where a pattern's smooth part lets a nearer period match as well,
// the copies a nearer period fails on make the pixel farther, and nothing makes it nearer.
// rows: the colour classes of the row itself and of the rows beside it, `count` of them. A path
// state is a period at most PATH_FARTHER beyond the one chosen at its column.
#if defined(__SSE2__)
// As follow_copies below, the sixteen states in two SSE2 registers of 16-bit costs, kept less
// the least of the column before (so below 62, or PATH_NEVER16 for a state the column has not).
// Lane j holds state 15 - j, so that the column bytes a row's copies are compared with come in
// lane order; so does came_from.
void follow_copies_sse2(const uint8_t* const* rows, int count, int min_period, RowWork& work) {
    static_assert(PATH_FARTHER + 1 == 16 && PATH_MISMATCH == 8, "sixteen states a column, mismatches as a shift");
    static_assert(PATH_CHANGE + PATH_DISAGREE + PATH_MISMATCH * (2 * PATH_ROWS + 1) < 0x7FFF - 64, "costs in 16 bits");
    const int w = work.width, max_period = min_period + work.periods - 1;
    uint16_t* periods = work.filtered.data();
    int first = 0;
    while (first < w && !periods[first]) ++first;
    if (first >= w) return;
    enum { PATH_NEVER16 = 0x7FFF };
    auto select = [](__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); };
    const __m128i never = _mm_set1_epi16(PATH_NEVER16), zero = _mm_setzero_si128();
    const __m128i jump = _mm_set1_epi16(PATH_CHANGE), stays_below = _mm_set1_epi16(PATH_CHANGE + 1);
    const __m128i lane_state[2] = {_mm_setr_epi16(15, 14, 13, 12, 11, 10, 9, 8), _mm_setr_epi16(7, 6, 5, 4, 3, 2, 1, 0)};
    const __m128i disagree[2] = {_mm_set1_epi16(PATH_DISAGREE), _mm_setr_epi16(PATH_DISAGREE, PATH_DISAGREE, PATH_DISAGREE, PATH_DISAGREE,
                                                                               PATH_DISAGREE, PATH_DISAGREE, PATH_DISAGREE, 0)};  // state 0
    // lanes_before[16 + back + j]: lane j lies before the row.
    static const uint8_t lanes_before[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // shifted[16 + j]: lane j's cost; PATH_NEVER16 on either side.
    alignas(16) int16_t shifted[48];
    std::fill(shifted, shifted + 48, static_cast<int16_t>(PATH_NEVER16));
    __m128i cost[2] = {zero, zero};
    int guide = periods[first], previous = guide;
    for (int x = first; x < w; ++x) {
        if (periods[x]) guide = periods[x];
        const int states = std::min<int>(PATH_FARTHER, max_period - guide) + 1;
        // The least cost in every lane, and the farther state that has it (the lowest lane).
        __m128i m = _mm_min_epi16(cost[0], cost[1]);
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        m = _mm_min_epi16(m, _mm_shufflelo_epi16(_mm_shufflehi_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128i equal = _mm_packs_epi16(_mm_cmpeq_epi16(cost[0], m), _mm_cmpeq_epi16(cost[1], m));
        const int best_lane = __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(equal)));
        const __m128i best = _mm_set1_epi16(static_cast<short>(15 - best_lane));
        // The rows' mismatches at each state's period, sixteen at once where all lie in the row.
        __m128i sum = zero;
        const int back = x - guide - PATH_FARTHER;  // the column state PATH_FARTHER copies from
        if (back >= -16) {
            // Near the row's start the lanes before it (up to 16 bytes, readable) count as copies.
            const __m128i before = back >= 0 ? zero : _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes_before + 16 + back));
            for (int r = 0; r < count; ++r) {
                const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + back));
                const __m128i same = _mm_or_si128(_mm_cmpeq_epi8(there, _mm_set1_epi8(static_cast<char>(rows[r][x]))), before);
                sum = _mm_sub_epi8(sum, same);
            }
            sum = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(count)), sum);  // the rows that differ
        }
        const __m128i mismatches[2] = {_mm_unpacklo_epi8(sum, zero), _mm_unpackhi_epi8(sum, zero)};
        // The same period's state one column back: state k + delta, lane j - delta; less the least.
        const int delta = guide - previous;
        __m128i was[2];
        if (delta == 0) {
            for (int v = 0; v < 2; ++v) was[v] = cost[v];
        } else if (delta > -16 && delta < 16) {
            for (int v = 0; v < 2; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(shifted + 16 + 8 * v), cost[v]);
            for (int v = 0; v < 2; ++v) was[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifted + 16 - delta + 8 * v));
        } else {
            for (int v = 0; v < 2; ++v) was[v] = never;
        }
        const __m128i states_v = _mm_set1_epi16(static_cast<short>(states)), delta_v = _mm_set1_epi16(static_cast<short>(delta));
        __m128i came[2];
        for (int v = 0; v < 2; ++v) {
            // What the column adds, PATH_NEVER16 for a state it has not: added with saturation to
            // a cost of 0 .. jump, it gives PATH_NEVER16 there, so that the chain from one column's
            // costs to the next is short (the least, less it, the lesser of staying and jumping).
            const __m128i adds = _mm_add_epi16(disagree[v], _mm_slli_epi16(mismatches[v], 3));
            const __m128i added = _mm_max_epi16(adds, _mm_andnot_si128(_mm_cmpgt_epi16(states_v, lane_state[v]), never));
            was[v] = _mm_subs_epi16(was[v], m);  // 0 or more: m is the least of the costs
            const __m128i stay = _mm_cmpgt_epi16(stays_below, was[v]);  // was <= jump
            came[v] = select(stay, _mm_add_epi16(lane_state[v], delta_v), best);
            cost[v] = _mm_adds_epi16(_mm_min_epi16(was[v], jump), added);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(work.came_from.data() + static_cast<size_t>(x) * (PATH_FARTHER + 1)),
                         _mm_packus_epi16(came[0], came[1]));
        work.path_guide[x] = static_cast<uint16_t>(guide);
        previous = guide;
    }
    alignas(16) int16_t last[16];
    for (int v = 0; v < 2; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(last + 8 * v), cost[v]);
    int at = 0;
    for (int k = 1; k <= PATH_FARTHER; ++k)
        if (last[15 - k] <= last[15 - at]) at = k;
    for (int x = w - 1; x >= first; --x) {
        const int p = work.path_guide[x] + at;
        at = work.came_from[static_cast<size_t>(x) * (PATH_FARTHER + 1) + 15 - at];
        if (periods[x]) periods[x] = static_cast<uint16_t>(p);
    }
}
#endif

[[maybe_unused]] void follow_copies(const uint8_t* const* rows, int count, int min_period, RowWork& work) {
    const int w = work.width, max_period = min_period + work.periods - 1;
    uint16_t* periods = work.filtered.data();
    uint32_t cost[PATH_FARTHER + 1], next[PATH_FARTHER + 1];
    int first = 0;
    while (first < w && !periods[first]) ++first;
    if (first >= w) return;
    std::fill(cost, cost + PATH_FARTHER + 1, 0);
    int guide = periods[first], previous = guide;
    for (int x = first; x < w; ++x) {
        if (periods[x]) guide = periods[x];
        const int states = std::min<int>(PATH_FARTHER, max_period - guide) + 1;
        int best = 0;
        for (int k = 1; k <= PATH_FARTHER; ++k)
            if (cost[k] <= cost[best]) best = k;
        const uint32_t jump = cost[best] + PATH_CHANGE;
        uint8_t* from = work.came_from.data() + static_cast<size_t>(x) * (PATH_FARTHER + 1);
        // The rows' mismatches at each state's period, sixteen at once where all lie in the row.
        uint8_t mismatches[PATH_FARTHER + 1] = {};
        const int back = x - guide - PATH_FARTHER;  // the column state PATH_FARTHER copies from
        if (back >= 0) {
            typedef uint8_t Bytes16 __attribute__((vector_size(16)));
            static_assert(PATH_FARTHER + 1 == 16, "sixteen states a column");
            Bytes16 sum = {};
            for (int r = 0; r < count; ++r) {
                Bytes16 there;
                std::memcpy(&there, rows[r] + back, 16);
                const Bytes16 here = Bytes16{} + rows[r][x];
                sum -= reinterpret_cast<Bytes16>(there != here);
            }
            for (int k = 0; k <= PATH_FARTHER; ++k) mismatches[k] = sum[PATH_FARTHER - k];
        } else {
            for (int k = 0; k < states; ++k)
                if (x >= guide + k)
                    for (int r = 0; r < count; ++r) mismatches[k] += rows[r][x] != rows[r][x - guide - k];
        }
        for (int k = 0; k <= PATH_FARTHER; ++k) {
            if (k >= states) {
                next[k] = PATH_NEVER;
                continue;
            }
            const int p = guide + k, was = p - previous;  // the same period's state one column back
            const bool stay = was >= 0 && was <= PATH_FARTHER && cost[was] <= jump;
            from[k] = static_cast<uint8_t>(stay ? was : best);
            next[k] = (stay ? cost[was] : jump) + (k ? PATH_DISAGREE : 0) + mismatches[k] * PATH_MISMATCH;
        }
        std::copy(next, next + PATH_FARTHER + 1, cost);
        work.path_guide[x] = static_cast<uint16_t>(guide);
        previous = guide;
    }
    int at = 0;
    for (int k = 1; k <= PATH_FARTHER; ++k)
        if (cost[k] <= cost[at]) at = k;
    for (int x = w - 1; x >= first; --x) {
        const int p = work.path_guide[x] + at;
        at = work.came_from[static_cast<size_t>(x) * (PATH_FARTHER + 1) + at];
        if (periods[x]) periods[x] = static_cast<uint16_t>(p);
    }
}

}  // namespace

// Sampled rows: how many pixels have, at some period of the range, three pixels in a row that
// repeat exactly, against how many have three that repeat within the tolerance.
bool copies_are_exact(const uint8_t* pixels, int width, int height, const uint8_t* same, const RevealOptions& o) {
    long exact = 0, near = 0;
    const int step = std::max(1, height / 64);
    for (int y = 0; y < height; y += step) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        int last = o.min_period;  // the period the pixels before repeated at exactly, tried first
        for (int x = o.max_period + 1; x + 1 < width; x += 3) {
            const uint8_t* a = row + x - 1;
            auto exactly = [&](int p) { const uint8_t* b = a - p; return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
            // Whether some period repeats them exactly, or within the tolerance (as exact does).
            bool e = exactly(last), n = e;
            int p = o.min_period;
#if defined(__SSE2__)
            // The shortest exact period sixteen at a time (lane j: period p + 15 - j); a near
            // one counts only where none is exact, and is looked for after.
            const __m128i first = _mm_set1_epi8(static_cast<char>(a[0])), second = _mm_set1_epi8(static_cast<char>(a[1])),
                          third = _mm_set1_epi8(static_cast<char>(a[2]));
            for (; !e && p + 15 <= o.max_period; p += 16) {
                const uint8_t* q = a - (p + 15);
                const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                    _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), first),
                                  _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1)), second)),
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2)), third))));
                if (hits) e = n = true, last = p + 15 - (31 - __builtin_clz(hits));
            }
            if (!e) {
                for (int k = p; k <= o.max_period && !e; ++k) {
                    e = exactly(k);
                    if (e) n = true, last = k;
                }
                // (The three looked up without a branch between them: same holds 0 or 1.)
                const uint8_t* same0 = same + a[0] * 256;
                const uint8_t* same1 = same + a[1] * 256;
                const uint8_t* same2 = same + a[2] * 256;
                for (int k = o.min_period; k <= o.max_period && !n; ++k) {
                    const uint8_t* b = a - k;
                    n = (same0[b[0]] & same1[b[1]] & same2[b[2]]) != 0;
                }
            }
#else
            for (; p <= o.max_period && !e; ++p) {
                const uint8_t* b = a - p;
                e = exactly(p);
                n = n || e || (same[a[0] * 256 + b[0]] && same[a[1] * 256 + b[1]] && same[a[2] * 256 + b[2]]);
                if (e) last = p;
            }
#endif
            exact += e;
            near += n;
        }
    }
    // Renderers' pictures come to 88..100% (less where depth changes every few columns); a
    // converted one falls far below.
    return near > 0 && exact * 100 >= near * 80;
}

namespace {

enum { RANGE_MARGIN = 3, CROSS_BORDER_SHARE = 80, CROSS_MARGIN = 4, SCAN_BUDGET = 60 << 20, SCAN_FEWEST_BANDS = 16, SCAN_MOST_BANDS = 64 };

// Which palette entries count as one colour, and classes of them (each colour with the lowest
// entry it matches); whether the classes are exact (same[a][b] exactly when one class).
bool colour_tables(const Palette& palette, int tolerance, uint8_t* same, uint8_t* colour_class) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const int d = std::abs(palette.rgb[a][0] - palette.rgb[b][0]) +
                          std::abs(palette.rgb[a][1] - palette.rgb[b][1]) +
                          std::abs(palette.rgb[a][2] - palette.rgb[b][2]);
            same[a * 256 + b] = a == b || d <= tolerance;
        }
    for (int a = 0; a < 256; ++a) {
        int c = a;
        for (int b = 0; b < a; ++b)
            if (same[a * 256 + b]) {
                c = colour_class[b];
                break;
            }
        colour_class[a] = static_cast<uint8_t>(c);
    }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if (same[a * 256 + b] != (colour_class[a] == colour_class[b])) return false;
    return true;
}

// The range the picture's own repeats fill. Bands of rows spread over the picture (their
// height as the search's, for pictures of few colours) are compared with themselves at every
// repeat from `lowest` to `highest`; each column counts for the repeat of the longest run
// through it that chance could hardly make (a surface matches at twice its repeat as well as
// at its own, next to another at the sum or the difference of the two, and a pattern at its
// own repeats, all in shorter runs).
int scan_repeats(const uint8_t* pixels, int width, int height, const uint8_t* colour_class, const double* share,
                 const uint8_t* same, int lowest, int highest, RevealRange* range) {
    const int lags = highest - lowest + 1, words = (width + 63) / 64;
    const Thresholds t = thresholds_for(share, static_cast<long>(width) * height, same, lags);
    const int band_rows = std::min(2 * t.reach + 1, height);
    const long per_band = static_cast<long>(width) * lags * band_rows;
    int bands = static_cast<int>(std::min<long>(SCAN_MOST_BANDS, std::max<long>(SCAN_FEWEST_BANDS, SCAN_BUDGET / per_band)));
    bands = std::max(1, std::min(bands, height / band_rows));
    const int bins = (width + 15) / 16;
    std::vector<long> found, border, by_bin;  // by_bin: each repeat's columns in each 16 of the width
    std::vector<uint64_t> bits, joined, flat, said, one, flat_one, long_from;
    std::vector<int> best_run, best_lag;  // each column's longest run in the band, and its repeat
    std::vector<uint8_t> classes;
    std::vector<PackedRow> packed;
    try {
        packed.resize(band_rows);
        for (PackedRow& r : packed) r.bits.assign(2 * static_cast<size_t>(words), 0);
        found.assign(lags, 0);
        by_bin.assign(static_cast<size_t>(lags) * bins, 0);
        border.assign(lags, 0);
        best_run.assign(width, 0);
        best_lag.assign(width, 0);
        bits.assign(words, 0);
        joined.assign(words, 0);
        flat.assign(words, 0);
        one.assign(words, 0);
        flat_one.assign(words, 0);
        said.assign(words, 0);
        long_from.assign(words, 0);
        classes.assign(static_cast<size_t>(band_rows) * width + 2 * CLASS_PAD, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint8_t* band_classes = classes.data() + CLASS_PAD;  // the band's rows one after another
    for (int b = 0; b < bands; ++b) {
        const int top = bands == 1 ? 0 : static_cast<int>(static_cast<long>(height - band_rows) * b / (bands - 1));
        std::fill(best_run.begin(), best_run.end(), 0);
        for (int r = 0; r < band_rows; ++r) {
            const uint8_t* row = pixels + static_cast<size_t>(top + r) * width;
            for (int x = 0; x < width; ++x) band_classes[static_cast<size_t>(r) * width + x] = colour_class[row[x]];
            pack_classes(band_classes + static_cast<size_t>(r) * width, width, words, &packed[r]);
        }
        // Columns where every row of the band has the colour of the column before say nothing:
        // a flat part of a pattern matches itself at every repeat. They neither break a run nor count in it.
        class_matches(band_classes, width, 1, flat.data(), words);
        for (int r = 1; r < band_rows; ++r) {
            class_matches(band_classes + static_cast<size_t>(r) * width, width, 1, bits.data(), words);
            for (int k = 0; k < words; ++k) flat[k] &= bits[k];
        }
        // In dot pictures the band's middle row alone as well, for lines thinner than the band.
        const int middle = band_rows / 2;
        const bool alone = t.dots && band_rows > 1;
        if (alone) class_matches(band_classes + static_cast<size_t>(middle) * width, width, 1, flat_one.data(), words);
        // The runs of one set of matches: each column keeps the repeat of its longest.
        auto take_runs = [&](uint64_t* matched, const uint64_t* flat_bits, int least_run, int i) {
            for (int k = 0; k < words; ++k) {
                said[k] = matched[k] & ~flat_bits[k];
                matched[k] |= flat_bits[k];
            }
            // Only runs as long as least_run can count: their starts (bit x: columns x ..
            // x + least_run - 1 all matched) are visited, not the many short runs of few colours.
            run_starts(matched, words, least_run, long_from.data());
            for (int start = next_bit(long_from.data(), words, 0, true); start < width;
                 start = next_bit(long_from.data(), words, start, true)) {
                const int to = std::min(next_bit(matched, words, start, false), width);
                const int from = next_bit(said.data(), words, start, true);
                const int count = from >= to || to - from < least_run ? 0 : bits_between(said.data(), from, to);
                if (count >= least_run)
                    for (int x = from; x < to; ++x)
                        if (count > best_run[x]) best_run[x] = count, best_lag[x] = i;
                start = to;
            }
        };
        for (int i = 0; i < lags; ++i) {
            const int p = lowest + i;
            row_matches(band_classes, packed[0], width, p, joined.data(), words);
            if (alone && middle == 0) one.assign(joined.begin(), joined.end());
            for (int r = 1; r < band_rows; ++r) {
                row_matches(band_classes + static_cast<size_t>(r) * width, packed[r], width, p, bits.data(), words);
                if (alone && r == middle) one.assign(bits.begin(), bits.end());
                for (int k = 0; k < words; ++k) joined[k] &= bits[k];
            }
            take_runs(joined.data(), flat.data(), t.strong, i);
            if (alone) take_runs(one.data(), flat_one.data(), t.row_strong, i);
        }
        const bool edge = b == 0 || b == bands - 1;
        for (int x = 0; x < width; ++x) {
            if (!best_run[x]) continue;
            const int i = best_lag[x];
            ++found[i];
            ++by_bin[static_cast<size_t>(i) * bins + x / 16];
            if (edge) ++border[i];
        }
    }
    // A repeat counts when its columns are more than chance runs, a trace of the picture, and
    // a share of the strongest repeat's (runs that end at an edge leave a few at twice their
    // repeat).
    const int strongest = static_cast<int>(std::max_element(found.begin(), found.end()) - found.begin());
    const long least = std::max({2L * t.strong, static_cast<long>(bands) * width / 2000, found[strongest] / 64});
    range->shortest = range->longest = range->border = 0;
    if (found[strongest] < least) return 1;
    // The far plane: what most of the top and bottom rows show (the strongest repeat when they
    // show none).
    int far_at = strongest;
    long most_border = 0, all_border = 0;
    for (int i = 0; i < lags; ++i) {
        if (found[i] < least) continue;
        all_border += border[i];
        if (border[i] > most_border) most_border = border[i], far_at = i;
    }
    const int far = lowest + far_at;
    range->border = most_border ? far : 0;
    range->border_share = all_border ? static_cast<int>(100 * most_border / all_border) : 0;
    // A pattern that repeats within itself shows its repeat as much in the picture's first
    // repeat (the columns left of the far plane's, where no surface is copied yet) as in the
    // rest; a surface of the scene seldom lies there.
    auto of_the_scene = [&](int i, long at_least) {
        const int p = lowest + i;
        long left = 0, right = 0, left_columns = 0, right_columns = 0;
        for (int k = 0; k < bins; ++k) {
            const int from = k * 16, to = std::min(width, from + 16);
            const long n = by_bin[static_cast<size_t>(i) * bins + k];
            if (from >= p && from + 8 <= far) left += n, left_columns += std::min(to, far) - from;
            else if (from >= far) right += n, right_columns += to - from;
        }
        return found[i] >= at_least &&
               (left_columns == 0 || right_columns == 0 || 2 * left * right_columns < right * left_columns);
    };
    // Nothing lies beyond the far plane: the scene is all on one side of it, nearer. The side
    // with more of the picture's columns is the scene's (longer repeats: cross-eyed), and
    // what the other side shows is taken for chance or the pattern's own repeats. A border
    // of several repeats (a step, say) is taken for wall-eyed: it is the far more common.
    // A shallow recess behind the border's plane (a wall-eyed picture's scene may have one)
    // is not taken for a cross-eyed picture's scene: that stands out by a sixth or more.
    // Every trace of a surface counts here (a cross-eyed scene of thin text shows little).
    const long trace = std::max(2L * t.strong, static_cast<long>(bands) * width / 1000);
    // Two shorter repeats of like strength that add up to the far plane's are the far plane's
    // copies broken at a pixel only one eye sees; one that is the difference of a stronger longer repeat and the
    // far plane's is that surface's edge beside the far plane: neither is counted as the scene.
    std::vector<uint8_t> counted(static_cast<size_t>(lags), 0);
    for (int i = 0; i < lags; ++i) counted[static_cast<size_t>(i)] = of_the_scene(i, trace);
    auto part_of_far = [&](int i) {
        for (int j = 0; j < lags; ++j) {
            if (!counted[static_cast<size_t>(j)] || j == far_at) continue;
            const int q = lowest + j, p = lowest + i;
            if (j < far_at && std::abs(p + q - far) <= 2 && found[i] <= 2 * found[j]) return true;
            if (j > far_at && found[j] > found[i] && std::abs(q - far - p) <= 2) return true;
        }
        return false;
    };
    long shorter = 0, longer = 0;
    int deepest = far_at;
    for (int i = 0; i < lags; ++i)
        if (counted[static_cast<size_t>(i)]) {
            if (i < far_at - 1 && part_of_far(i)) continue;
            (i < far_at - 1 ? shorter : i > far_at + 1 ? longer : all_border) += found[i];
            if (i > far_at && lowest + i < 2 * far - 2) deepest = i;
        }
    range->far_is_shortest = range->border_share >= CROSS_BORDER_SHARE && longer > CROSS_MARGIN * shorter &&
                             longer >= found[strongest] / 128 && 6 * (deepest - far_at) >= far;
    // A cross-eyed scene is what lies beyond the border's repeat, up to twice it (there lie
    // the sums of the far plane's repeat and others); a wall-eyed one may have a recess behind
    // the border's plane as well, shallower than the shortest repeat looked for (sums again).
    int lo = range->far_is_shortest ? std::max(0, far_at - 2) : far_at, hi = far_at;
    const int beyond = range->far_is_shortest ? 2 * far - 2 : far + REVEAL_LOWEST_PERIOD;
    for (int i = far_at + 1; i < lags && lowest + i < beyond; ++i)
        if (of_the_scene(i, least)) hi = i;
    if (!range->far_is_shortest)
        for (int i = far_at - 1; i >= 0; --i)
            if (of_the_scene(i, least)) lo = i;
    while (lo < far_at && found[lo] < least) ++lo;
    while (hi > far_at && found[hi] < least) --hi;
    range->shortest = lowest + lo;
    range->longest = lowest + hi;
    // What the picture shows at all, for keeping pixels from going past its far plane: the
    // share of the strongest is not asked for (the margin beside a scene may be narrow).
    for (int i = 0; i < lags; ++i)
        if (found[i] >= trace) range->longest_shown = lowest + i, range->shortest_shown = range->shortest_shown ? range->shortest_shown : lowest + i;
    return 1;
}

// Which way the picture is made: its top and bottom rows show the far plane, which repeats at
// the longest period of a wall-eyed picture and at the shortest of a cross-eyed one.
bool border_says_cross(const RevealRange& r) { return r.far_is_shortest; }

bool range_given_ok(const RevealOptions& o, int width) {
    return o.min_period >= 2 && o.max_period >= o.min_period && o.max_period < width &&
           o.max_period - o.min_period < REVEAL_MAX_CANDIDATES;
}

// The range searched and what the picture shows of itself; same and colour_class as colour_tables made them.
int find_range(const uint8_t* pixels, int width, int height, const uint8_t* same, const uint8_t* colour_class,
               const double* share, const RevealOptions& options, RevealOptions* searched, RevealRange* range) {
    *searched = options;
    *range = RevealRange{};
    const bool min_found = options.min_period == REVEAL_FOUND, max_found = options.max_period == REVEAL_FOUND;
    // Looked for from 20 up to a third of the width (at least what fits of the range once used).
    int lowest = min_found ? REVEAL_LOWEST_PERIOD : options.min_period;
    int highest = max_found ? std::max(width / 3, std::min(width - 1, static_cast<int>(REVEAL_MAX_PERIOD))) : options.max_period;
    highest = std::min(highest, width - 1);
    if (min_found) lowest = std::min(lowest, std::max(2, highest));
    if (lowest < 2 || highest < lowest) return 0;
    if (!scan_repeats(pixels, width, height, colour_class, share, same, lowest, highest, range)) return 0;
    if (min_found || max_found) {
        // What the picture shows (the range once used when it shows nothing), with a margin on
        // the near side. A wall-eyed picture's near side reaches at least half way from the far
        // plane to the eyes' midline (half its repeat): small surfaces the sampled rows missed
        // lie there (makers seldom go nearer).
        int lo = REVEAL_MIN_PERIOD, hi = REVEAL_MAX_PERIOD;
        const bool cross = options.cross < 0 ? border_says_cross(*range) : options.cross > 0;
        if (range->shortest) {
            lo = cross ? range->shortest : std::min(range->shortest - RANGE_MARGIN, range->longest / 2);
            hi = cross ? range->longest + RANGE_MARGIN : range->longest;
        }
        if (min_found) searched->min_period = std::max(lowest, std::min(lo, max_found ? hi : options.max_period));
        if (max_found) searched->max_period = std::min(highest, std::max(hi, searched->min_period));
        if (searched->max_period - searched->min_period >= REVEAL_MAX_CANDIDATES) {
            // Wider than a search takes: the part the far plane is in, and as much nearer as fits.
            const bool keep_short = border_says_cross(*range);
            if (keep_short == min_found && max_found) searched->max_period = searched->min_period + REVEAL_MAX_CANDIDATES - 1;
            else if (min_found) searched->min_period = searched->max_period - REVEAL_MAX_CANDIDATES + 1;
            else searched->max_period = searched->min_period + REVEAL_MAX_CANDIDATES - 1;
        }
    }
    range->cross_found = options.cross < 0;
    range->cross = options.cross < 0 ? border_says_cross(*range) : options.cross > 0;
    searched->cross = range->cross ? 1 : 0;
    return range_given_ok(*searched, width);
}

}  // namespace

int reveal_find_range(const uint8_t* pixels, int width, int height, const Palette& palette,
                      const RevealOptions& options, RevealOptions* searched, RevealRange* range) {
    if (!pixels || !searched || !range || width <= 0 || height <= 0 || width > 65535) return 0;
    std::unique_ptr<uint8_t[]> same(new (std::nothrow) uint8_t[256 * 256]);
    if (!same) return 0;
    uint8_t colour_class[256];
    double share[256];
    colour_tables(palette, options.colour_tolerance, same.get(), colour_class);
    colour_shares(pixels, static_cast<long>(width) * height, share);
    return find_range(pixels, width, height, same.get(), colour_class, share, options, searched, range);
}

int reveal_plan(const uint8_t* pixels, int width, int height, const Palette& palette, const RevealOptions& options,
                RevealPlan* plan) {
    if (!pixels || !plan || width <= 0 || height <= 0 || width > 65535) return 0;
    if (options.min_period != REVEAL_FOUND && options.max_period != REVEAL_FOUND && !range_given_ok(options, width))
        return 0;
    plan->width = width;
    plan->height = height;
    uint8_t* same = plan->same;
    double share[256];
    colour_shares(pixels, static_cast<long>(width) * height, share);
    plan->classes_exact = colour_tables(palette, options.colour_tolerance, same, plan->colour_class);
    if (!find_range(pixels, width, height, same, plan->colour_class, share, options, &plan->options, &plan->range))
        return 0;
    // A picture whose copies are exact (as renderers make them) is read best without the
    // tolerance, which only adds chance matches in the smooth parts of a pattern; the tolerance
    // is for pictures whose copies changed on the way (converted, compressed).
    if (options.colour_tolerance > 0 && copies_are_exact(pixels, width, height, same, plan->options)) {
        plan->options.colour_tolerance = 0;
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) same[a * 256 + b] = a == b;
            plan->colour_class[a] = static_cast<uint8_t>(a);
        }
        plan->classes_exact = true;
    }
    plan->candidates = plan->options.max_period - plan->options.min_period + 1;
    // Thresholds for no fewer candidates than the range once used: a narrow range found
    // from the picture reads with the care a wide one did.
    plan->thresholds = thresholds_for(share, static_cast<long>(width) * height, same,
                                      std::max<int>(plan->candidates, REVEAL_MAX_PERIOD - REVEAL_MIN_PERIOD + 1));
    return 1;
}

namespace {

void search_rows(const RevealPlan& plan, const uint8_t* pixels, int from, int to, uint16_t* periods, RowWork& work) {
    const int width = plan.width, height = plan.height;
    const RevealOptions& options = plan.options;
    const Thresholds& t = plan.thresholds;
    const int span = std::min(2 * t.reach + 1, height);
    for (int y = std::max(0, from); y < std::min(to, height); ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        // The bands of rows above, around and below this row are each tried, so that a row
        // beside a horizontal edge still finds a band on its own side of it.
        clear_winners(work);
        int last_top = -1;
        for (int top : {y - span + 1, y - span / 2, y}) {
            top = std::max(0, std::min(top, height - span));
            if (top == last_top) continue;
            last_top = top;
            const int slot = top % (2 * MAX_REACH + 2);
            if (work.band_top[slot] != top) {
                const uint64_t* band[2 * MAX_REACH + 1];
                for (int r = 0; r < span; ++r) band[r] = work.matches_of(pixels, plan, top + r);
                work.band_top[slot] = -1;
                find_runs(band, span, options.min_period, t, work, &work.band_runs[slot]);
                work.band_top[slot] = top;
            }
            take_runs(work.band_runs[slot], work);
        }
        if (span > 1 && t.dots) take_thin_lines(work.matches_of(pixels, plan, y), options.min_period, t, work);
        const uint8_t* edge_rows[2 * MAX_REACH + 1] = {row};
        int edge_count = 1;
        if (t.dots)
            for (int r = std::max(0, y - t.reach); r <= std::min(height - 1, y + t.reach); ++r)
                if (r != y) edge_rows[edge_count++] = pixels + static_cast<size_t>(r) * width;
        // Their matches, as the bands found them (the rows of the bands about this one, still held).
        const uint64_t* edge_matches[2 * MAX_REACH + 1];
        for (int r = 0; r < edge_count; ++r)
            edge_matches[r] = work.matches_of(pixels, plan, static_cast<int>((edge_rows[r] - pixels) / width));
        const bool exact = plan.options.colour_tolerance == 0 && plan.classes_exact;
        const uint8_t* rows[2 * PATH_ROWS + 1];
        int count = 0;
        if (exact)
            for (int r = std::max(0, y - PATH_ROWS); r <= std::min(height - 1, y + PATH_ROWS); ++r, ++count) {
                // Each row's classes made once, kept while the rows beside it are searched.
                const int slot = r % (2 * PATH_ROWS + 1);
                uint8_t* classes = work.path_rows.data() + 16 + static_cast<size_t>(slot) * width;
                if (work.path_row_of[slot] != r) {
                    const uint8_t* source = pixels + static_cast<size_t>(r) * width;
                    for (int x = 0; x < width; ++x) classes[x] = plan.colour_class[source[x]];
                    work.path_row_of[slot] = r;
                }
                rows[count] = classes;
            }
        int slant_first = 0, slant_count = 0;
        if (exact && t.dots) {
            // The rows of the band around this one (as many as the search's band, at most those held).
            const int centre = y - std::max(0, y - PATH_ROWS), k = std::min(t.reach, static_cast<int>(PATH_ROWS));
            slant_first = std::max(0, centre - k);
            slant_count = std::min(count - 1, centre + k) - slant_first + 1;
        }
        choose_periods(edge_rows, edge_matches, edge_count, plan.same, options.min_period, options.max_period, t, rows + slant_first,
                       slant_count, work);
        if (exact) {
#if defined(__SSE2__)
            follow_copies_sse2(rows, count, options.min_period, work);
#else
            follow_copies(rows, count, options.min_period, work);
#endif
        }
        std::copy(work.filtered.begin(), work.filtered.end(), periods + static_cast<size_t>(y) * width);
    }
}

}  // namespace

int reveal_rows(const RevealPlan& plan, const uint8_t* pixels, int from, int to, uint16_t* periods) {
    RowWork work;
    if (!work.allocate(plan.width, plan.height, plan.candidates, plan.thresholds.reach)) return 0;
    work.cross = plan.options.cross > 0;
    try {
        search_rows(plan, pixels, from, to, periods, work);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int reveal_across_rows(int width, int height, uint16_t* periods) {
    // Rows are made independently from different pattern rows, so a chance run in one row is
    // seldom in the rows beside it: a median of three rows removes it and keeps every edge
    // that is more than one row high.
    if (width <= 0 || height <= 0) return 1;
    uint16_t* block = new (std::nothrow) uint16_t[2 * static_cast<size_t>(width)];
    if (!block) return 0;
    uint16_t* above = block;
    uint16_t* here = block + width;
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
    delete[] block;
    return 1;
}

namespace {

// The first column from x on (x >= 1) whose period differs from the one before it, or w: the
// one-eye passes act only at steps, and most of a row is none.
int next_step(const uint16_t* p, int x, int w) {
#if defined(__SSE2__)
    for (; x + 8 <= w; x += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 1));
        const int differ = _mm_movemask_epi8(_mm_cmpeq_epi16(here, before)) ^ 0xffff;
        if (differ) return x + __builtin_ctz(static_cast<unsigned>(differ)) / 2;
    }
#endif
    while (x < w && p[x] == p[x - 1]) ++x;
    return x;
}

// The last column from x down (x >= 1) whose period differs from the one before it, or 0.
int last_step(const uint16_t* p, int x) {
#if defined(__SSE2__)
    for (; x >= 8; x -= 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 7));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 8));
        const int differ = _mm_movemask_epi8(_mm_cmpeq_epi16(here, before)) ^ 0xffff;
        if (differ) return x - 7 + (31 - __builtin_clz(static_cast<unsigned>(differ))) / 2;
    }
#endif
    while (x >= 1 && p[x] == p[x - 1]) --x;
    return x < 1 ? 0 : x;
}

}  // namespace

void reveal_fill_one_eye(const RevealPlan& plan, const uint8_t* pixels, int from, int to, uint16_t* periods) {
    // Beside a step of depth, one eye sees pixels of the farther surface the nearer one hides
    // from the other: they copy nothing, yet a search reads them as the nearer surface going on
    // (or as whatever a chance match offers). From each step into its nearer side, the pixels up
    // to the last one that is no copy at its period (nor one either side of it), before a run
    // of copies chance hardly makes, take the farther side's period; the band reaches no further
    // from the step than the nearest period in it lies from the farther one. A band of one or
    // two such pixels is left: a strip that drops or repeats a pixel leaves them beside its steps
    // (the title's own pictures), where a band one eye sees misses in most of its columns.
    const int w = plan.width;
    const bool cross = plan.options.cross > 0;
    enum { COPIES = 8, MISSES = 3 };
    const int widest = plan.options.max_period - plan.options.min_period + 2;
    for (int y = std::max(0, from); y < std::min(plan.height, to); ++y) {
        uint16_t* p = periods + static_cast<size_t>(y) * w;
        const uint8_t* row = pixels + static_cast<size_t>(y) * w;
        auto copy = [&](int x, int q) { return plan.same[row[x] * 256 + row[x - q]]; };
        auto nearer = [&](int a, int b) { return cross ? a > b : a < b; };
        // The band from the step at j (between j - 1 and j) going `toward` (-1 or 1) into the
        // nearer side, whose period there is `near`. Returns the step to look at next: the band's
        // new edge again, unless the band stopped at its widest (where it would only go on).
        auto band = [&](int j, int toward, int near, int farther) {
            const int first = toward < 0 ? j - 1 : j;
            int last_miss = -1, run = 0, x = first, reach = std::abs(farther - near), misses = 0;
            // (Pixels less than a repeat from the left edge copy nothing in any picture.)
            for (; x < w && x > p[x] && std::abs(x - first) < reach && p[x] && nearer(p[x], farther); x += toward) {
                reach = std::max(reach, std::abs(p[x] - farther));
                if (!copy(x, p[x]) && !copy(x, p[x] - 1) && !copy(x, p[x] + 1)) {
                    run = 0, last_miss = x, ++misses;
                } else if (++run >= COPIES) {
                    break;
                }
            }
            if (misses < MISSES) return toward < 0 ? j - 1 : j + 1;
            for (int k = first; k != last_miss + toward; k += toward) p[k] = static_cast<uint16_t>(farther);
            const bool widest = std::abs(x - first) >= reach;
            return toward < 0 ? (widest ? last_miss - 1 : last_miss) : (widest ? last_miss + 2 : last_miss + 1);
        };
        for (int j = next_step(p, 1, w); j < w;)
            j = next_step(p, p[j - 1] && p[j] && nearer(p[j], p[j - 1]) ? band(j, 1, p[j], p[j - 1]) : j + 1, w);
        for (int j = last_step(p, w - 1); j >= 1;) {
            j = p[j - 1] && p[j] && nearer(p[j - 1], p[j]) ? band(j, -1, p[j - 1], p[j]) : j - 1;
            if (j >= 1) j = last_step(p, j);
        }
        // A band read farther than the surfaces on both its sides (settling takes pixels that copy
        // nothing farther) takes the farther side's period: where both sides copy as surfaces do,
        // the band is no wider than the step between them and two, and its pixels copy at the
        // periods read fewer than three times in four (a surface seen through a slot copies in all
        // its columns).
        auto farness = [&](int q) { return cross ? -q : q; };
        auto surface = [&](int x, int toward) {  // a run of exact copies at one period from x on, as a surface makes
            const int q = p[x];
            for (int n = 0; n < 2 * COPIES; ++n, x += toward)
                if (x < q || x >= w || p[x] != q || !copy(x, q)) return false;
            return q > 0;
        };
        for (int a = next_step(p, 1, w); a < w; a = next_step(p, a + 1, w)) {
            if (!p[a - 1] || !p[a] || farness(p[a]) <= farness(p[a - 1]) + 1 || !surface(a - 1, -1)) continue;
            const int left = farness(p[a - 1]);
            int least = INT_MAX, most = INT_MIN, k = a, copies = 0;
            bool found = false;
            for (; k < w && k - a <= widest && p[k] && k >= p[k]; ++k) {
                if (k > a && surface(k, 1)) {
                    found = true;
                    break;
                }
                const int f = farness(p[k]);
                if (f <= left + 1) break;
                least = std::min(least, f), most = std::max(most, f);
                copies += copy(k, p[k]);
            }
            if (found) {
                const int right = farness(p[k]), farther = std::max(left, right);
                if (least >= farther - 1 && most > farther + 1 && k - a <= std::abs(left - right) + 2 &&
                    4 * copies < 3 * (k - a))
                    for (int x = a; x < k; ++x) p[x] = static_cast<uint16_t>(cross ? -farther : farther);
            }
            a = std::max(a, k - 1);
        }
    }
}

void reveal_keep_to_far_plane(const RevealPlan& plan, uint16_t* periods) {
    const RevealRange& r = plan.range;
    if (!r.shortest_shown) return;
    const long count = static_cast<long>(plan.width) * plan.height;
    // (Without a branch on the pixels, so made as vector code; unknown pixels stay 0.)
    if (r.cross) {
        const uint16_t shortest = static_cast<uint16_t>(r.shortest_shown);
        for (long i = 0; i < count; ++i) {
            const uint16_t p = periods[i];
            periods[i] = static_cast<uint16_t>(std::max(p, shortest) & -static_cast<int>(p != 0));
        }
    } else {
        const uint16_t longest = static_cast<uint16_t>(r.longest_shown);
        for (long i = 0; i < count; ++i) periods[i] = std::min(periods[i], longest);
    }
}

int reveal_periods(const uint8_t* pixels, int width, int height, const Palette& palette,
                   const RevealOptions& options, uint16_t* periods) {
    if (!periods) return 0;
    RevealPlan* plan = new (std::nothrow) RevealPlan;
    int ok = plan && reveal_plan(pixels, width, height, palette, options, plan) &&
             reveal_rows(*plan, pixels, 0, height, periods) && reveal_across_rows(width, height, periods);
    if (ok && reveal_settles(*plan)) {
        uint8_t* changed = new (std::nothrow) uint8_t[height];
        if (changed) std::fill(changed, changed + height, 1);
        ok = changed != nullptr;
        RevealSettleMemory* memory = new (std::nothrow) RevealSettleMemory;
        if (memory && !reveal_settle_memory(width, height, memory)) delete memory, memory = nullptr;
        for (int sweep = 0; ok && sweep < REVEAL_SETTLE_SWEEPS; ++sweep)
            for (int parity = 0; ok && parity < 2; ++parity)
                ok = reveal_settle_rows(*plan, pixels, parity, 0, height, periods, changed, memory);
        delete memory;
        delete[] changed;
        if (ok) reveal_fill_one_eye(*plan, pixels, 0, height, periods);
    }
    if (ok) reveal_keep_to_far_plane(*plan, periods);
    delete plan;
    return ok;
}

void periods_to_grey(const uint16_t* periods, long count, uint8_t* grey, bool cross) {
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
            const int nearness = cross ? periods[i] - lo : hi - periods[i];
            grey[i] = static_cast<uint8_t>(48 + (207 * nearness) / (hi - lo));
        }
    }
}
