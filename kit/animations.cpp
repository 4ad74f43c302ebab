// The animations: each a moving depth scene sampled into 8 to 48 frames, every frame rendered
// by the title's engine over one 16-colour tile, written in the compressed form with its play
// sequence, and the animation index.
#include "kit/animations.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "animation/animation_writer.h"
#include "engine/stereogram_render.h"
#include "kit/disc.h"
#include "kit/noise.h"
#include "kit/preview.h"
#include "kit/quantize.h"
#include "kit/tiles.h"
#include "platform/dos.h"

namespace {

const float kPi = 3.14159265f;

// Heights are in the engine's levels: 0 the background plane, each level one pixel of the
// pattern's 120-pixel period taken away. 16 is as near as the title's own stereograms come.
using Heights = std::vector<float>;  // FRAME_WIDTH x FRAME_HEIGHT

struct AnimationDesign {
    std::string title, stem, pattern;
    int images;
    std::function<void(Heights& h, int image)> scene;
    std::vector<int> frames, holds;  // the play sequence; empty frames: each image once in order
};

inline void raise(Heights& h, int x, int y, float v) {
    if (x < 0 || y < 0 || x >= FRAME_WIDTH || y >= FRAME_HEIGHT) return;
    float& p = h[size_t(y) * FRAME_WIDTH + x];
    if (v > p) p = v;
}

// Every pixel of the box, with the height the function gives (negative: nothing there).
template <typename F>
void shape(Heights& h, float x0, float y0, float x1, float y1, F height) {
    const int ax = std::max(0, int(std::floor(x0))), ay = std::max(0, int(std::floor(y0)));
    const int bx = std::min(FRAME_WIDTH - 1, int(std::ceil(x1))), by = std::min(FRAME_HEIGHT - 1, int(std::ceil(y1)));
    for (int y = ay; y <= by; ++y)
        for (int x = ax; x <= bx; ++x) {
            const float v = height(x + 0.5f, y + 0.5f);
            if (v >= 0) raise(h, x, y, v);
        }
}

void dome(Heights& h, float cx, float cy, float rx, float ry, float base, float rise) {
    shape(h, cx - rx, cy - ry, cx + rx, cy + ry, [&](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
        return d < 1 ? base + rise * std::sqrt(1 - d) : -1.f;
    });
}

// A bar from a to b, half as wide as given, rounded across its width.
void bar(Heights& h, float ax, float ay, float bx, float by, float half_width, float base, float rise) {
    const float lx = bx - ax, ly = by - ay, len2 = lx * lx + ly * ly;
    shape(h, std::min(ax, bx) - half_width, std::min(ay, by) - half_width, std::max(ax, bx) + half_width,
          std::max(ay, by) + half_width, [&](float x, float y) {
              float t = ((x - ax) * lx + (y - ay) * ly) / len2;
              t = std::clamp(t, 0.f, 1.f);
              const float dx = x - ax - t * lx, dy = y - ay - t * ly, d = std::sqrt(dx * dx + dy * dy) / half_width;
              return d < 1 ? base + rise * std::sqrt(1 - d * d) : -1.f;
          });
}

// --- The scenes ----------------------------------------------------------------------------

// Four sails turn a quarter round in 24 images, so the loop has no seam.
void windmill(Heights& h, int image) {
    const float cx = 372, cy = 120;
    // The tower: a tapering body on a low mound.
    shape(h, 300, 120, 444, 322, [&](float x, float y) {
        const float t = (y - 120) / 202.f, half = 30 + 40 * t;
        const float d = std::fabs(x - cx) / half;
        return d < 1 ? 4.f + 2.f * std::sqrt(1 - d * d) : -1.f;
    });
    shape(h, 140, 292, 600, 322, [&](float x, float y) {
        const float d = std::fabs(x - 370) / 230.f;
        return d < 1 ? 1.f + 2.f * (1 - d * d) * std::min(1.f, (y - 292) / 14.f) : -1.f;
    });
    // The cap and the door.
    dome(h, cx, 118, 38, 22, 6, 2.5f);
    const float angle = (image / 24.f) * (kPi / 2) + 0.3f;
    for (int s = 0; s < 4; ++s) {
        const float a = angle + s * kPi / 2, ux = std::cos(a), uy = std::sin(a);
        const float px = -uy, py = ux;  // across the sail
        // The sail: a frame of laths, wider away from the hub.
        shape(h, cx - 130, cy - 130, cx + 130, cy + 130, [&](float x, float y) {
            const float along = (x - cx) * ux + (y - cy) * uy, across = (x - cx) * px + (y - cy) * py;
            if (along < 14 || along > 122) return -1.f;
            if (across < -3 || across > 28) return -1.f;
            const bool lath = across < 3 || across > 22 || std::fmod(along, 18.f) < 4;
            return lath ? 12.f : 10.f;
        });
    }
    dome(h, cx, cy, 13, 13, 11, 3);
}

// The car stays while the road runs under it: six spokes turn one sixth round as the road
// moves one dash period of 36 pixels, with the wheel's radius of 36 * 6 / 2 pi.
void racing_car(Heights& h, int image) {
    const float t = image / 12.f, r = 36.f * 6 / (2 * kPi);
    const float bob = 1.5f * std::sin(2 * kPi * t * 2);
    // The road and its dashes, running to the left.
    shape(h, 0, 262, 639, 321, [&](float x, float) { return x < 0 ? -1.f : 2.f; });
    const float shift = 36.f * t;
    shape(h, 0, 288, 639, 296, [&](float x, float) {
        const float u = std::fmod(x + shift + 3600.f, 36.f);
        return u < 18 ? 3.f : -1.f;
    });
    const float by = 196 + bob;
    // The body: a long low shape with a rounded cabin.
    shape(h, 170, by - 70, 570, by + 44, [&](float x, float y) {
        const float dx = (x - 370) / 200.f;
        if (std::fabs(dx) >= 1) return -1.f;
        const float top = by - 18 - 16 * (1 - dx * dx) * (dx < 0.6f ? 1 : 0.4f);
        const float bottom = by + 36;
        if (y < top || y > bottom) return -1.f;
        const float edge = std::min({(y - top) / 10.f, (bottom - y) / 10.f, (1 - std::fabs(dx)) * 20});
        return 7.f + 2.5f * std::min(1.f, edge);
    });
    dome(h, 350, by - 34, 78, 36, 8, 3);  // the cabin
    dome(h, 344, by - 38, 54, 22, 10.5f, 0.5f);  // the windows a step above the roof line
    for (float wx : {268.f, 474.f}) {
        const float wy = 262 - r + bob * 0.3f;
        const float turn = -t * (2 * kPi / 6);
        shape(h, wx - r, wy - r, wx + r, wy + r, [&](float x, float y) {
            const float dx = x - wx, dy = y - wy, d = std::sqrt(dx * dx + dy * dy);
            if (d > r) return -1.f;
            if (d > r - 8) return 12.f;  // the tyre
            if (d < 7) return 13.f;      // the hub
            float a = std::atan2(dy, dx) - turn;
            a = std::fmod(a + 20 * kPi, 2 * kPi / 6);
            const float off = std::fabs(a - kPi / 6) * d;  // distance from the spoke's middle line
            return off > 11 ? 12.f : 9.f;
        });
    }
}

// The plane comes out of the background at the right, passes nearest in the middle and sinks
// back at the left; an empty sky then holds before it comes again.
void plane(Heights& h, int image) {
    // Clouds stand still behind it.
    dome(h, 210, 70, 70, 22, 1, 2);
    dome(h, 250, 60, 50, 24, 1, 2.5f);
    dome(h, 500, 250, 80, 22, 1, 2);
    dome(h, 460, 240, 44, 22, 1, 2.5f);
    if (image >= 32) return;
    const float u = (image + 0.5f) / 32.f;
    const float x = 560 - 380 * u, y = 170 - 40 * std::sin(kPi * u), lift = 3 + 11 * std::sin(kPi * u);
    const float k = 0.75f + 0.35f * std::sin(kPi * u);  // nearer looks larger
    // Seen from above, nose to the left: a tapering body, swept wings, a tail plane.
    shape(h, x - 120 * k, y - 20 * k, x + 120 * k, y + 20 * k, [&](float px, float py) {
        const float along = (px - x) / (120 * k);  // -1 nose .. 1 tail
        if (along < -1 || along > 1) return -1.f;
        const float half = 17 * k * (along < -0.7f ? std::sqrt(std::max(0.f, (1 + along) / 0.3f)) : 1 - 0.55f * std::max(0.f, along - 0.2f) / 0.8f);
        const float across = std::fabs(py - y) / half;
        return across < 1 ? lift + 3 * std::sqrt(1 - across * across) : -1.f;
    });
    auto wing = [&](float root_front, float root_back, float tip_front, float tip_back, float span, float rise) {
        shape(h, x - 130 * k, y - span * k, x + 130 * k, y + span * k, [&](float px, float py) {
            const float s = std::fabs(py - y) / (span * k);
            if (s > 1) return -1.f;
            const float front = x + k * (root_front + (tip_front - root_front) * s);
            const float back = x + k * (root_back + (tip_back - root_back) * s);
            return px >= front && px <= back ? lift + rise * (1 - 0.5f * s) : -1.f;
        });
    };
    wing(-30, 25, 20, 45, 100, 1.5f);  // the wings, swept back
    wing(80, 112, 102, 118, 42, 1.f);  // the tail plane
    // The propeller: a blur of a disc before the nose.
    dome(h, x - 124 * k, y, 4 * k, 30 * k, lift + 1, 1);
}

// One bounce in 16 images: a parabola, squashed where it meets the floor; every image once, so
// the top and the floor are never shown twice running.
void bouncing_ball(Heights& h, int image) {
    shape(h, 0, 290, 639, 321, [&](float, float) { return 2.f; });
    const float t = image / 16.f, height = 4 * t * (1 - t);  // 0 at the floor, 1 at the top (image 8)
    const float r = 52, squash = height < 0.15f ? 1 - (0.15f - height) * 1.2f : 1.f;
    const float ry = r * squash, rx = r / std::sqrt(squash);
    const float cy = 290 - ry - 190 * height;
    dome(h, 370, cy, rx, ry, 4 + 2 * height, 9);
}

// Continents on a sphere that turns once in 36 images. The land is mapped once in longitude
// and latitude, from noise that wraps round in longitude.
const std::vector<uint8_t>& land_map() {
    static const std::vector<uint8_t> map = [] {
        std::vector<uint8_t> m(360 * 180);
        for (int j = 0; j < 180; ++j)
            for (int i = 0; i < 360; ++i) {
                const float n = periodic_fbm(i / 360.f * 6, j / 180.f * 3 + 5, 6, 64, 4, 7);
                m[size_t(j) * 360 + i] = n > 0.05f;
            }
        return m;
    }();
    return map;
}

void globe(Heights& h, int image) {
    const float cx = 370, cy = 160, r = 135;
    const float turn = image / 36.f;
    const std::vector<uint8_t>& land = land_map();
    shape(h, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
        const float dx = (x - cx) / r, dy = (y - cy) / r, d = dx * dx + dy * dy;
        if (d >= 1) return -1.f;
        const float z = std::sqrt(1 - d);
        float lon = std::atan2(dx, z) / (2 * kPi) + turn;
        lon -= std::floor(lon);
        const int i = std::min(359, int(lon * 360)), j = std::clamp(int((std::asin(dy) / kPi + 0.5f) * 180), 0, 179);
        return 1 + 11 * z + (land[size_t(j) * 360 + i] ? 2.5f * z : 0.f);  // rising from the plane at the rim
    });
    // The stand's ring, fixed.
    shape(h, cx - r - 14, cy - r - 14, cx + r + 14, cy + r + 14, [&](float x, float y) {
        const float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
        // A round tube rising gently from the plane: a sheer step would echo one period on.
        const float across = std::fabs(d - (r + 8)) / 4.5f;
        return (across < 1 && dx < 40) ? 1 + 3 * std::sqrt(1 - across * across) : -1.f;
    });
    bar(h, cx, cy + r + 8, cx, 300, 8, 3, 2);
    bar(h, cx - 70, 306, cx + 70, 306, 9, 2, 2);
}

// Rings spread from the middle of a pool; one wavelength passes in 16 images.
void rippling_water(Heights& h, int image) {
    const float t = image / 16.f;
    shape(h, 0, 0, 639, 321, [&](float x, float y) {
        const float dx = x - 370, dy = (y - 161) * 1.45f, d = std::sqrt(dx * dx + dy * dy);
        const float wave = std::sin(2 * kPi * (d / 70.f - t));
        // The pool's water stands level with the plane at its rim, left of which nothing moves.
        const float rim = std::clamp((236 - d) / 40.f, 0.f, 1.f), edge = rim * rim * (3 - 2 * rim);
        return edge * (5 + 4.5f * wave / (1 + d / 220.f));
    });
    // A leaf rides the waves near the middle.
    const float d = 120, wave = std::sin(2 * kPi * (d / 70.f - t));
    dome(h, 370 + d, 161, 30, 12, 8 + 3 * wave, 2);
}

// A heart that beats twice and rests: eight images, the rest (image 0) held.
void beating_heart(Heights& h, int image) {
    static const float kScale[8] = {1.0f, 1.06f, 1.14f, 1.18f, 1.1f, 1.04f, 1.12f, 1.06f};
    const float s = kScale[image];
    const float cx = 370, cy = 160;
    shape(h, cx - 160 * s, cy - 140 * s, cx + 160 * s, cy + 150 * s, [&](float x, float y) {
        // The classic heart curve, (x^2 + y^2 - 1)^3 < x^2 y^3, scaled; y points up.
        const float u = (x - cx) / (120 * s), v = -(y - cy) / (120 * s) + 0.15f;
        const float q = u * u + v * v - 1, f = q * q * q - u * u * v * v * v;
        if (f >= 0) return -1.f;
        const float inside = std::min(1.f, -f * 6);
        return 4 + 6 * (s - 0.9f) * 4 * 0.25f + 9 * std::sqrt(inside);
    });
}

std::vector<AnimationDesign> designs() {
    std::vector<AnimationDesign> all;
    all.push_back({"Windmill", "strmil", "meadow", 24, windmill, {}, {}});
    all.push_back({"Racing car", "sbicar", "road", 12, racing_car, {}, {}});
    {
        AnimationDesign d{"Plane flying past", "plane", "sky", 33, plane, {}, {}};
        for (int i = 0; i < 33; ++i) d.frames.push_back(i), d.holds.push_back(i == 32 ? 12 : 0);
        all.push_back(d);
    }
    {
        AnimationDesign d{"Bouncing ball", "ball", "jungle", 16, bouncing_ball, {}, {}};
        for (int i = 0; i < 16; ++i) d.frames.push_back(i), d.holds.push_back(i == 8 ? 1 : 0);
        all.push_back(d);
    }
    all.push_back({"Turning globe", "globe", "dream", 36, globe, {}, {}});
    all.push_back({"Rippling water", "water", "cocktail", 16, rippling_water, {}, {}});
    {
        AnimationDesign d{"Beating heart", "heart", "garden", 8, beating_heart, {}, {}};
        for (int i = 0; i < 8; ++i) d.frames.push_back(i), d.holds.push_back(i == 0 ? 8 : 0);
        all.push_back(d);
    }
    return all;
}

// --- Rendering -----------------------------------------------------------------------------

struct Made {
    Indexed tile;
    AnimationHeader header;
    std::vector<std::vector<uint8_t>> images;  // frame images
    std::vector<std::vector<uint8_t>> pixels;  // the same as pixels, for previews
    int written = 0;
};

void prepare(const AnimationDesign& d, Made* out) {
    out->tile = quantize(render_pattern(gallery_pattern(d.pattern)), 16, interface_greys(), 0.6f);
    AnimationHeader& h = out->header;
    const std::vector<int>& frames = d.frames;
    h.steps = int32_t(frames.empty() ? d.images : int(frames.size()));
    for (int s = 0; s < h.steps; ++s) {
        h.frame_of_step[s] = uint8_t(frames.empty() ? s : frames[size_t(s)]);
        h.hold_of_step[s] = uint8_t(frames.empty() ? 0 : d.holds[size_t(s)]);
    }
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) h.palette[i][c] = uint8_t(out->tile.palette.rgb[i][c]);
    out->images.assign(size_t(d.images), std::vector<uint8_t>(FRAME_IMAGE_BYTES));
    if (previews_wanted()) out->pixels.assign(size_t(d.images), {});
}

// One image: the scene's heights at that moment, rounded to levels, each row rendered by the
// engine from the tile's row.
void render_image(const AnimationDesign& d, Made* m, int image) {
    Heights heights(size_t(FRAME_WIDTH) * FRAME_HEIGHT, 0.f);
    std::vector<uint8_t> pixels(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    uint8_t levels[FRAME_WIDTH];
    d.scene(heights, image);
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x)
            levels[x] = uint8_t(std::clamp(std::lround(heights[size_t(y) * FRAME_WIDTH + x]), 0L, 16L));
        render_levels_row(levels, &m->tile.px[size_t(y % TILE_HEIGHT) * TILE_WIDTH], &pixels[size_t(y) * FRAME_WIDTH]);
    }
    frame_image_from_pixels(pixels.data(), m->images[size_t(image)].data());
    if (!m->pixels.empty()) m->pixels[size_t(image)] = std::move(pixels);
}

// The file is the animation's alone, so each is written on a thread of its own.
void write_made(const AnimationDesign& d, Made* m) {
    std::vector<const uint8_t*> images;
    for (const auto& f : m->images) images.push_back(f.data());
    const std::string path = "anims\\" + d.stem + ".~ni";
    DosFile* f = dos_open_host(disc_host_path(path).c_str(), "wb");
    m->written = f && write_animation(f, m->header, images.data(), int(images.size()));
    if (!f || dos_close(f) != 0) m->written = 0;
}

int preview_made(const AnimationDesign& d, const Made& m) {
    if (!m.written) std::fprintf(stderr, "vtp_kit: cannot write anims\\%s.~ni\n", d.stem.c_str());
    for (size_t i = 0; i < m.pixels.size(); i += m.pixels.size() > 12 ? 4 : 2)
        preview_indexed("anim_" + d.stem + "_" + std::to_string(i) + ".png", m.pixels[i].data(), FRAME_WIDTH,
                        FRAME_HEIGHT, m.tile.palette);
    return m.written;
}

template <typename F>
void on_threads(size_t count, F work) {
    std::vector<std::thread> workers;
    for (size_t i = 0; i < count; ++i) workers.emplace_back(work, i);
    for (std::thread& w : workers) w.join();
}

}  // namespace

int make_animations() {
    const std::vector<AnimationDesign> all = designs();
    std::string index;
    for (const AnimationDesign& d : all) index += "\"" + d.title + "\" \"" + d.stem + "\"\n";
    index += "\"<<END>>\"\n";
    // The index first: it makes the folder the animations go into.
    int ok = disc_write_text("anims\\animindx.txt", index);
    std::vector<Made> made(all.size());
    on_threads(all.size(), [&](size_t i) { prepare(all[i], &made[i]); });
    // The images of every animation shared out among the processors.
    std::vector<std::pair<size_t, int>> jobs;
    for (size_t i = 0; i < all.size(); ++i)
        for (int image = 0; image < all[i].images; ++image) jobs.emplace_back(i, image);
    std::atomic<size_t> next{0};
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    on_threads(threads, [&](size_t) {
        for (size_t j; (j = next++) < jobs.size();) render_image(all[jobs[j].first], &made[jobs[j].first], jobs[j].second);
    });
    on_threads(all.size(), [&](size_t i) { write_made(all[i], &made[i]); });
    for (size_t i = 0; i < all.size(); ++i) ok &= preview_made(all[i], made[i]);
    return ok;
}
