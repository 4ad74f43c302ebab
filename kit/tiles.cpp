// Pattern designs: periodic noise, scattered motifs drawn wrapped round the tile, stripes and mosaics.
#include "kit/tiles.h"

#include <algorithm>
#include <cmath>

#include "kit/noise.h"

namespace {

// Defines patterns as colour functions over a continuous 120 x 50 tile and turns them into images.
// Designs meet at the tile's edges by using noise with a whole number of cells, sines with whole
// turns, and motifs measured by the wrapped offsets. Scattered motifs are placed once, when a
// design is built, and captured by its function, so sampling changes no state. render_pattern
// averages such a function into pixels, while gallery_pattern picks or recolours a design by name
// and lays a grain over it.
const float kPi = 3.14159265f;

// The edges may be given in falling order, which the motifs use to turn a distance into coverage:
// smooth(0.6, -0.6, d) is 0 at d = 0.6, a half at 0 and 1 at -0.6. Equal edges would divide by
// zero.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Noise over the tile: period_x cells across 120 pixels, period_y down 50.
float tile_noise(float u, float v, int cx, int cy, int octaves, int seed) {
    // The cell counts both scale the coordinates and set the noise's period, so they must be
    // whole: with cx = 4 a cell is 30 pixels wide and u = 120 lands on cell 4, where the noise
    // starts over.
    return periodic_fbm(u * cx / PATTERN_W, v * cy / PATTERN_H, cx, cy, octaves, seed);
}

// Needs at least two colours, spaced evenly. With five, t = 0.6 becomes 2.4: four tenths of the
// way from the third to the fourth. At t = 1 the index is held at the last pair and the fraction
// becomes 1, so nothing past the end is read.
Rgb ramp(const std::vector<Rgb>& colours, float t) {
    t = std::clamp(t, 0.f, 1.f) * (colours.size() - 1);
    int i = std::min((int)t, (int)colours.size() - 2);
    return mix(colours[i], colours[i + 1], t - i);
}

struct Spot {
    float x, y, r, angle;
    Rgb colour;
    int kind;
};

// The draws come from one seeded sequence, so adding, dropping or reordering a draw changes all
// spots after it and the look of the patterns built on them.
std::vector<Spot> scatter(int count, float rmin, float rmax, const std::vector<Rgb>& colours, uint32_t seed) {
    Random rnd(seed);
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i) {
        Spot s;
        s.x = rnd.range(0, PATTERN_W);
        s.y = rnd.range(0, PATTERN_H);
        s.r = rnd.range(rmin, rmax);
        s.angle = rnd.range(0, 2 * kPi);
        s.colour = colours[rnd.below((int)colours.size())];
        s.kind = rnd.below(4);
        spots.push_back(s);
    }
    return spots;
}

// Marble: veins along a warped sine.
Rgb marble(float u, float v) {
    float n = tile_noise(u, v, 4, 2, 5, 11);
    // The phase gains two whole turns across the tile and one down it, so the veins join at the
    // edges; the noise only bends them.
    float s = std::sin((u / PATTERN_W * 2 * kPi) * 2 + v / PATTERN_H * 2 * kPi + n * 5.5f);
    // The sixth power keeps veins thin: full where the sine crosses zero, but already under 0.02
    // where it reaches a half.
    float vein = std::pow(1 - std::fabs(s), 6.f);
    Rgb base = ramp({hex(0x1b2a4a), hex(0x35588c), hex(0x7aa6d6)}, 0.5f + 0.5f * tile_noise(u, v, 6, 3, 3, 12));
    return mix(base, hex(0xf4f1ea), vein);
}

Rgb granite(float u, float v) {
    // One hash per cell of two thirds of a pixel gives flecks finer than a pixel, which the
    // sampling in render_pattern softens. Only the two ends of its range become dark or light
    // flecks.
    float a = tile_noise(u, v, 24, 10, 3, 21), b = hash_unit((int)(u * 1.5f), (int)(v * 1.5f), 22);
    Rgb c = ramp({hex(0x3a2f33), hex(0x8a6f6a), hex(0xd8c0b0)}, 0.5f + 0.6f * a);
    if (b > 0.93f) c = hex(0x1a1416);
    else if (b < 0.05f) c = hex(0xf2e6dc);
    return c;
}

Rgb ocean(float u, float v) {
    float n = tile_noise(u, v, 4, 2, 4, 31);
    float w = std::sin(v / PATTERN_H * 2 * kPi * 3 + std::sin(u / PATTERN_W * 2 * kPi * 2) * 2.2f + n * 3);
    // Foam sits on the wave crests alone, starting at 0.82 and full at 0.98; the last mix stops at
    // 0.8 so some water shows through.
    float foam = smooth(0.82f, 0.98f, w);
    Rgb c = ramp({hex(0x04243f), hex(0x0b5d8c), hex(0x2fa7c9), hex(0x9ee6e6)}, 0.5f + 0.45f * w + 0.2f * n);
    return mix(c, hex(0xf0fbff), foam * 0.8f);
}

Rgb lava(float u, float v) {
    float n = tile_noise(u, v, 6, 3, 5, 41);
    float m = tile_noise(u + 17, v + 5, 3, 2, 3, 42);
    // This can leave 0..1 on either side; ramp clamps it, which gives flat areas of the darkest
    // and brightest colours.
    float t = 0.5f + 0.9f * n;
    Rgb c = ramp({hex(0x1a0400), hex(0x6b0d00), hex(0xd23a00), hex(0xff9a1a), hex(0xfff176)}, t + 0.2f * m);
    return c;
}

Rgb wood(float u, float v) {
    float n = tile_noise(u, v, 3, 2, 3, 51);
    // Four rings fit down the tile, bent by noise and by a single sine turn across it, so both
    // pairs of edges still meet.
    float ring = std::sin((v / PATTERN_H * 2 * kPi * 4) + n * 6 + std::sin(u / PATTERN_W * 2 * kPi) * 1.5f);
    float grain = tile_noise(u, v, 40, 5, 2, 52);
    return ramp({hex(0x3d2211), hex(0x7a4a24), hex(0xb67b45), hex(0xe0b07a)}, 0.5f + 0.4f * ring + 0.25f * grain);
}

Rgb rainbow(float u, float v) {
    float n = tile_noise(u, v, 5, 2, 4, 61);
    // The hue makes one full turn across the tile, so left and right edges meet in the same
    // colour. It is passed on unwrapped and can fall outside 0..360.
    float hue = 360 * (u / PATTERN_W) + 140 * n + 60 * std::sin(v / PATTERN_H * 2 * kPi);
    float val = 0.75f + 0.25f * tile_noise(u, v, 20, 8, 2, 62);
    return hsv(hue, 0.75f, std::clamp(val, 0.f, 1.f));
}

// Ground and spots are copied into the returned function, which can therefore outlive the
// arguments. Later spots paint over earlier ones.
PatternFn spots_on(std::function<Rgb(float, float)> ground, std::vector<Spot> spots, float softness) {
    return [=](float u, float v) {
        Rgb c = ground(u, v);
        for (const Spot& s : spots) {
            float dx = wrap_dx(s.x, u);
            if (std::fabs(dx) - s.r >= softness) continue;  // as above: too far across to reach
            float dy = wrap_dy(s.y, v);
            float d = distance_of(dx, dy) - s.r;
            if (d < softness) {
                // Shades from full brightness at the upper left down to 0.65 at the lower right,
                // so a flat disc looks round.
                float shade = 1.f - 0.35f * std::clamp((dx + dy) / (s.r * 2.2f) + 0.3f, 0.f, 1.f);
                Rgb sc = scale(s.colour, shade);
                c = mix(c, sc, smooth(softness, -softness, d));
            }
        }
        return c;
    };
}

// Returns the colour beneath unchanged outside the leaf, so callers can pass the result on from
// one spot to the next.
Rgb leaf_colour(const Spot& s, float dx, float dy, Rgb c) {
    float ca = std::cos(s.angle), sa = std::sin(s.angle);
    // Turns the offset into the leaf's own frame, with x along the midrib and y across it.
    float x = dx * ca + dy * sa, y = -dx * sa + dy * ca;
    // A leaf: two arcs meeting in points along x, with a midrib.
    float len = s.r * 1.6f, wid = s.r * 0.7f;
    float t = x / len;
    if (std::fabs(t) >= 1) return c;
    // The half width shrinks as a parabola to zero at both tips: for r = 5 the leaf reaches 8
    // pixels each way and is 3.5 wide to a side at the middle, 2.625 at x = 4.
    float half = wid * (1 - t * t);
    float d = std::fabs(y) - half;
    if (d >= 0.6f) return c;
    float a = smooth(0.6f, -0.6f, d);
    Rgb leaf = scale(s.colour, 0.85f + 0.3f * (y / wid));
    // The midrib is a darkened strip 0.9 pixels wide that stops short of one tip.
    if (std::fabs(y) < 0.45f && t > -0.9f) leaf = scale(leaf, 0.6f);
    return mix(c, leaf, a);
}

PatternFn leaves() {
    auto spots = scatter(26, 5, 9, {hex(0xd9541e), hex(0xf0a020), hex(0xa8321c), hex(0x7a8a22), hex(0xe07a18)}, 71);
    return [spots](float u, float v) {
        Rgb c = mix(hex(0x2a1a10), hex(0x4a2e18), 0.5f + 0.5f * tile_noise(u, v, 6, 3, 3, 72));
        for (const Spot& s : spots) c = leaf_colour(s, wrap_dx(s.x, u), wrap_dy(s.y, v), c);
        return c;
    };
}

PatternFn flowers() {
    auto spots = scatter(22, 4, 7, {hex(0xff5d8f), hex(0xffd23f), hex(0xffffff), hex(0xb084f5), hex(0xff8c42)}, 81);
    return [spots](float u, float v) {
        Rgb c = mix(hex(0x1d5a1d), hex(0x3f8f2f), 0.5f + 0.6f * tile_noise(u, v, 12, 5, 3, 82));
        for (const Spot& s : spots) {
            float dx = wrap_dx(s.x, u), dy = wrap_dy(s.y, v);
            float r = distance_of(dx, dy), a = std::atan2(dy, dx) + s.angle;
            // The absolute cosine of 2.5 times the angle peaks every 72 degrees, which makes five
            // petals reaching from 0.55 of the radius to all of it. Where atan2 jumps by a full
            // turn the argument moves by 5 pi, which leaves the absolute value the same, so no
            // seam shows.
            float petal = s.r * (0.55f + 0.45f * std::fabs(std::cos(a * 2.5f)));
            if (r < petal + 0.6f) c = mix(c, scale(s.colour, 0.75f + 0.25f * (1 - r / (s.r + 0.01f))), smooth(petal + 0.6f, petal - 0.6f, r));
            // Painted after the petals so that the centre of the flower lies on top of them.
            if (r < s.r * 0.3f + 0.6f) c = mix(c, hex(0x8a4a00), smooth(s.r * 0.3f + 0.6f, s.r * 0.3f - 0.6f, r));
        }
        return c;
    };
}

PatternFn space() {
    return [](float u, float v) {
        float n = tile_noise(u, v, 4, 2, 5, 91);
        Rgb c = ramp({hex(0x02020c), hex(0x14083a), hex(0x4a1670), hex(0xc04a9a)}, 0.25f + 0.8f * n * n + 0.1f * n);
        // Stars: bright pixels from a hash, a few with glow.
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                // Stars live in a 20 by 10 grid of cells, 6 by 5 pixels. The neighbours are
                // checked too because a glow spills out of its cell, and adding the grid size
                // before the remainder keeps indices from going negative: at u = 2 the left
                // neighbour is cell 19.
                int cx = ((int)std::floor(u / 6) + i + 20) % 20, cy = ((int)std::floor(v / 5) + j + 10) % 10;
                float h = hash_unit(cx, cy, 93);
                if (h < 0.55f) continue;
                float sx = cx * 6 + 6 * hash_unit(cx, cy, 94), sy = cy * 5 + 5 * hash_unit(cx, cy, 95);
                float d = distance_of(wrap_dx(sx, u), wrap_dy(sy, v));
                // The same hash that decides whether a cell has a star sets its size, from 0.4 at
                // the threshold to about 1.7 at the top.
                float size = 0.4f + 1.3f * (h - 0.55f) * 2.2f;
                float glow = std::exp(-d * d / (size * size));
                c = mix(c, hash_unit(cx, cy, 96) > 0.5f ? hex(0xfff6d0) : hex(0xbfe0ff), std::min(1.f, glow));
            }
        return c;
    };
}

PatternFn mosaic() {
    // Triangles 20 pixels wide and 25 high: 6 across and 2 down fill the tile exactly.
    return [](float u, float v) {
        int row = (int)std::floor(v / 25), col = (int)std::floor(u / 10);
        float fy = v / 25 - row, fx = u / 10 - col;
        bool up = ((col + row) & 1) == 0;
        // Cuts the 10 by 25 box along a diagonal whose direction flips from box to box; the sign
        // tells the side and zero is the cut itself.
        float diag = up ? fx - fy : fx - (1 - fy);
        int half = diag > 0 ? 1 : 0;
        // Numbers the 48 half boxes of the tile from 0 to 47: row 1, column 3, second half gives
        // (12 + 3) * 2 + 1 = 31. The colour is hashed from this number, so it repeats with the
        // tile.
        int cell = ((row % 2) * 12 + (col % 12)) * 2 + half;
        std::vector<Rgb> jewels = {hex(0x0e6ba8), hex(0x0ab3a0), hex(0xf2b705), hex(0xd9480f), hex(0x8c1c4b),
                                   hex(0x3a2d8f), hex(0x6fb43f), hex(0xf26b8a)};
        Rgb c = jewels[hash3(cell, 0, 101) % jewels.size()];
        // The smallest of the distances to the cut and to the row's top and bottom edges; the dark
        // joint is drawn where it is near zero.
        float edge = std::min({std::fabs(diag) * 7, fy * 25, (1 - fy) * 25});
        float shade = 0.85f + 0.3f * (fx - 0.5f) * (up ? 1 : -1) * 0.5f;
        c = scale(c, shade);
        return mix(hex(0x1a1a22), c, smooth(0.4f, 1.4f, edge));
    };
}

PatternFn candy() {
    auto spots = scatter(60, 2.2f, 5.0f,
                         {hex(0xff3b5c), hex(0xffd31a), hex(0x35c7ff), hex(0x7bea4b), hex(0xff8a1f), hex(0xc46bff),
                          hex(0xffffff)},
                         111);
    return spots_on([](float u, float v) { return mix(hex(0x20103a), hex(0x301858), 0.5f + 0.5f * tile_noise(u, v, 8, 4, 2, 112)); }, spots, 0.7f);
}

PatternFn jungle() {
    auto spots = scatter(30, 5, 10, {hex(0x1f7a2a), hex(0x3da83a), hex(0x86c232), hex(0x0f5c3a), hex(0x5fbf6a)}, 121);
    return [spots](float u, float v) {
        Rgb c = mix(hex(0x071f10), hex(0x12381e), 0.5f + 0.5f * tile_noise(u, v, 6, 3, 3, 122));
        for (const Spot& s : spots) c = leaf_colour(s, wrap_dx(s.x, u), wrap_dy(s.y, v), c);
        return c;
    };
}

}  // namespace

// Within one period fmod gives its argument back exactly; only the rest needs the division.
float wrap_dx(float a, float b) {
    const float x = b - a;
    float d = x > -PATTERN_W && x < PATTERN_W ? x : std::fmod(x, (float)PATTERN_W);
    // The offset is within one period here, so a single correction brings it into -60 up to but
    // not including 60. From 115 to 5 it starts as -110 and becomes 10, the short way over the
    // edge.
    if (d < -PATTERN_W / 2.f) d += PATTERN_W;
    if (d >= PATTERN_W / 2.f) d -= PATTERN_W;
    return d;
}

float wrap_dy(float a, float b) {
    const float x = b - a;
    float d = x > -PATTERN_H && x < PATTERN_H ? x : std::fmod(x, (float)PATTERN_H);
    // The same folding with a height of 50: from 48 to 3 is -45, which becomes 5.
    if (d < -PATTERN_H / 2.f) d += PATTERN_H;
    if (d >= PATTERN_H / 2.f) d -= PATTERN_H;
    return d;
}

Image render_pattern(const PatternFn& pattern) {
    Image img(PATTERN_W, PATTERN_H);
    const int n = 4;
    for (int y = 0; y < PATTERN_H; ++y)
        for (int x = 0; x < PATTERN_W; ++x) {
            Rgb sum;
            // Sixteen samples at eighths of a pixel (1, 3, 5 and 7) smooth the edges; none falls
            // on the tile's border, so u stays below 120 and v below 50.
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) sum = add(sum, pattern(x + (i + 0.5f) / n, y + (j + 0.5f) / n));
            img.at(x, y) = scale(sum, 1.f / (n * n));
        }
    return img;
}

std::vector<PatternDesign> library_patterns() {
    return {
        {"marble", marble},
        {"leaves", leaves()},
        {"ocean", ocean},
        {"candy", candy()},
        {"granite", granite},
        {"flowers", flowers()},
        {"space", space()},
        {"wood", wood},
        {"lava", lava},
        {"mosaic", mosaic()},
        {"jungle", jungle()},
        {"rainbow", rainbow},
    };
}

namespace {

Rgb hue_shift(Rgb c, float degrees) {
    float r = c.r / 255, g = c.g / 255, b = c.b / 255;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn, h = 0;
    // Greys have no hue: it stays 0 with almost no saturation, so a shift leaves them practically
    // as they are.
    if (d > 1e-5f) {
        // fmod keeps the sign, so a red with more blue than green gets a hue between -60 and 0.
        // Pure green takes the next branch and gets 60 * 2 = 120.
        if (mx == r) h = 60 * std::fmod((g - b) / d, 6.f);
        else if (mx == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
    }
    return hsv(h + degrees, mx > 0 ? d / mx : 0, mx);
}

// Builds the whole library for one lookup, so call it when making a pattern and not per sample. An
// unknown name falls back to marble.
PatternFn library_pattern(const std::string& name) {
    for (auto& d : library_patterns())
        if (d.name == name) return d.colour;
    return marble;
}

PatternFn shifted_pattern(const std::string& name, float degrees) {
    PatternFn base = library_pattern(name);
    // The shift is applied to each sample, before render_pattern averages them.
    return [base, degrees](float u, float v) { return hue_shift(base(u, v), degrees); };
}

// A fine, irregular texture in a few colours: clouded noise under dense small dots. Gallery
// stereograms want detail at every scale and no structure of their own that repeats inside the
// tile, or the eye fuses the wrong repeats and the engine's smears show.
PatternFn fine_texture(std::vector<Rgb> colours, uint32_t seed) {
    // The seed drives both the dots and the noise, so a seed and a list of colours fix the whole
    // texture.
    auto dots = scatter(110, 0.8f, 2.3f, colours, seed);
    return [colours, dots, seed](float u, float v) {
        float n = tile_noise(u, v, 10, 4, 4, (int)seed);
        Rgb c = ramp(colours, 0.5f + 0.75f * n);
        for (const Spot& d : dots) {
            // The distance is never below the across part alone: a dot that far across is passed
            // over before the rest is measured, with the same result.
            const float dx = wrap_dx(d.x, u);
            if (std::fabs(dx) - d.r >= 0.6f) continue;
            float dist = distance_of(dx, wrap_dy(d.y, v)) - d.r;
            if (dist < 0.6f) c = mix(c, d.colour, smooth(0.6f, -0.6f, dist));
        }
        return c;
    };
}

// The order of the colours matters: ramp blends neighbours in the list, so moving one changes the
// in-between shades.
struct Theme {
    const char* name;
    std::vector<uint32_t> colours;
};

const Theme kThemes[] = {
    {"dream", {0x1a0f3a, 0x4a2a8a, 0xc05ac0, 0xffa0d0, 0xfff0f8}},
    {"cocktail", {0x06303a, 0x0a8a8a, 0x40e0d0, 0xff4fa0, 0xfff0a0}},
    {"meadow", {0x1f4a14, 0x4f9a2a, 0xb8d84a, 0xffe060, 0xffffff}},
    {"matrix", {0x000a04, 0x064a1a, 0x10a040, 0x80ff80, 0xe0ffe0}},
    {"road", {0x202428, 0x505a66, 0x8a9aaa, 0xe0c040, 0xf0f0f0}},
    {"desert", {0x4a2a0a, 0x9a6a2a, 0xd8a850, 0xffe0a0, 0x3050a0}},
    {"sky", {0x0a2a6a, 0x2a6ab0, 0x80b8f0, 0xe0f0ff, 0xffffff}},
    {"moon", {0x181820, 0x484850, 0x8a8a94, 0xc8c8d0, 0xffffff}},
    {"night", {0x02041a, 0x101a5a, 0x3a3aa0, 0x9a8af0, 0xfff6c0}},
    {"gold", {0x3a1000, 0x8a3a00, 0xe08a10, 0xffd040, 0xfff6c0}},
    {"steel", {0x101018, 0x4a4a5a, 0x9aa0b0, 0xc03030, 0xf0f0f0}},
    {"glow", {0x2a0a00, 0xa03a00, 0xff9a1a, 0xfff060, 0xffffff}},
    {"tea", {0x2a1408, 0x7a4a24, 0xc89a60, 0xf0e0c0, 0x4a80d0}},
    {"garden", {0x0a3a1a, 0x3a8a3a, 0xff6090, 0xffd0e0, 0xb080f0}},
    {"bone", {0x0a0a0a, 0x3a3530, 0x8a8070, 0xe0d8c8, 0xfffaf0}},
    {"snack", {0x4a1000, 0xc03a10, 0xf0a020, 0xffe070, 0x60c040}},
    {"violin", {0x1a0804, 0x6a2a0a, 0xb8621a, 0xf0b060, 0xfff0d0}},
    {"music", {0x0a0a2a, 0x2a2a8a, 0x6a4ad8, 0x40c0ff, 0xfff0ff}},
    {"clock", {0x0a2a3a, 0x2a6a8a, 0x70b0c8, 0xe0c060, 0xffffff}},
};

}  // namespace

// Theme names are tried first, then the recoloured designs, then the library, whose marble
// fallback means the function wrapped at the end is never empty.
PatternFn gallery_pattern(const std::string& name) {
    PatternFn base;
    for (const Theme& t : kThemes)
        if (name == t.name) {
            std::vector<Rgb> colours;
            for (uint32_t c : t.colours) colours.push_back(hex(c));
            // The seed comes from the name's length and first two letters: "dream" gives 5 and 100
            // * 31 + 114 = 3214. Themes alike in all three would share a dot layout, though in
            // their own colours. Renaming a theme can therefore change its texture.
            base = fine_texture(colours, hash3((int)name.size(), name[0] * 31 + name[1], 4242));
        }
    // An empty std::function tests false, which here means that no theme matched.
    if (base) {
    } else if (name == "circuit") base = shifted_pattern("mosaic", 140);
    else if (name == "sand") base = shifted_pattern("granite", 25);
    else if (name == "clouds") base = shifted_pattern("marble", -15);
    else if (name == "candy2") base = shifted_pattern("candy", 120);
    else if (name == "rainbow2") base = shifted_pattern("rainbow", 180);
    else if (name == "leaves2") base = shifted_pattern("leaves", 200);
    else if (name == "nightsky") {
        PatternFn stars = library_pattern("space"), speckle = shifted_pattern("granite", 220);
        base = [stars, speckle](float u, float v) { return add(scale(speckle(u, v), 0.55f), scale(stars(u, v), 0.8f)); };
    }
    else base = library_pattern(name);
    // A fine grain over every gallery pattern: the eye (and the depth recovery) locks on to
    // small detail far better than on smooth colour.
    return [base](float u, float v) {
        // Grain cells are a third wider than a pixel, and 90 of them fit across the tile. Their
        // brightness factor runs from 0.82 to 1.18, centred on 1, so the pattern keeps its overall
        // level.
        float g = hash_unit((int)std::floor(u * 0.75f), (int)std::floor(v * 0.75f), 777);
        return scale(base(u, v), 0.82f + 0.36f * g);
    };
}

Indexed tile_256(const Image& tile) { return quantize(tile, 256, interface_greys(), 0.0f); }

Image tiled(const Image& tile, int across, int down) {
    Image out(tile.width * across, tile.height * down);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = tile.at(x % tile.width, y % tile.height);
    return out;
}
