// Emblems: each a little scene modelled three times larger, shaded, then scaled down.
#include "kit/emblems.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "kit/depth_scene.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace {

// Builds a small relief picture for a named emblem and paints it over an existing image.
// draw_emblem looks the name up through model_named, lets the model fill a DepthScene three times
// the box's size, then shades and shrinks it. The models share only the scene they are given and
// stack parts by height: add_relief keeps the higher surface, while paste_relief replaces what is
// there, so a sunken part has to be pasted after its surroundings. The scene's solid flags,
// averaged while shrinking, become the emblem's transparency.
const int kSuper = 3;
const float kPi = 3.14159265f;

// Takes the scene's own size, so the mask matches the height field pixel for pixel. f is read in
// scene pixels, three to each finished pixel.
Mask m(const DepthScene& s, const Sdf& f) { return shape_mask(s.width, s.height, f); }

// Every model works in a unit box of w x h scene pixels.
using Model = std::function<void(DepthScene&, float w, float h)>;

// fw and fh are half the frame's width and height, limited by both sides of the box: in a 144 x
// 144 scene fw is min(115.2, 180) / 2 = 57.6 and fh about 41.5.
void gallery_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, fw = std::min(w * 0.8f, h * 1.25f) / 2, fh = fw * 0.72f;
    Sdf frame = sdf_minus(sdf_round_box(cx - fw, cy - fh, cx + fw, cy + fh, fw * 0.05f),
                          sdf_round_box(cx - fw * 0.8f, cy - fh * 0.74f, cx + fw * 0.8f, cy + fh * 0.74f, 1));
    // The plate reaches 0.82 of fw against 0.8 for the opening, so it runs on under the frame and
    // leaves no gap. Depths step up from here: plate 12, sphere 22, ridge up to 26, frame 44.
    add_relief(s, m(s, sdf_round_box(cx - fw * 0.82f, cy - fh * 0.76f, cx + fw * 0.82f, cy + fh * 0.76f, 1)), 10, 2, PROFILE_FLAT, 0, hex(0x8fd3ff));
    add_relief(s, m(s, sdf_polygon({{cx - fw * 0.8f, cy + fh * 0.74f}, {cx - fw * 0.3f, cy - fh * 0.25f}, {cx + fw * 0.05f, cy + fh * 0.3f},
                                    {cx + fw * 0.35f, cy - fh * 0.05f}, {cx + fw * 0.8f, cy + fh * 0.74f}})),
               12, 14, PROFILE_RIDGE, 0, hex(0x3fa34d));
    add_sphere(s, cx + fw * 0.45f, cy - fh * 0.4f, fw * 0.13f, 12, 10, hex(0xffd23a));
    add_relief(s, m(s, frame), 14, 30, PROFILE_ROUND, fw * 0.12f, hex(0xd9a441));
}

void film_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, r = h * 0.3f;
    for (int k = -1; k <= 1; k += 2) {
        float rx = cx + k * r * 1.05f, ry = cy - r * 0.35f;
        add_torus(s, rx, ry, r * 0.78f, r * 0.78f, r * 0.2f, 10, 26, hex(0xb8bcc8));
        add_sphere(s, rx, ry, r * 0.22f, 10, 24, hex(0x9aa0b0));
        for (int j = 0; j < 3; ++j) {
            float a = j * 2 * kPi / 3 + 0.3f;
            add_rod(s, Pt{rx, ry}, Pt{rx + std::cos(a) * r * 0.7f, ry + std::sin(a) * r * 0.7f}, r * 0.07f, 10, 20, hex(0x9aa0b0));
        }
    }
    float sy = cy + r * 0.95f;
    Sdf strip = sdf_round_box(cx - w * 0.42f, sy - r * 0.42f, cx + w * 0.42f, sy + r * 0.42f, 2);
    Mask strip_mask = m(s, strip);
    add_relief(s, strip_mask, 12, 16, PROFILE_ROUND, 4, hex(0x2b2b33));
    // Nine holes, spread evenly from 0.38 w left of the middle to 0.38 w right. They go in at 14
    // on a strip standing at 28, so add_relief would drop them; the coloured pictures are pasted
    // at 20, between the two.
    for (int k = 0; k < 9; ++k) {
        float x = cx - w * 0.38f + k * w * 0.76f / 8;
        paste_relief(s, m(s, sdf_round_box(x - 3, sy - r * 0.36f, x + 3, sy - r * 0.24f, 1)), 14, 0, PROFILE_FLAT, 0, hex(0xeeeeee));
        paste_relief(s, m(s, sdf_round_box(x - 3, sy + r * 0.24f, x + 3, sy + r * 0.36f, 1)), 14, 0, PROFILE_FLAT, 0, hex(0xeeeeee));
    }
    for (int k = 0; k < 4; ++k) {
        float x = cx - w * 0.3f + k * w * 0.2f;
        paste_relief(s, m(s, sdf_round_box(x - w * 0.08f, sy - r * 0.18f, x + w * 0.08f, sy + r * 0.18f, 2)), 20, 0, PROFILE_FLAT, 0,
                     hsv(200 + k * 40, 0.6f, 1));
    }
}

void dice_emblem(DepthScene& s, float w, float h) {
    float d = h * 0.36f;
    // d is half a die's side. The body rises to 44 and the pips are pasted at 36, so they sink in
    // by 8 and must follow the body. A count other than 5 gives the three-pip diagonal.
    auto die = [&](float cx, float cy, Rgb c, int pips) {
        add_relief(s, m(s, sdf_round_box(cx - d, cy - d, cx + d, cy + d, d * 0.25f)), 10, 34, PROFILE_ROUND, d * 0.3f, c);
        std::vector<Pt> at;
        float o = d * 0.5f;
        if (pips == 5) at = {{0, 0}, {-o, -o}, {o, o}, {-o, o}, {o, -o}};
        else at = {{-o, -o}, {0, 0}, {o, o}};
        for (Pt p : at) paste_relief(s, m(s, sdf_circle(cx + p.x, cy + p.y, d * 0.14f)), 36, 0, PROFILE_FLAT, 0, hex(0x202020));
    };
    die(w / 2 - d * 1.15f, h / 2 + d * 0.1f, hex(0xf04040), 5);
    die(w / 2 + d * 1.15f, h / 2 - d * 0.1f, hex(0xf7f7f7), 3);
}

void palette_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, rx = std::min(w * 0.42f, h * 0.62f), ry = rx * 0.72f;
    Sdf board = sdf_minus(sdf_ellipse(cx, cy, rx, ry), sdf_circle(cx + rx * 0.45f, cy + ry * 0.3f, rx * 0.13f));
    add_relief(s, m(s, board), 10, 16, PROFILE_ROUND, rx * 0.12f, hex(0xc9935a));
    Rgb blobs[5] = {hex(0xe8362e), hex(0xf7c52a), hex(0x2f9be0), hex(0x3cbf54), hex(0xa052d8)};
    for (int k = 0; k < 5; ++k) {
        // With y growing downwards, these angles run from 171 to about 365 degrees and carry the
        // blobs over the top of the board from left to right. Each blob starts at 24, just under
        // the board's top of 26, so no step shows beneath it.
        float a = kPi * (0.95f + k * 0.27f);
        add_ellipsoid(s, cx + std::cos(a) * rx * 0.62f, cy + std::sin(a) * ry * 0.6f, rx * 0.14f, rx * 0.12f, 24, 12, blobs[k]);
    }
    add_rod(s, Pt{cx - rx * 0.2f, cy + ry * 0.2f}, Pt{cx + rx * 0.95f, cy - ry * 1.05f}, rx * 0.06f, 30, 14, hex(0x8a4b20));
    add_ellipsoid(s, cx - rx * 0.22f, cy + ry * 0.24f, rx * 0.09f, rx * 0.09f, 34, 12, hex(0xe8362e));
}

void gear_emblem(DepthScene& s, float w, float h) {
    auto gear = [&](float cx, float cy, float r, int teeth, Rgb c) {
        std::vector<Pt> p;
        // Four points a tooth: two at r, then two at 0.8 r. Ten teeth give 40 points 9 degrees
        // apart, so tip, flank, valley and flank take 9 degrees each.
        for (int i = 0; i < teeth * 4; ++i) {
            float a = 2 * kPi * i / (teeth * 4), rr = (i % 4 < 2) ? r : r * 0.8f;
            p.push_back(Pt{cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        Sdf g = sdf_minus(sdf_polygon(p), sdf_circle(cx, cy, r * 0.28f));
        add_relief(s, m(s, g), 10, 30, PROFILE_BEVEL, r * 0.12f, c);
    };
    // Both gears fill depths 10 to 40 and would run together if they met. Their centres are about
    // 0.66 h apart and their radii add up to 0.62 h, which keeps a narrow gap.
    gear(w / 2 - h * 0.2f, h / 2 + h * 0.05f, h * 0.38f, 10, hex(0xb9c2cf));
    gear(w / 2 + h * 0.42f, h / 2 - h * 0.18f, h * 0.24f, 8, hex(0xe0b040));
}

void help_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, r = h * 0.44f;
    add_sphere(s, cx, cy, r, 8, 26, hex(0x3d7be0));
    TextStyle st;
    st.font = font_open(font_path("DejaVuSans-Bold.ttf"));
    st.size = r * 1.5f;
    Mask q(s.width, s.height);
    // The baseline lies half an ascent below the middle, which centres the glyph's height on cy.
    draw_text_centred(q, st, "?", cx, cy + text_ascent(st) / 2);
    add_relief(s, q, 30, 10, PROFILE_ROUND, r * 0.1f, hex(0xffffff));
}

// Shape Seeker: a magnifying glass finding the star hidden under it.
void seeker_emblem(DepthScene& s, float w, float h) {
    const float r = h * 0.3f, cx = w / 2 - r * 0.35f, cy = h / 2 - r * 0.3f;
    add_relief(s, m(s, sdf_polygon(star_points(cx, cy, r * 0.72f, r * 0.3f, 5))), 8, 14, PROFILE_RIDGE, 0, hex(0xffd060));
    // The handle starts about 1.13 r from the centre, inside the ring's outer edge at 1.16 r, so
    // the two join. The ring's top of 40 covers the handle's 36 there.
    add_rod(s, Pt{cx + r * 0.8f, cy + r * 0.8f}, Pt{cx + r * 1.75f, cy + r * 1.75f}, r * 0.17f, 20, 16, hex(0x7a4a24));
    add_torus(s, cx, cy, r, r, r * 0.16f, 22, 18, hex(0xd9b050));
}

// Depth Ladder: three plateaus climbing towards the viewer, numbered from the nearest.
void ladder_emblem(DepthScene& s, float w, float h) {
    // The second limit keeps the outer plateaus in the box: dx + r is at most w / 2 - 0.1 r. In a
    // 144 x 144 scene r is about 31.3 and dx about 37.6 instead of 1.9 r.
    const float r = std::min(h * 0.27f, w / 4.6f), dx = std::min(r * 1.9f, (w - 2.2f * r) / 2);
    TextStyle st;
    st.font = font_open(font_path("DejaVuSans-Bold.ttf"));
    st.size = r * 1.2f;
    const Rgb colours[3] = {hex(0x3cc49a), hex(0xf0b840), hex(0xf06a58)};
    for (int k = 0; k < 3; ++k) {
        // Steps go up and to the right as k grows, with tops at 16, 28 and 40. Each label starts
        // on its plateau's top, 6 + height, so changing a height moves the label too.
        const float cx = w / 2 + (k - 1) * dx, cy = h / 2 + (1 - k) * r * 0.8f, height = 10 + 12 * k;
        add_relief(s, m(s, sdf_ellipse(cx, cy, r, r * 0.86f)), 6, height, PROFILE_ROUND, r * 0.18f, colours[k]);
        add_text(s, st, std::to_string(3 - k), cx, cy + text_ascent(st) / 2, 6 + height, 6, PROFILE_ROUND, 1,
                 hex(0xffffff));
    }
}

void puzzle_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, a = h * 0.3f;
    Sdf piece = sdf_round_box(cx - a, cy - a, cx + a, cy + a, a * 0.1f);
    // The knobs' centres lie 1.25 a out with radius 0.35 a, so they bite 0.1 a into the body and
    // stay attached. The sockets' centres at 0.85 a lie inside the edge, which leaves their mouths
    // open.
    piece = sdf_union(piece, sdf_circle(cx + a * 1.25f, cy, a * 0.35f));
    piece = sdf_union(piece, sdf_circle(cx, cy - a * 1.25f, a * 0.35f));
    piece = sdf_minus(piece, sdf_circle(cx - a * 0.85f, cy, a * 0.35f));
    piece = sdf_minus(piece, sdf_circle(cx, cy + a * 0.85f, a * 0.35f));
    add_relief(s, m(s, piece), 10, 32, PROFILE_ROUND, a * 0.3f, hex(0xf28c28));
}

void numeral_emblem(DepthScene& s, float w, float h, const char* text, Rgb colour) {
    float cx = w / 2, cy = h / 2;
    add_relief(s, m(s, sdf_polygon(star_points(cx, cy + h * 0.04f, h * 0.5f, h * 0.3f, 7))), 8, 14, PROFILE_RIDGE, 0, hex(0xffcc33));
    (void)colour;
    TextStyle st;
    st.font = font_open(font_path("URW:URWGothic-Demi.otf"));
    st.size = h * 0.62f;
    Mask q(s.width, s.height);
    draw_text_centred(q, st, text, cx, cy + text_ascent(st) / 2 + h * 0.03f);
    add_relief(s, q, 22, 16, PROFILE_ROUND, h * 0.04f, hex(0xffffff));
}

void back_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, a = h * 0.45f;
    std::vector<Pt> p = {{cx - a * 1.2f, cy}, {cx - a * 0.2f, cy - a * 0.8f}, {cx - a * 0.2f, cy - a * 0.35f}, {cx + a * 1.2f, cy - a * 0.35f},
                         {cx + a * 1.2f, cy + a * 0.35f}, {cx - a * 0.2f, cy + a * 0.35f}, {cx - a * 0.2f, cy + a * 0.8f}};
    add_relief(s, m(s, sdf_polygon(p)), 10, 28, PROFILE_ROUND, a * 0.2f, hex(0x5ccf6a));
}

void door_emblem(DepthScene& s, float w, float h) {
    float cx = w / 2, cy = h / 2, a = h * 0.46f;
    add_relief(s, m(s, sdf_round_box(cx - a * 0.6f, cy - a, cx + a * 0.6f, cy + a, 2)), 8, 10, PROFILE_FLAT, 0, hex(0x40301c));
    // The leaf's right edge is shorter than its left, which makes it look swung open; the darker
    // plate behind shows from 0.2 a to 0.6 a.
    add_relief(s, m(s, sdf_polygon({{cx - a * 0.5f, cy - a * 0.92f}, {cx + a * 0.2f, cy - a * 0.75f}, {cx + a * 0.2f, cy + a * 0.9f},
                                    {cx - a * 0.5f, cy + a * 0.92f}})),
               12, 18, PROFILE_BEVEL, 4, hex(0xb0703a));
    add_sphere(s, cx + a * 0.05f, cy, a * 0.08f, 24, 8, hex(0xffd23a));
}

// Names must match exactly. An unknown one gives an empty Model, which draw_emblem tests before
// calling; a new emblem needs its own line here.
Model model_named(const std::string& name) {
    if (name == "gallery") return gallery_emblem;
    if (name == "film") return film_emblem;
    if (name == "dice") return dice_emblem;
    if (name == "palette") return palette_emblem;
    if (name == "gears") return gear_emblem;
    if (name == "help") return help_emblem;
    if (name == "seeker") return seeker_emblem;
    if (name == "ladder") return ladder_emblem;
    if (name == "puzzle") return puzzle_emblem;
    if (name == "level1") return [](DepthScene& s, float w, float h) { numeral_emblem(s, w, h, "1", hex(0x4cc94c)); };
    if (name == "level5") return [](DepthScene& s, float w, float h) { numeral_emblem(s, w, h, "5", hex(0xf0a020)); };
    if (name == "level9") return [](DepthScene& s, float w, float h) { numeral_emblem(s, w, h, "9", hex(0xe0403a)); };
    if (name == "back") return back_emblem;
    if (name == "door") return door_emblem;
    return nullptr;
}

}  // namespace

void draw_emblem(Image& image, const std::string& name, int x0, int y0, int x1, int y1) {
    Model model = model_named(name);
    if (!model) return;
    // Both corners belong to the box, hence the + 1: x from 10 to 57 is 48 pixels, or 144 in the
    // scene.
    int w = (x1 - x0 + 1), h = (y1 - y0 + 1), W = w * kSuper, H = h * kSuper;
    DepthScene s(W, H);
    model(s, (float)W, (float)H);
    Image lit = shade_scene(s, [](int, int) { return Rgb{}; }, 0.5f / kSuper);
    Image small = downsample(lit, kSuper);
    Mask alpha(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Counts the solid pixels in each 3 x 3 block: 6 of 9 give an alpha of 0.67.
            float a = 0;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i) a += s.solid[(size_t)(y * kSuper + j) * W + x * kSuper + i];
            alpha.at(x, y) = a / (kSuper * kSuper);
        }
    // Unpremultiply the scaled-down colours, which were averaged with black outside.
    for (size_t i = 0; i < alpha.a.size(); ++i)
        if (alpha.a[i] > 0.01f) small.px[i] = scale(small.px[i], 1.f / alpha.a[i]);
    Mask shadow = blur(shifted(alpha, 3, 4), 5);
    paint(image, shadow, hex(0x000000), 0.45f, x0, y0);
    // Painted after the shadow so that it covers it. The callback gets coordinates of the target
    // image, so the box's corner comes off before small is read.
    paint(image, alpha, [&](int x, int y) { return small.at(x - x0, y - y0); }, 1.f, x0, y0);
}
