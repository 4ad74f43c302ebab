// The symmetric method: its links with hidden surfaces left free, and what reveal reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/stereogram_render.h"
#include "tools/stereo/reveal_threads.h"
#include "tools/stereo/sub_pixel.h"
#include "tools/stereo/symmetric_render.h"

namespace {

// A plateau at the nearest depth over columns 250..349, in front of the far plane.
std::vector<float> plateau_row(int count) {
    std::vector<float> z(count, 0.0f);
    for (int i = 250; i < 350; ++i) z[i] = 1.0f;
    return z;
}

// At 96 dpi, 63.5 mm and a third: 240 pixels between the eyes, far points 120 apart, near 96.
// A ray from a far point rises 4 / (E / 3) = 1/20 a pixel towards its eye, so the plateau hides
// the far points up to 20 columns beside it from the eye on its side.
TEST(SymmetricLinks, PlateauHidesWhatOnlyOneEyeCouldSee) {
    SymmetricOptions options;
    options.oversample = 1;
    const SymmetricGeometry g = symmetric_geometry(options);
    EXPECT_EQ(symmetric_separation(g, 0.0), 120);
    EXPECT_EQ(symmetric_separation(g, 1.0), 96);
    const int count = 600;
    const std::vector<float> z = plateau_row(count);
    std::vector<int> left(count), separation(count);
    symmetric_row_links(z.data(), count, g, left.data(), separation.data());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const int s = z[i] > 0.5f ? 96 : 120;
        ASSERT_EQ(separation[i], s);
        const bool outside = i - s / 2 < 0 || i - s / 2 + s >= count;
        const bool hidden = (i >= 232 && i < 250) || (i >= 350 && i < 368);  // the near edges of the zones
        const bool seen = (i < 229 || i >= 371 || (i >= 250 && i < 350));
        if (outside) {
            EXPECT_EQ(left[i], -1);
        } else if (hidden) {
            EXPECT_EQ(left[i], -1) << "a far point beside the plateau is hidden from one eye";
        } else if (seen) {
            // Both eyes see it: its pixels lie half a separation to each side.
            EXPECT_EQ(left[i], i - s / 2);
        }
    }
    // Points on the plateau link pixels whose far-plane partners are hidden: the pixel just left
    // of the plateau's left image is linked only through points the right eye does not see.
    EXPECT_EQ(left[300], 300 - 48);
    // A flat far plane hides nothing.
    const std::vector<float> flat(count, 0.0f);
    symmetric_row_links(flat.data(), count, g, left.data(), separation.data());
    for (int i = 60; i + 60 < count; ++i) ASSERT_EQ(left[i], i - 60) << i;
}

// Hidden surfaces on other shapes, both ways of viewing and finer points, against the rule
// itself worked out plainly: a point is hidden when some point of the row stands above one of
// its rays, each rising 2 (2 - mu z) / (mu E) a point from the point's own depth z (the pair's
// depth, 1 - z, when crossed). Points within a hair of a ray are left out.
TEST(SymmetricLinks, HiddenSurfacesFollowTheRays) {
    struct Scene {
        const char* name;
        int oversample;
        bool cross;
        double (*depth)(double x);  // x in pixels, 0 .. 600
    };
    const Scene scenes[] = {
        {"shelf at half depth", 2, false, [](double x) { return x >= 300 ? 0.5 : 0.0; }},
        {"steep and gentle ramps", 1, false,
         [](double x) { return x < 200 ? 0.0 : x < 210 ? (x - 200) / 10 : x < 300 ? 1.0 - (x - 210) / 100 : 0.1; }},
        {"spikes on rough ground, crossed", 3, true,
         [](double x) { return std::fmod(x, 97.0) < 1.5 ? 0.9 : 0.2 + 0.15 * std::sin(x / 7.0) * std::sin(x / 3.1); }},
        {"dome, crossed", 4, true,
         [](double x) { return std::fabs(x - 300) < 150 ? std::sqrt(1 - (x - 300) * (x - 300) / 22500) : 0.0; }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        SymmetricOptions options;
        options.oversample = scene.oversample;
        options.cross = scene.cross;
        const SymmetricGeometry g = symmetric_geometry(options);
        const int count = 600 * scene.oversample;
        std::vector<float> z(count), pairs(count);
        for (int i = 0; i < count; ++i) {
            z[i] = float(scene.depth(double(i) / scene.oversample));
            pairs[i] = scene.cross ? 1.0f - z[i] : z[i];
        }
        std::vector<int> left(count), separation(count);
        symmetric_row_links(z.data(), count, g, left.data(), separation.data());
        int hidden = 0, seen = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const int s = separation[i];
            ASSERT_EQ(s, symmetric_separation(g, pairs[i]));
            if (i - s / 2 < 0 || i - s / 2 + s >= count) {
                ASSERT_EQ(left[i], -1);
                continue;
            }
            const double rise = 2 * (2 - g.mu * pairs[i]) / (g.mu * g.eye);
            double above = -1;  // how far the row rises above the rays at most
            for (int j = 0; j < count; ++j)
                if (j != i) above = std::max(above, z[j] - z[i] - rise * std::abs(j - i));
            if (above > 1e-4) {
                ASSERT_EQ(left[i], -1) << "a point of the row stands " << above << " above a ray";
                ++hidden;
            } else if (above < -1e-4) {
                ASSERT_EQ(left[i], i - s / 2);
                ++seen;
            }
        }
        EXPECT_GE(hidden, 15);
        EXPECT_GT(seen, 250 * scene.oversample);
    }
}

// What the links ask, the picture holds: linked pixels share their colour, at any oversampling
// (where pixels take the sample at their centre, for the links whose pixels are both centres).
TEST(SymmetricLinks, RenderedPixelsKeepEveryLink) {
    const int width = 600;
    DepthPicture depth;
    depth.width = width, depth.height = 2;
    depth.depth.assign(size_t(width) * 2, 0);
    for (int x = 250; x < 350; ++x) depth.depth[x] = depth.depth[width + x] = 65535;
    for (int dots : {2, 256}) {
        SymmetricOptions options;
        options.oversample = 1;
        options.dots = dots;
        IndexedPicture picture;
        render_symmetric(depth, nullptr, options, &picture, 1);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.colours, dots);
        const std::vector<float> z = plateau_row(width);
        std::vector<int> left(width), separation(width);
        symmetric_row_links(z.data(), width, symmetric_geometry(options), left.data(), separation.data());
        for (int i = 0; i < width; ++i)
            if (left[i] >= 0) {
                ASSERT_EQ(picture.pixels[left[i]], picture.pixels[left[i] + separation[i]]) << i;
            }
        // Far from the plateau the row repeats every 120 pixels.
        for (int x = 120; x < 200; ++x) ASSERT_EQ(picture.pixels[x], picture.pixels[x - 120]) << x;
    }
}

// A dome of 16-bit depth, centred at (340, 223) with radius 210.
double dome_depth(double x, double y) {
    const double r2 = (x - 340.0) * (x - 340.0) + (y - 223.0) * (y - 223.0);
    return r2 >= 210.0 * 210.0 ? 0.0 : std::sqrt(1.0 - r2 / (210.0 * 210.0));
}

TEST(SymmetricReveal, SmoothDomeComesBackSmooth) {
    const int w = 640, h = 446;
    DepthPicture depth;
    depth.width = w, depth.height = h, depth.bits = 16;
    depth.depth.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) depth.depth[size_t(y) * w + x] = uint16_t(std::lround(65535.0 * dome_depth(x, y)));
    SymmetricOptions options;  // oversample 4
    options.dots = 256;
    IndexedPicture picture;
    render_symmetric(depth, nullptr, options, &picture);
    std::vector<uint32_t> fine;
    ASSERT_EQ(reveal_fine_threaded(picture, RevealOptions{}, 0, &fine), 1);

    // Each point both eyes see against what its right pixel reads (reveal looks left).
    const SymmetricGeometry g = symmetric_geometry(options);
    const int count = w * g.oversample;
    std::vector<float> z(count);
    std::vector<int> left(count), separation(count);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    long n = 0;
    std::set<uint32_t> distinct;
    for (int y = 40; y < h - 40; ++y) {
        for (int i = 0; i < count; ++i) {
            const double u = (i + 0.5) / g.oversample - 0.5;
            const int x0 = int(std::floor(u));
            const double t = u - x0;
            auto at = [&](int x) { return depth.depth[size_t(y) * w + std::max(0, std::min(w - 1, x))] / 65535.0; };
            z[i] = float((1 - t) * at(x0) + t * at(x0 + 1));
        }
        symmetric_row_links(z.data(), count, g, left.data(), separation.data());
        for (int i = 0; i < count; i += g.oversample) {
            const double m = double(i) / g.oversample;
            const double r2 = (m - 340.0) * (m - 340.0) + (y - 223.0) * (y - 223.0);
            if (left[i] < 0 || r2 > 190.0 * 190.0) continue;  // hidden, or at the dome's rim
            const int x = (left[i] + separation[i]) / g.oversample;
            const double truth = separation[i] / double(g.oversample);
            const double found = fine[size_t(y) * w + x] / double(SUB_PIXEL_STEPS);
            ASSERT_GT(found, 0.0) << x << "," << y;
            sx += truth, sy += found, sxx += truth * truth, syy += found * found, sxy += truth * found, ++n;
            distinct.insert(fine[size_t(y) * w + x]);
        }
    }
    ASSERT_GT(n, 80000);
    const double cov = sxy / n - sx / n * sy / n;
    const double r = cov / std::sqrt((sxx / n - sx / n * sx / n) * (syy / n - sy / n * sy / n));
    EXPECT_GE(r, 0.99);
    EXPECT_LT(std::sqrt((syy - 2 * sxy + sxx) / n), 0.3);  // within a third of a pixel, mostly
    EXPECT_LT(std::fabs(sy / n - sx / n), 0.25);  // no offset either
    // The classic engine draws the same dome in 16 levels.
    EXPECT_GE(distinct.size(), 16u * 8u);
}

}  // namespace
