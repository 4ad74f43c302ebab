// Median cut over a 5-bit histogram, a few k-means rounds, and a cached nearest-colour search.
#include "kit/quantize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reduces a full-colour picture to palette indices in two stages, which quantize chains together.
// choose_palette gathers the pixels into histogram bins, splits the bins into boxes and refines
// the box means. map_to_palette then walks the picture row by row, looks up an entry for the pixel
// and, when dithering, passes the remaining error on to its neighbours. nearest_colour serves both
// stages. Once the histogram is built, choose_palette works on bin sums instead of pixels, so its
// later cost follows the number of bins in use.
struct Bin {
    double r = 0, g = 0, b = 0, n = 0;
};

int clamp255(float v) { return (int)std::clamp(std::lround(v), 0L, 255L); }

float dist2(Rgb a, Rgb b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

struct Box {
    std::vector<int> bins;
    double weight = 0;
};

}  // namespace

std::vector<Rgb> interface_greys() { return {hex(0x000000), hex(0xFFFFFF), hex(0xA0A0A0), hex(0x505050)}; }

std::vector<Rgb> choose_palette(const Image& image, int colours, const std::vector<Rgb>& fixed) {
    // Five bits a channel give 32 x 32 x 32 = 32768 bins: red 200, green 100, blue 50 lands in 25
    // << 10 | 12 << 5 | 6. The sums keep the full eight bits, so a bin's centre is the mean of its
    // pixels and not the middle of its cell.
    std::vector<Bin> hist(32768);
    for (const Rgb& p : image.px) {
        int r = clamp255(p.r), g = clamp255(p.g), b = clamp255(p.b);
        Bin& h = hist[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)];
        h.r += r, h.g += g, h.b += b, h.n += 1;
    }
    std::vector<int> used;
    for (int i = 0; i < 32768; ++i)
        if (hist[i].n > 0) used.push_back(i);
    auto centre = [&](int i) { return Rgb{(float)(hist[i].r / hist[i].n), (float)(hist[i].g / hist[i].n), (float)(hist[i].b / hist[i].n)}; };

    std::vector<Rgb> pal = fixed;
    int wanted = colours - (int)fixed.size();
    // With few enough bins, each gets its own entry and nothing is split. An empty picture also
    // leaves here, so the box means further down don't divide by zero.
    if ((int)used.size() <= wanted) {
        for (int i : used) pal.push_back(centre(i));
        while ((int)pal.size() < colours) pal.push_back(Rgb{});
        return pal;
    }
    std::vector<Box> boxes(1);
    boxes[0].bins = used;
    for (int i : used) boxes[0].weight += hist[i].n;
    while ((int)boxes.size() < wanted) {
        // Split the box with the largest spread weighted by its pixels.
        int best = -1;
        double best_score = -1;
        int best_axis = 0;
        for (size_t k = 0; k < boxes.size(); ++k) {
            // A box with a single bin can't be divided further.
            if (boxes[k].bins.size() < 2) continue;
            float lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int i : boxes[k].bins) {
                Rgb c = centre(i);
                float v[3] = {c.r, c.g, c.b};
                for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
            }
            float wts[3] = {1.0f, 1.2f, 0.8f};
            for (int a = 0; a < 3; ++a) {
                // Extent counts fully, pixel count only by its root: 400 pixels spread over 100
                // levels of green score 100 * 1.2 * 20 = 2400, ahead of 110 levels of red at 2200.
                double score = (hi[a] - lo[a]) * wts[a] * std::sqrt(boxes[k].weight);
                if (score > best_score) best_score = score, best = (int)k, best_axis = a;
            }
        }
        if (best < 0) break;
        Box& box = boxes[best];
        auto key = [&](int i) {
            Rgb c = centre(i);
            return best_axis == 0 ? c.r : best_axis == 1 ? c.g : c.b;
        };
        std::stable_sort(box.bins.begin(), box.bins.end(), [&](int a, int b) { return key(a) < key(b); });
        double half = box.weight / 2, acc = 0;
        size_t cut = 1;
        // Stopping one bin short of the end keeps both halves non-empty. Counts of 1, 1, 1, 5
        // never reach the half of 4 inside the loop, so the cut ends at 3 and the heavy bin stands
        // alone.
        for (size_t j = 0; j + 1 < box.bins.size(); ++j) {
            acc += hist[box.bins[j]].n;
            cut = j + 1;
            if (acc >= half) break;
        }
        Box other;
        other.bins.assign(box.bins.begin() + cut, box.bins.end());
        box.bins.resize(cut);
        box.weight = 0;
        for (int i : box.bins) box.weight += hist[i].n;
        for (int i : other.bins) other.weight += hist[i].n;
        // Growing the vector may move its elements, so the reference box must not be used after
        // this.
        boxes.push_back(other);
    }
    for (const Box& box : boxes) {
        double r = 0, g = 0, b = 0, n = 0;
        for (int i : box.bins) r += hist[i].r, g += hist[i].g, b += hist[i].b, n += hist[i].n;
        pal.push_back(Rgb{(float)(r / n), (float)(g / n), (float)(b / n)});
    }
    // k-means rounds over the bins; the fixed colours stay.
    for (int round = 0; round < 4; ++round) {
        std::vector<Bin> sums(pal.size());
        // Fixed colours compete for bins too, which keeps the free entries from drifting towards
        // colours already covered. An entry that wins no bin keeps its old value.
        for (int i : used) {
            int k = nearest_colour(pal, centre(i));
            sums[k].r += hist[i].r, sums[k].g += hist[i].g, sums[k].b += hist[i].b, sums[k].n += hist[i].n;
        }
        for (size_t k = fixed.size(); k < pal.size(); ++k)
            if (sums[k].n > 0)
                pal[k] = Rgb{(float)(sums[k].r / sums[k].n), (float)(sums[k].g / sums[k].n), (float)(sums[k].b / sums[k].n)};
    }
    for (Rgb& c : pal) c = Rgb{(float)clamp255(c.r), (float)clamp255(c.g), (float)clamp255(c.b)};
    while ((int)pal.size() < colours) pal.push_back(Rgb{});
    return pal;
}

// A linear scan; the strict comparison lets the lowest index win a tie, so black among the fixed
// colours is found before black padding. An empty palette gives 0.
int nearest_colour(const std::vector<Rgb>& pal, Rgb c) {
    int best = 0;
    float bd = 1e30f;
    for (size_t i = 0; i < pal.size(); ++i) {
        float d = dist2(pal[i], c);
        if (d < bd) bd = d, best = (int)i;
    }
    return best;
}

Indexed map_to_palette(const Image& image, const std::vector<Rgb>& pal, float strength) {
    Indexed out;
    out.width = image.width, out.height = image.height;
    out.px.resize((size_t)image.width * image.height);
    out.palette = to_palette(pal);
    out.colours = (int)pal.size();
    // One slot for each 6-bit-a-channel cell, -1 meaning not searched yet.
    std::vector<int16_t> cache(1 << 18, -1);
    // Pixel x owns slot x + 1, so the spare slot at either end takes errors pushed past the row's
    // edges without a test.
    std::vector<Rgb> err_this(image.width + 2), err_next(image.width + 2);
    for (int y = 0; y < image.height; ++y) {
        std::fill(err_next.begin(), err_next.end(), Rgb{});
        for (int x = 0; x < image.width; ++x) {
            Rgb c = add(image.at(x, y), scale(err_this[x + 1], strength));
            int r = clamp255(c.r), g = clamp255(c.g), b = clamp255(c.b);
            int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
            int k = cache[key];
            // The search uses the middle of the cell, not the pixel: reds 200 to 203 are looked up
            // as 202. The answer therefore doesn't depend on which pixel reached the cell first.
            if (k < 0) cache[key] = (int16_t)(k = nearest_colour(pal, Rgb{(float)((r & ~3) + 2), (float)((g & ~3) + 2), (float)((b & ~3) + 2)}));
            // An index is stored in one byte, so pal may hold at most 256 entries.
            out.px[(size_t)y * image.width + x] = (uint8_t)k;
            if (strength > 0) {
                // Measured from the clamped value: a red pushed to 300 and matched by 255 passes
                // on 0, not 45, so errors can't pile up beyond the range.
                Rgb e{r - pal[k].r, g - pal[k].g, b - pal[k].b};
                err_this[x + 2] = add(err_this[x + 2], scale(e, 7 / 16.f));
                err_next[x] = add(err_next[x], scale(e, 3 / 16.f));
                err_next[x + 1] = add(err_next[x + 1], scale(e, 5 / 16.f));
                err_next[x + 2] = add(err_next[x + 2], scale(e, 1 / 16.f));
            }
        }
        // The row below becomes the current one; the old buffer is cleared at the top of the loop.
        err_this.swap(err_next);
    }
    return out;
}

Indexed quantize(const Image& image, int colours, const std::vector<Rgb>& fixed, float strength) {
    return map_to_palette(image, choose_palette(image, colours, fixed), strength);
}

Palette to_palette(const std::vector<Rgb>& colours) {
    Palette p;
    std::memset(&p, 0, sizeof p);
    for (size_t i = 0; i < colours.size() && i < 256; ++i) {
        p.rgb[i][0] = clamp255(colours[i].r);
        p.rgb[i][1] = clamp255(colours[i].g);
        p.rgb[i][2] = clamp255(colours[i].b);
    }
    return p;
}

Rgb palette_colour(const Palette& p, int i) { return Rgb{(float)p.rgb[i][0], (float)p.rgb[i][1], (float)p.rgb[i][2]}; }
