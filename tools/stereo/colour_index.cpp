// Palette indices for full-colour pictures.
#include "tools/stereo/colour_index.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

inline uint32_t pack(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
// Five bits a component with red on top: (255, 128, 8) gives 31, 16 and 1, which make bin 32257.
inline int bin_of(const uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

struct Box {
    std::vector<int> bins;  // histogram bins (5 bits a component) in this box
    long weight = 0;
};

// Takes component c (0 red, 1 green, 2 blue) back out of a bin: for bin 32257, c = 1 gives 16.
int component(int bin, int c) { return (bin >> (10 - 5 * c)) & 31; }

// The component a box spreads most along, and that spread weighted by the pixels it holds.
long spread(const Box& box, int* axis) {
    long best = -1;
    for (int c = 0; c < 3; ++c) {
        int lo = 31, hi = 0;
        for (int b : box.bins) lo = std::min(lo, component(b, c)), hi = std::max(hi, component(b, c));
        // A box of one bin cannot be split, so its spread is 0 and median_cut never picks it.
        const long s = box.bins.size() < 2 ? 0 : long(hi - lo);
        if (s > best) best = s, *axis = c;
    }
    return best * box.weight;
}

// Counts the pixels in each bin, splits one box at a time until there are 256 or none can be
// split, then goes over the pixels again to give each its box number and to average the colours.
int median_cut(const uint8_t* rgb, long count, uint8_t* indices, Palette* palette) {
    std::vector<long> counts(1 << 15, 0);
    for (long i = 0; i < count; ++i) ++counts[bin_of(rgb + 3 * i)];
    std::vector<Box> boxes(1);
    for (int b = 0; b < (1 << 15); ++b)
        if (counts[b]) boxes[0].bins.push_back(b), boxes[0].weight += counts[b];
    while (boxes.size() < 256) {
        int pick = -1, axis = 0;
        long best = 0;
        for (size_t k = 0; k < boxes.size(); ++k) {
            int a = 0;
            const long s = spread(boxes[k], &a);
            if (s > best) best = s, pick = int(k), axis = a;
        }
        if (pick < 0) break;  // every box is one bin
        Box& box = boxes[size_t(pick)];
        std::sort(box.bins.begin(), box.bins.end(),
                  [axis](int a, int b) { return component(a, axis) < component(b, axis); });
        // The bin that brings the running total to half goes to the upper box: of four bins with 2
        // pixels each, the second reaches half, so the cut is 1.
        long half = 0;
        size_t cut = 0;
        while (cut + 1 < box.bins.size() && (half += counts[box.bins[cut]]) * 2 < box.weight) ++cut;
        // With counts 5, 1, 1, 1 the first bin already passes half and the cut is 0; raising it to
        // 1 keeps the lower box from being empty, as the loop's bound does for the upper one.
        cut = std::max<size_t>(cut, 1);
        Box upper;
        upper.bins.assign(box.bins.begin() + long(cut), box.bins.end());
        box.bins.resize(cut);
        box.weight = 0;
        for (int b : box.bins) box.weight += counts[b];
        for (int b : upper.bins) upper.weight += counts[b];
        // This must stay the last step, since growing the vector can move the boxes and leave the
        // reference box dangling.
        boxes.push_back(std::move(upper));
    }
    std::vector<uint8_t> box_of(1 << 15, 0);
    // There are at most 256 boxes, so a box number fits in a byte and serves as the palette index.
    for (size_t k = 0; k < boxes.size(); ++k)
        for (int b : boxes[k].bins) box_of[b] = uint8_t(k);
    std::vector<double> sum(boxes.size() * 3, 0.0);
    std::vector<long> pixels(boxes.size(), 0);
    for (long i = 0; i < count; ++i) {
        const uint8_t* p = rgb + 3 * i;
        const int k = box_of[bin_of(p)];
        indices[i] = uint8_t(k);
        ++pixels[k];
        for (int c = 0; c < 3; ++c) sum[3 * k + c] += p[c];
    }
    // The mean uses the full 8-bit values, not the bins, and is rounded: 10 and 13 give 12.
    for (size_t k = 0; k < boxes.size(); ++k)
        for (int c = 0; c < 3; ++c) palette->rgb[k][c] = pixels[k] ? int(sum[3 * k + c] / pixels[k] + 0.5) : 0;
    // Can be below 256 when many close colours share a few bins.
    return int(boxes.size());
}

}  // namespace

int index_colours(const uint8_t* rgb, long count, uint8_t* indices, Palette* palette) {
    *palette = Palette{};
    if (count <= 0) return 0;
    std::unordered_map<uint32_t, int> seen;
    for (long i = 0; i < count; ++i) {
        const uint32_t c = pack(rgb + 3 * i);
        auto it = seen.find(c);
        if (it == seen.end()) {
            // Meeting a 257th colour abandons the exact pass; median_cut starts again from the
            // first pixel and overwrites the indices given so far.
            if (seen.size() == 256) return median_cut(rgb, count, indices, palette);
            const int k = int(seen.size());
            // Indices follow the order in which colours first appear, so the first pixel always
            // gets 0 here.
            it = seen.emplace(c, k).first;
            for (int j = 0; j < 3; ++j) palette->rgb[k][j] = rgb[3 * i + j];
        }
        indices[i] = uint8_t(it->second);
    }
    return int(seen.size());
}
