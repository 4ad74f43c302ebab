// Reveal with no options on other makers' pictures: two makers written here from published
// descriptions (random dots linked symmetrically about the eyes' midline with hidden surfaces
// removed; a plain tile-shifting maker) and Debian's openstereogram, driven through its
// generator classes when java is installed. Each at two sizes and ranges of repeats, wall-eyed
// and cross-eyed, over scenes of plateaus, a dome, steps, text and thin bars; scored by rank
// correlation against the true depth, and by the near pixels read behind the far plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/headless_host.h"
#include "support/host_files.h"
#include "tools/stereo/picture_files.h"
#include "tools/stereo/reveal_threads.h"

namespace {

using Scene = std::function<double(int x, int y, int w, int h)>;  // depth 0 far .. 1 near

double plateaus(int x, int y, int w, int h) {
    const double u = double(x) / w, v = double(y) / h;
    if (u > 0.55 && u < 0.85 && v > 0.2 && v < 0.8) return 1.0;
    if (u > 0.15 && u < 0.5 && v > 0.15 && v < 0.5) return 0.6;
    if (u > 0.2 && u < 0.45 && v > 0.55 && v < 0.85) return 0.3;
    return 0.0;
}
double dome(int x, int y, int w, int h) {
    const double r = 0.42 * std::min(w, h), dx = x - w / 2.0, dy = y - h / 2.0, q = (dx * dx + dy * dy) / (r * r);
    return q >= 1 ? 0.0 : std::sqrt(1 - q);
}
double steps(int x, int y, int w, int h) {  // a stepped pyramid of four terraces
    const double u = std::fabs(double(x) / w - 0.5) / 0.4, v = std::fabs(double(y) / h - 0.5) / 0.4;
    const double d = std::max(u, v);
    return d >= 1 ? 0.0 : std::ceil((1 - d) * 4) / 4;
}
double text(int x, int y, int w, int h) {  // "VTP" in block letters standing off the page
    const double u = double(x) / w, v = double(y) / h;
    if (v < 0.3 || v > 0.7) return 0;
    const double s = 0.04;  // stroke
    auto in = [&](double a, double b) { return u >= a && u < b; };
    const double t = (v - 0.3) / 0.4;  // 0 top .. 1 bottom
    const bool vee = std::fabs(u - (0.2 + 0.07 * t)) < s / 2 || std::fabs(u - (0.34 - 0.07 * t)) < s / 2;
    const bool tee = (v < 0.3 + s * 1.5 && in(0.4, 0.6)) || in(0.48, 0.48 + s);
    const bool pee = in(0.66, 0.66 + s) || (in(0.66, 0.8) && (v < 0.3 + s * 1.5 || std::fabs(v - 0.5) < s * 0.75)) ||
                     (in(0.8 - s, 0.8) && v < 0.5);
    return vee || tee || pee ? 0.8 : 0.0;
}
double thin_bars(int x, int y, int w, int h) {  // lines of 3, 4 and 6 rows; bars 8 columns wide
    const int top = h / 4;
    if (x > w / 5 && x < w * 4 / 5) {
        if (y >= top && y < top + 3) return 1;
        if (y >= top + 30 && y < top + 34) return 1;
        if (y >= top + 60 && y < top + 66) return 1;
    }
    if (y > h / 2 && y < h * 7 / 8)
        for (int k = 0; k < 4; ++k)
            if (x >= w / 4 + k * w / 7 && x < w / 4 + k * w / 7 + 8) return 1;
    return 0;
}

struct Random {
    uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};

// A texture of smooth blobs in 48 colours, 1024 x 128, or random dots of `dots` colours. (As
// wide as any picture: one that tiles within a picture repeats at its width, a period a scene
// may have, and the pixels only one eye sees would be copies at it.)
struct Source {
    int dots = 0;
    Palette palette{};
    std::vector<uint8_t> texture;
    Random random{7};
    explicit Source(int dot_colours) : dots(dot_colours) {
        Random r{3};
        const int colours = dots ? dots : 48;
        for (int i = 0; i < colours; ++i)
            for (int c = 0; c < 3; ++c) palette.rgb[i][c] = uint8_t(dots == 2 ? (i ? 255 : 0) : r.below(256));
        if (!dots) {
            texture.resize(128 * 1024);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 1024; ++x) {
                    const double f = std::sin(x * 0.21 + 2 * std::sin(y * 0.13)) + std::cos(y * 0.17 - x * 0.05) +
                                     0.5 * std::sin((x + y) * 0.37);
                    texture[y * 1024 + x] = uint8_t(std::min(47.0, std::max(0.0, (f + 2.5) / 5.0 * 48)));
                }
        }
    }
    uint8_t fresh(int x, int y) { return dots ? uint8_t(random.below(dots)) : texture[(y % 128) * 1024 + x % 1024]; }
};

struct Made {
    IndexedPicture picture;
    std::vector<double> depth;  // the true depth at each pixel, 0 far .. 1 near, as the viewer sees it
    int far_period = 0;         // the far plane's repeat
    bool cross = false;
    bool symmetric = false;     // looking left, a pixel shows the depth half a repeat to its left
    std::function<int(double)> period_of;  // the repeat of a depth, where the maker says
    std::vector<uint8_t> one_eye;  // pixels with no partner to their left (only one eye sees them), where the maker says
    std::vector<uint16_t> linked;  // the period of each pixel's partner to its left, 0 for none, where the maker says
    std::vector<uint8_t> alike;    // pixels whose row is the same had they the farther neighbour's depth, where the maker says
};

std::vector<double> depth_of(const Scene& scene, int w, int h) {
    std::vector<double> d(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d[size_t(y) * w + x] = scene(x, y, w, h);
    return d;
}

// Random dots linked symmetrically about the eyes' midline, with hidden surfaces removed
// (Thimbleby, Inglis and Witten, "Displaying 3D images", 1994): a point at depth z links the
// pixels half its separation to either side when both eyes see it. Far points are `far` apart;
// mu sets the nearest. Cross-eyed, the scene stands in front of the screen, and the eyes' rays
// through a point cross there: its separation grows with nearness, and what hides it is what
// lies nearer along those rays (the far plane and the nearest at the repeats the wall-eyed
// picture has for them turned round).
Made symmetric_maker(const Scene& scene, int w, int h, int far, double mu, bool cross, int dots) {
    Made m;
    m.depth = depth_of(scene, w, h);
    m.far_period = cross ? int(std::lround((1 - mu) * 2 * far / (2 - mu))) : far;
    m.cross = cross;
    m.symmetric = true;
    Source source(dots);
    const double eye = 2.0 * far;
    auto separation = [=](double z) { return int(std::lround((1 - mu * z) * eye / (2 - mu * z))); };
    // Cross-eyed: distances in front of the screen, the eyes one away.
    const double s_far = m.far_period, s_near = separation(0);
    const double d_far = s_far / (eye + s_far), d_near = s_near / (eye + s_near);
    auto distance = [=](double depth) { return d_far + (d_near - d_far) * depth; };
    auto apart = [=](double d) { return eye * d / (1 - d); };
    m.picture.width = w, m.picture.height = h, m.picture.colours = dots ? dots : 48;
    m.picture.palette = source.palette;
    m.picture.pixels.resize(size_t(w) * h);
    std::vector<int> same(w);
    std::vector<double> z(w);
    m.period_of = [=](double d) { return cross ? int(std::lround(apart(distance(d)))) : separation(d); };
    m.one_eye.assign(size_t(w) * h, 1);
    m.linked.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) z[x] = cross ? distance(m.depth[size_t(y) * w + x]) : m.depth[size_t(y) * w + x];
        for (int x = 0; x < w; ++x) same[x] = x;
        for (int x = 0; x < w; ++x) {
            const int s = cross ? int(std::lround(apart(z[x]))) : separation(z[x]);
            int left = x - s / 2, right = left + s;
            if (left < 0 || right >= w) continue;
            bool visible = true;
            double zt = z[x];
            const double top = cross ? d_near : 1;
            for (int t = 1; visible && zt < top; ++t) {
                // The height of the rays to the eyes t columns to either side of the point.
                zt = cross ? z[x] * (1 + 2 * t / apart(z[x])) : z[x] + 2 * (2 - mu * z[x]) * t / (mu * eye);
                visible = (x - t < 0 || z[x - t] < zt) && (x + t >= w || z[x + t] < zt);
            }
            if (!visible) continue;
            for (int k = same[left]; k != left && k != right; k = same[left]) {
                if (k < right) {
                    left = k;
                } else {
                    same[left] = right;
                    left = right;
                    right = k;
                }
            }
            same[left] = right;
        }
        for (int x = 0; x < w; ++x)
            if (same[x] != x) m.one_eye[size_t(y) * w + same[x]] = 0, m.linked[size_t(y) * w + same[x]] = uint16_t(same[x] - x);

        uint8_t* row = &m.picture.pixels[size_t(y) * w];
        for (int x = w - 1; x >= 0; --x) row[x] = same[x] == x ? source.fresh(x, y) : row[same[x]];
    }
    return m;
}

// For a maker whose pixels each copy the one their depth's repeat to the left: the columns
// where a change of depth could sit further into its nearer side and the row come out the same
// (each such pixel equal to the one the farther side's repeat to its left). Where the pixel a
// repeat back lies on another surface, a chain of copies can reach one pixel both ways: the row
// is then as much a picture of the farther depth, and a reveal never nearer reads that one.
void find_alike(Made& m) {
    const int w = m.picture.width, h = m.picture.height;
    m.alike.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &m.picture.pixels[size_t(y) * w];
        std::vector<int> p(w);
        for (int x = 0; x < w; ++x) p[x] = m.period_of(m.depth[size_t(y) * w + x]);
        auto farther = [&](int a, int b) { return m.cross ? a < b : a > b; };
        for (int e = 1; e < w; ++e) {
            if (p[e] == p[e - 1]) continue;
            const bool nearer_right = farther(p[e - 1], p[e]);
            const int far = nearer_right ? p[e - 1] : p[e], near = nearer_right ? p[e] : p[e - 1];
            for (int x = nearer_right ? e : e - 1; x >= far && x < w && p[x] == near && row[x] == row[x - far];
                 x += nearer_right ? 1 : -1)
                m.alike[size_t(y) * w + x] = 1;
        }
    }
}

// The plain tile-shifting maker: the first `far` columns are the tile, and each pixel after
// copies the one its depth's repeat to its left (repeats from far down to near; cross-eyed,
// from near up to far).
Made tile_maker(const Scene& scene, int w, int h, int far, int near, bool cross, int dots) {
    Made m;
    m.depth = depth_of(scene, w, h);
    m.far_period = cross ? near : far;
    m.cross = cross;
    Source source(dots);
    m.picture.width = w, m.picture.height = h, m.picture.colours = dots ? dots : 48;
    m.picture.palette = source.palette;
    m.picture.pixels.resize(size_t(w) * h);
    m.period_of = [=](double z) { return int(std::lround(cross ? near + (far - near) * z : far - (far - near) * z)); };
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &m.picture.pixels[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            const double z = m.depth[size_t(y) * w + x];
            const int p = int(std::lround(cross ? near + (far - near) * z : far - (far - near) * z));
            row[x] = x < p ? source.fresh(x, y) : row[x - p];
        }
    }
    find_alike(m);
    return m;
}

// Average ranks, ties sharing theirs.
std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j < order.size() && v[order[j]] == v[order[i]]) ++j;
        for (size_t k = i; k < j; ++k) r[order[k]] = (i + j - 1) / 2.0;
        i = j;
    }
    return r;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < ra.size(); ++i) ma += ra[i], mb += rb[i];
    ma /= ra.size(), mb /= rb.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); ++i)
        sab += (ra[i] - ma) * (rb[i] - mb), saa += (ra[i] - ma) * (ra[i] - ma), sbb += (rb[i] - mb) * (rb[i] - mb);
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

struct Score {
    double rank = 0;
    long behind = 0;  // pixels nearer than the far plane read farther than it
    long scored = 0, alike = 0;  // pixels scored, and those left out as alike
    bool cross = false;
    // Pixels one eye sees: all, read as the farther neighbour, read nearer, read past the far plane.
    long one_eye = 0, one_eye_farther = 0, one_eye_nearer = 0, one_eye_past = 0;
};

// Where the maker says which pixels only one eye sees and which pixel each other one copies:
// how many of the first read (within one) the period of their farther neighbour in the row,
// how many read nearer, and how many past the far plane.
void score_one_eye(const Made& m, const std::vector<uint16_t>& periods, Score* s) {
    if (m.linked.empty()) return;
    const int w = m.picture.width, h = m.picture.height;
    const int lo = std::min(m.period_of(0), m.period_of(1)) - 1, hi = std::max(m.period_of(0), m.period_of(1)) + 1;
    // (Pixels that copy one a period from another surface away, where chains of copies join, tell no neighbour's period.)
    auto tells = [&](const uint16_t* linked, int x) { return linked[x] >= lo && linked[x] <= hi; };
    for (int y = 0; y < h; ++y) {
        const uint16_t* linked = &m.linked[size_t(y) * w];
        for (int x = m.far_period; x < w; ++x) {
            if (linked[x]) continue;
            int l = x, r = x;
            while (l >= 0 && !tells(linked, l)) --l;
            while (r < w && !tells(linked, r)) ++r;
            if (l < 0 || r >= w) continue;
            const int farther = m.cross ? std::min(linked[l], linked[r]) : std::max(linked[l], linked[r]);
            const int p = periods[size_t(y) * w + x], d = m.cross ? farther - p : p - farther;  // > 0: read farther
            ++s->one_eye;
            s->one_eye_farther += std::abs(d) <= 1;
            s->one_eye_nearer += d < -1;
            s->one_eye_past += p && (m.cross ? p < m.far_period - 1 : p > m.far_period + 1);
        }
    }
}

// With VTP_REVEAL_DUMP set to a folder, each picture's reading is written there beside the
// picture: the grey levels, and the errors (red nearer than made, blue farther, yellow unknown,
// green where not scored: the first repeat, pixels only one eye sees, pixels whose row is the same
// with the farther neighbour's depth), grey where right.
void dump(const std::string& name, const Made& m, const std::vector<uint16_t>& periods, bool cross) {
    const char* folder = std::getenv("VTP_REVEAL_DUMP");
    if (!folder || !*folder) return;
    const int w = m.picture.width, h = m.picture.height;
    IndexedPicture out;
    out.width = 2 * w, out.height = h, out.colours = 256;
    for (int i = 0; i < 252; ++i) out.palette.rgb[i][0] = out.palette.rgb[i][1] = out.palette.rgb[i][2] = uint8_t(i);
    const uint8_t marks[4][3] = {{255, 0, 0}, {0, 80, 255}, {255, 255, 0}, {0, 160, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) out.palette.rgb[252 + i][c] = marks[i][c];
    std::vector<uint8_t> grey(size_t(w) * h);
    periods_to_grey(periods.data(), long(grey.size()), grey.data(), cross);
    out.pixels.resize(size_t(2 * w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const int p = periods[i];
            const int at = m.symmetric && p ? std::max(0, x - p / 2) : x;
            const double z = m.depth[size_t(y) * w + at];
            uint8_t e = uint8_t(60 + 150 * z);
            if (!p) {
                e = 254;
            } else if (m.period_of) {
                const int made = m.period_of(z);
                const int d = m.cross ? made - p : p - made;  // > 0: read farther
                const bool unscored = x < m.far_period || (!m.one_eye.empty() && m.one_eye[i]) || (!m.alike.empty() && m.alike[i]);
                e = unscored ? 255 : d > 1 ? 253 : d < -1 ? 252 : e;
            } else {
                const int d = m.cross ? m.far_period - p : p - m.far_period;
                if (z == 0 && d < -1) e = 252;
                if (z > 0 && d >= -1) e = 253;
            }
            out.pixels[size_t(y) * 2 * w + x] = std::min<uint8_t>(grey[i], 251);
            out.pixels[size_t(y) * 2 * w + w + x] = e;
        }
    std::string error;
    save_indexed_picture((std::string(folder) + "/" + name + ".png").c_str(), out, &error);
    save_indexed_picture((std::string(folder) + "/" + name + "-picture.png").c_str(), m.picture, &error);
}

// For a symmetric maker that does not say which pixels only one eye sees: those whose depth
// half a repeat to the left has a repeat of its own no period near that repeat, or (given the
// eyes' separation and the viewer's distance from the screen, in pixels) lies where a nearer
// surface hides it from one eye. Repeats tell the depth: s = eye * d / (d + viewer) for a point d
// behind the screen, whose rays to the eyes (centred on it) meet the screen s / 2 to either side.
void find_one_eye(Made& m, double eye = 0, double viewer = 0) {
    if (!m.symmetric || !m.one_eye.empty() || !m.period_of) return;
    const int w = m.picture.width, h = m.picture.height;
    std::vector<int> repeat(m.depth.size());
    for (size_t i = 0; i < repeat.size(); ++i) repeat[i] = m.period_of(m.depth[i]);
    const int a = m.period_of(0), b = m.period_of(1), lo = std::min(a, b) - 1, hi = std::max(a, b) + 1;
    m.one_eye.assign(size_t(w) * h, 0);
    std::vector<double> behind(w);
    std::vector<uint8_t> hidden(w, 0);
    for (int y = 0; y < h; ++y) {
        const int* r = &repeat[size_t(y) * w];
        if (eye > 0) {
            for (int c = 0; c < w; ++c) behind[c] = r[c] * viewer / (eye - r[c]);
            for (int c = 0; c < w; ++c) {
                bool blocked = false;
                for (int t = 1; 2 * t < r[c] && !blocked; ++t) {
                    const double ray = behind[c] * (1 - 2.0 * t / r[c]);
                    blocked = (c - t >= 0 && behind[c - t] < ray) || (c + t < w && behind[c + t] < ray);
                }
                hidden[c] = blocked;
            }
        }
        for (int x = 0; x < w; ++x) {
            bool seen = false;
            for (int p = lo; p <= hi && !seen; ++p)
                seen = x - p / 2 >= 0 && std::abs(r[x - p / 2] - p) <= 1 && !hidden[x - p / 2];
            m.one_eye[size_t(y) * w + x] = !seen;
        }
    }
}

// Pixels a whole far repeat from the left edge (looking left, nothing lies before it), every other row.
Score reveal_and_score(const Made& m, const std::string& name) {
    const int w = m.picture.width, h = m.picture.height;
    std::vector<uint16_t> periods(size_t(w) * h);
    RevealPlan plan;
    EXPECT_EQ(reveal_periods_threaded(m.picture.pixels.data(), w, h, m.picture.palette, RevealOptions{}, 0,
                                      periods.data(), &plan),
              1);
    Score s;
    s.cross = plan.options.cross > 0;
    std::vector<double> truth, read;
    const int far = m.far_period;
    for (int y = 0; y < h; y += 2)
        for (int x = std::max(far, 1); x < w; x += 2) {
            const int p = periods[size_t(y) * w + x];
            const int at = m.symmetric && p ? std::max(0, x - p / 2) : x;
            const double z = m.depth[size_t(y) * w + at];
            if (z > 0 && p && (m.cross ? p < far : p > far)) ++s.behind;
            if (!m.one_eye.empty() && m.one_eye[size_t(y) * w + x]) continue;
            if (!m.alike.empty() && m.alike[size_t(y) * w + x]) {
                ++s.alike;
                continue;
            }
            ++s.scored;
            truth.push_back(z);
            read.push_back(p == 0 ? 0.0 : s.cross ? p : -p);
        }
    s.rank = correlation(truth, read);
    score_one_eye(m, periods, &s);
    dump(name, m, periods, s.cross);
    return s;
}

struct Case {
    const char* scene_name;
    Scene scene;
};
const Case kScenes[] = {{"plateaus", plateaus}, {"dome", dome}, {"steps", steps}, {"text", text}, {"thin bars", thin_bars}};
enum { THIN_BARS = 4 };
// The rank correlation each maker's pictures of each scene (as kScenes) read at least, wall-eyed
// and cross-eyed; below the figures printed by a margin (openstereogram's dots differ from run
// to run). The thin bars are held to their way of viewing and far plane only.
// Where the maker says which pixels only one eye sees, the share of them each scene's pictures
// read nearer than their farther neighbour at most, and as it at least (as kScenes, wall-eyed
// then cross-eyed).
struct Floors {
    double wall[4], cross[4];
    double nearer_wall[5] = {1, 1, 1, 1, 1}, nearer_cross[5] = {1, 1, 1, 1, 1};
    double farther_wall[5] = {}, farther_cross[5] = {};
};

void expect_read(const char* maker, const char* scene, const Made& m, double floor, double nearer = 1,
                 double farther = 0) {
    std::string name = std::string(maker) + "-" + scene + "-" + std::to_string(m.picture.width);
    for (char& c : name)
        if (c == ' ') c = '_';
    const Score s = reveal_and_score(m, name);
    std::printf("%-14s %-9s %4d x %-4d %s: rank correlation %.3f, %ld near pixels behind the far plane%s\n", maker,
                scene, m.picture.width, m.picture.height, m.cross ? "cross" : "wall ", s.rank, s.behind,
                s.cross == m.cross ? "" : " (read the other way round)");
    if (s.alike)
        std::printf("    %.1f%% of the pixels scored left out: the row the same with the farther neighbour's depth\n",
                    100.0 * s.alike / (s.alike + s.scored));
    if (s.one_eye)
        std::printf("    %ld pixels one eye sees: %.1f%% read as the farther neighbour, %.1f%% nearer, %ld past the far plane\n",
                    s.one_eye, 100.0 * s.one_eye_farther / s.one_eye, 100.0 * s.one_eye_nearer / s.one_eye, s.one_eye_past);
    EXPECT_EQ(s.one_eye_past, 0) << maker << " " << scene;
    EXPECT_LE(s.one_eye_nearer, nearer * s.one_eye) << maker << " " << scene << (m.cross ? " cross-eyed" : "");
    EXPECT_GE(s.one_eye_farther, farther * s.one_eye) << maker << " " << scene << (m.cross ? " cross-eyed" : "");
    EXPECT_EQ(s.cross, m.cross) << maker << " " << scene;
    EXPECT_EQ(s.behind, 0) << maker << " " << scene;
    EXPECT_GE(s.rank, floor) << maker << " " << scene << (m.cross ? " cross-eyed" : "");
}

void expect_reads(const char* maker, const Floors& floors, const std::function<Made(const Case&, bool cross)>& make) {
    for (int i = 0; i < 5; ++i)
        for (bool cross : {false, true})
            expect_read(maker, kScenes[i].scene_name, make(kScenes[i], cross),
                        i == THIN_BARS ? -1.0 : cross ? floors.cross[i] : floors.wall[i],
                        cross ? floors.nearer_cross[i] : floors.nearer_wall[i],
                        cross ? floors.farther_cross[i] : floors.farther_wall[i]);
}

// Small pictures repeat at 46..80 (below the range once used), large ones at 107..160 (above it).
TEST(RevealMakers, SymmetricDotsWithHiddenSurfacesRemoved) {
    const Floors floors = {{0.98, 0.97, 0.98, 0.95},
                           {0.98, 0.98, 0.98, 0.97},
                           {0.10, 0.02, 0.07, 0.11, 0.02},
                           {0.25, 0.17, 0.20, 0.19, 0.24},
                           {0.75, 0.82, 0.63, 0.77, 0.97},
                           {0.76, 0.78, 0.81, 0.79, 0.77}};
    expect_reads("symmetric", floors, [](const Case& c, bool cross) {
        const bool thin = &c == &kScenes[THIN_BARS];
        return cross ? symmetric_maker(c.scene, 960, 540, 160, 0.5, true, 0)
                     : symmetric_maker(c.scene, 640, 400, 80, 0.6, false, thin ? 3 : 2);
    });
}

TEST(RevealMakers, TileShifting) {
    const Floors floors = {{0.98, 0.97, 0.98, 0.95}, {0.97, 0.97, 0.97, 0.95}};
    expect_reads("tile-shifting", floors, [](const Case& c, bool cross) {
        const bool thin = &c == &kScenes[THIN_BARS];
        return cross ? tile_maker(c.scene, 640, 400, 80, 46, true, 0)
                     : tile_maker(c.scene, 960, 540, 160, 107, false, thin ? 2 : 3);
    });
}

// Dots of 2 and 3 colours: each line of 3, 4 and 6 rows read over most of its length, and
// each bar of 8 columns read nearer over at least 7 of them in most of its rows.
TEST(RevealMakers, ThinLinesAndBarsInDots) {
    const int w = 640, h = 400, far = 80, near = 46;
    for (int dots : {2, 3}) {
        const Made m = tile_maker(thin_bars, w, h, far, near, false, dots);
        std::vector<uint16_t> periods(size_t(w) * h);
        ASSERT_EQ(reveal_periods_threaded(m.picture.pixels.data(), w, h, m.picture.palette, RevealOptions{}, 0,
                                          periods.data()),
                  1);
        auto nearer = [&](int x, int y) { return periods[size_t(y) * w + x] && periods[size_t(y) * w + x] <= near + 2; };
        const int top = h / 4;
        for (int line : {0, 30, 60}) {
            const int rows = line == 0 ? 3 : line == 30 ? 4 : 6;
            long read = 0, all = 0;
            for (int y = top + line; y < top + line + rows; ++y)
                for (int x = w / 5 + far; x < w * 4 / 5 - 2; ++x, ++all) read += nearer(x, y);
            std::printf("%d colours: line of %d rows read over %.1f%% of it\n", dots, rows, 100.0 * read / all);
            EXPECT_GE(read * 10, all * 9) << dots << " colours, line of " << rows << " rows";
        }
        for (int k = 0; k < 4; ++k) {
            const int x0 = w / 4 + k * w / 7;
            long rows = 0, wide = 0, columns = 0;
            for (int y = h / 2 + 4; y < h * 7 / 8 - 4; ++y, ++rows) {
                int n = 0;
                for (int x = x0 - 2; x < x0 + 10; ++x) n += nearer(x, y);
                columns += n;
                wide += n >= 7;
            }
            std::printf("%d colours: bar %d read %.1f columns a row, 7 or more in %.1f%% of its rows\n", dots, k,
                        double(columns) / rows, 100.0 * wide / rows);
            EXPECT_GE(wide * 10, rows * 9) << dots << " colours, bar " << k;
        }
    }
}

// openstereogram's random-dot generator (its defaults: 14 in from the screen, eyes 2.5 in
// apart, 12 in deep), at 72 pixels an inch on 640 x 400 (repeats 46..83) and 130 on 1024 x 600
// (82..150). It makes wall-eyed pictures only: its cross-eyed ones are of the depth turned
// round, so what they hide is what a wall-eyed picture hides (a letter standing off the page is a
// slot in it, and a slot narrower than the step of repeat into it shows its floor to no pair of
// eyes: the cross-eyed text's upright strokes are not in the picture). Scored as the symmetric
// maker, leaving out what its geometry hides from one eye. Its dots come from an unseeded
// generator, so each run's pictures differ.
const char* kDriver = R"(
import br.gfca.openstereogram.stereo.StereogramGenerator;
import java.awt.Color;
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;
public class Driver {
    public static void main(String[] a) throws Exception {
        for (int i = 0; i + 5 < a.length; i += 6) {
            BufferedImage depth = ImageIO.read(new File(a[i]));
            int w = Integer.parseInt(a[i + 2]), h = Integer.parseInt(a[i + 3]);
            int ppi = Integer.parseInt(a[i + 4]), colours = Integer.parseInt(a[i + 5]);
            BufferedImage out = StereogramGenerator.generateSIRD(depth, Color.BLACK, Color.WHITE,
                colours == 3 ? Color.RED : null, 0.5f, w, h, 14f, 2.5f, 12f, 0f, ppi);
            ImageIO.write(out, "png", new File(a[i + 1]));
        }
    }
}
)";

int open_far_period(int ppi) {  // as openstereogram works it out, in whole pixels
    const int obs = int(14.0f * ppi), eye = int(2.5f * ppi), deep = int(12.0f * ppi);
    return eye * deep / (deep + obs);
}

TEST(RevealMakers, OpenStereogram) {
    const char* jar = "/usr/share/openstereogram/OpenStereogram.jar";
    const char* java = "/usr/bin/java";
    if (!host_file_exists(java) || !host_file_exists(jar)) {
        GTEST_SKIP() << "java or openstereogram is not installed";
    }
    const Floors floors = {{0.98, 0.95, 0.98, 0.96}, {0.98, 0.98, 0.98, 0.95}};
    const std::string folder = make_temp_folder("reveal-makers");
    write_bytes(folder + "/Driver.java", kDriver);
    // level >= 0: a flat picture at that level of 0..LEVELS, whose repeat tells the repeat of each depth.
    enum { LEVELS = 16 };
    struct Picture { std::string name; const Case* scene; int w, h, ppi, colours; bool cross; int level = -1; };
    std::vector<Picture> pictures;
    std::vector<std::string> args = {java, "-Djava.awt.headless=true", "-cp", jar, folder + "/Driver.java"};
    for (const Case& c : kScenes) {
        const bool thin = c.scene_name == std::string("thin bars");
        pictures.push_back({"", &c, 640, 400, 72, thin ? 3 : 2, false});
        pictures.push_back({"", &c, 1024, 600, 130, 2, true});
    }
    for (int ppi : {72, 130})
        for (int level = 0; level <= LEVELS; ++level) pictures.push_back({"", nullptr, 400, 16, ppi, 2, false, level});
    for (size_t i = 0; i < pictures.size(); ++i) {
        Picture& p = pictures[i];
        p.name = folder + "/open" + std::to_string(i);
        IndexedPicture depth;
        depth.width = p.w, depth.height = p.h, depth.colours = 256;
        for (int k = 0; k < 256; ++k) depth.palette.rgb[k][0] = depth.palette.rgb[k][1] = depth.palette.rgb[k][2] = k;
        const std::vector<double> d = p.scene ? depth_of(p.scene->scene, p.w, p.h)
                                              : std::vector<double>(size_t(p.w) * p.h, double(p.level) / LEVELS);
        for (double z : d) depth.pixels.push_back(uint8_t(std::lround(255 * (p.cross ? 1 - z : z))));
        std::string error;
        ASSERT_EQ(save_indexed_picture((p.name + "-depth.png").c_str(), depth, &error), 1) << error;
        for (const std::string& a : {p.name + "-depth.png", p.name + ".png", std::to_string(p.w), std::to_string(p.h),
                                     std::to_string(p.ppi), std::to_string(p.colours)})
            args.push_back(a);
    }
    const RunResult run = run_program(args, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // The repeat of each level drawn, at each ppi: the one its pixels match at most often.
    std::map<int, std::vector<double>> repeats;
    for (const Picture& p : pictures) {
        if (p.scene) continue;
        IndexedPicture flat;
        std::string error;
        ASSERT_EQ(load_indexed_picture((p.name + ".png").c_str(), &flat, &error), 1) << error;
        int best = 0;
        long most = -1;
        for (int q = 10; q < p.w / 2; ++q) {
            long n = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = q; x < p.w; ++x) n += flat.pixels[size_t(y) * p.w + x] == flat.pixels[size_t(y) * p.w + x - q];
            if (n > most) most = n, best = q;
        }
        repeats[p.ppi].push_back(best);
    }
    for (const Picture& p : pictures) {
        if (!p.scene) continue;
        Made m;
        std::string error;
        ASSERT_EQ(load_indexed_picture((p.name + ".png").c_str(), &m.picture, &error), 1) << error;
        const std::vector<double> table = repeats[p.ppi];
        const bool cross = p.cross;
        m.period_of = [table, cross](double z) {
            const double at = (cross ? 1 - z : z) * LEVELS;
            const int k = std::min(int(at), LEVELS - 1);
            return int(std::lround(table[k] + (table[k + 1] - table[k]) * (at - k)));
        };
        m.depth = depth_of(p.scene->scene, p.w, p.h);
        m.cross = p.cross;
        m.symmetric = true;
        const int far = open_far_period(p.ppi);
        if (p.cross) {  // the far plane is then what it drew nearest
            const float obs = 14.0f * p.ppi, deep = 12.0f * p.ppi;
            const int nearest = std::min(int(deep), std::max(int(0.55f * deep * obs / (0.45f * deep + obs)), 0));
            m.far_period = int(2.5f * p.ppi) * nearest / (nearest + int(obs));
        } else {
            m.far_period = far;
        }
        find_one_eye(m, 2.5 * p.ppi, 14.0 * p.ppi);
        const int i = int(p.scene - kScenes);
        expect_read("openstereogram", p.scene->scene_name, m,
                    i == THIN_BARS ? -1.0 : p.cross ? floors.cross[i] : floors.wall[i]);
    }
}

}  // namespace
