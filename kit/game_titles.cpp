// The outside games' title pictures in the title folder: game1.gif and game2.gif, and their
// 16-colour forms game1v.gif and game2v.gif. The games draw their buttons on the panel left
// free at (150, 392)-(490, 452).
#include "kit/game_titles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "installer/dither_to_palette.h"
#include "kit/depth_scene.h"
#include "kit/disc.h"
#include "kit/noise.h"
#include "kit/object_shapes.h"
#include "kit/preview.h"
#include "kit/quantize.h"
#include "kit/text.h"

namespace {

// Draws two 640 by 480 title pictures and writes each one out in two palettes, with a preview of
// both. A picture is built in layers on one Image: backdrop, two lines of lettering, a framed
// scene and three lines of instructions, so the order of the calls decides what covers what. The
// scene is modelled in its own ART_W by ART_H coordinates and is moved to (ART_X, ART_Y) only once
// it has been shaded. Both finished pictures go through write_title, whose results are combined
// into the one that make_game_titles returns.
enum { ART_X = 60, ART_Y = 146, ART_W = 520, ART_H = 156 };

TextStyle style(const char* font, float size) {
    TextStyle s;
    s.font = font_open(font_path(font));
    s.size = size;
    return s;
}

// Lettering with a dark outline and a soft shadow, filled with a vertical gradient.
void lettering(Image& img, const TextStyle& st, const std::string& text, float baseline, Rgb top, Rgb bottom,
               float outline) {
    // The mask has the picture's size, so text coordinates are picture coordinates; the fixed
    // centre of 320 fits only a picture 640 wide.
    Mask m(img.width, img.height);
    draw_text_centred(m, st, text, 320, baseline);
    // Shadow, outline and fill go on in this order because each covers part of the one before. The
    // shadow is cast by the grown mask, not the bare letters, or the outline would hide more of
    // it.
    paint(img, blur(shifted(grown(m, outline), 3, 3), 4), hex(0x000000), 0.6f);
    paint(img, grown(m, outline), hex(0x101018));
    // The gradient runs from one ascent above the baseline down to the baseline, so the two
    // colours span the height of the letters whatever the font size.
    const float ascent = text_ascent(st);
    paint(img, m, linear_gradient(0, baseline - ascent, top, 0, baseline, bottom));
}

// The two callers pass different seeds, so the mottling of their backdrops differs.
Image backdrop(Rgb top, Rgb bottom, int seed) {
    Image img(640, 480);
    fill(img, vertical_stops({{0, top}, {480, bottom}}));
    // Each pixel of the gradient is multiplied by a brightness taken from the noise: a noise of
    // 0.5 gives 0.9 + 0.06 = 0.96 of the colour. Dividing by 14 puts whole noise coordinates 14
    // pixels apart, so the mottling is coarse and not a grain of single pixels.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            img.at(x, y) = scale(img.at(x, y), 0.9f + 0.12f * periodic_fbm(x / 14.f, y / 14.f, 46, 34, 3, seed));
    return img;
}

// A dark rounded frame for the illustration, and the lit scene set into it.
void set_scene(Image& img, const DepthScene& s) {
    // The frame reaches 6 pixels beyond the illustration on every side: x from 54 to 585 and y
    // from 140 to 307. The scene later covers the inside, so just that border stays visible.
    Mask frame(640, 480);
    for (int y = ART_Y - 6; y < ART_Y + ART_H + 6; ++y)
        for (int x = ART_X - 6; x < ART_X + ART_W + 6; ++x) frame.at(x, y) = 1;
    paint(img, blur(shifted(frame, 4, 5), 6), hex(0x000000), 0.55f);
    paint(img, frame, hex(0x0c0c14));
    // The background gradient is given in the scene's own rows, 0 to ART_H, because shading
    // happens before the scene is moved into the picture.
    const Image lit = shade_scene(s, vertical_stops({{0, hex(0x2a3050)}, {float(ART_H), hex(0x121626)}}), 1.0f);
    // Pixels are copied outright, without blending, so the scene has to be at least ART_W by
    // ART_H; both callers build it at exactly that size.
    for (int y = 0; y < ART_H; ++y)
        for (int x = 0; x < ART_W; ++x) img.at(ART_X + x, ART_Y + y) = lit.at(x, y);
}

// Baselines start at 336 and step by 21, so three lines stand at 336, 357 and 378, above the
// button panel that begins at 392. A fourth would land at 399, inside the panel.
void how_to(Image& img, const std::vector<std::string>& lines) {
    TextStyle st = style("DejaVuSans.ttf", 15);
    float y = 336;
    for (const std::string& line : lines) {
        // Each line needs a fresh mask. With one mask kept for all of them, the shadow of the
        // earlier lines would be painted again over their finished text.
        Mask m(640, 480);
        draw_text_centred(m, st, line, 320, y);
        paint(img, shifted(m, 1, 1), hex(0x000000), 0.8f);
        paint(img, m, hex(0xe8eef8));
        y += 21;
    }
}

// The same conversions as the menus: 252 colours and the interface greys, and the installer's
// dithering to 16 colours four of which are those greys.
int write_title(const std::string& stem, const Image& img) {
    // The indexed picture is the source of both forms: it is written as it is, and its pixels and
    // palette are the input of the dithering to 16 colours.
    Indexed a = quantize(img, 256, interface_greys(), 0.45f);
    int ok = disc_write_gif(stem + ".gif", a.px.data(), a.palette, 640, 480);
    // The 16 colours are chosen from the full-colour picture, not from the already reduced one, so
    // the first reduction does not influence the choice.
    Palette pal16 = to_palette(choose_palette(img, 16, interface_greys()));
    // Dithering overwrites its raster in place. It works on a copy because the first preview below
    // still needs the indices that belong to a.palette.
    std::vector<uint8_t> raster = a.px;
    ok &= dither_to_palette_on(raster.data(), 640, 480, a.palette, pal16, nullptr, 1);  // the kit's parts fill the cores
    // With &= every step runs even after an earlier one has failed, so one failed file does not
    // keep the others from being tried. It is a bitwise and: the result stays 1 only while each
    // call returns a value with its lowest bit set. The previews below do not count towards it.
    ok &= disc_write_gif(stem + "v.gif", raster.data(), pal16, 640, 480);
    preview_indexed(stem + ".png", a.px.data(), 640, 480, a.palette);
    preview_indexed(stem + "v.png", raster.data(), 640, 480, pal16);
    return ok;
}

// Finds a shape by its exact name and returns a pointer into the list of shapes, not a copy. An
// unknown name gives nullptr, which shape_seeker takes as "draw no shape", leaving that card
// empty.
const ShapeDesign* shape_named(const char* name) {
    for (const ShapeDesign& d : object_shapes())
        if (d.name == name) return &d;
    return nullptr;
}

Image shape_seeker() {
    Image img = backdrop(hex(0x101c48), hex(0x2a0f45), 41);
    // The baselines 92 and 126 keep both lines of lettering above the frame, whose top edge is at
    // 140. depth_ladder uses the same two.
    lettering(img, style("URW:URWGothic-Demi.otf", 56), "Shape Seeker", 92, hex(0xfff2b0), hex(0xe09a20), 2.5f);
    lettering(img, style("DejaVuSans-Bold.ttf", 17), "Which shape hides in the stereogram?", 126, hex(0xd8ecff),
              hex(0xa8d0ff), 1);
    // Four shapes of the packs on their cards; the one in the middle-left is lifted, found.
    DepthScene s(ART_W, ART_H);
    // Names and colours are paired by index, and the names must match those in object_shapes().
    // Index 1, the star, is the one that is lifted, so reordering the names changes which shape is
    // shown as found.
    const char* names[4] = {"moon", "star", "heart", "diamond"};
    const Rgb colours[4] = {hex(0x9ab8ff), hex(0xffd060), hex(0xff7088), hex(0x70e0c0)};
    for (int k = 0; k < 4; ++k) {
        // The centres fall at x = 70, 197, 324 and 451. Cards are 104 wide, so they cover 18 to
        // 121, 145 to 248, 272 to 375 and 399 to 502, with gaps of 23 and all within the 520 of
        // the scene. A wider card or step has to keep the last one below ART_W.
        const float cx = 70 + 127 * k, cy = ART_H / 2.f;
        Mask card(ART_W, ART_H);
        for (int y = 18; y < ART_H - 18; ++y)
            for (int x = int(cx) - 52; x < int(cx) + 52; ++x) card.at(x, y) = 1;
        add_relief(s, card, 0, k == 1 ? 14 : 5, PROFILE_ROUND, 6, hex(0x50587a));
        // The shape is modelled in a scene of its own so that its depths can be raised by the
        // card's height before they are merged. Both scenes have the same size, which is what lets
        // one index address the same pixel in each.
        DepthScene shape(ART_W, ART_H);
        if (const ShapeDesign* d = shape_named(names[k])) d->model(shape, cx, cy, 92);
        for (size_t i = 0; i < s.z.size(); ++i)
            if (shape.solid[i]) {
                // The lift is the same 14 or 5 that the card got, so the shape sits on its card
                // and not inside it. Greater z is nearer, and the maximum keeps the nearer surface
                // where the two meet.
                s.z[i] = std::max(s.z[i], shape.z[i] + (k == 1 ? 14 : 5));
                // One flat colour per shape replaces whatever colour the model gave it; light and
                // shade come later, from shade_scene.
                s.colour[i] = colours[k];
                s.solid[i] = 1;
            }
    }
    set_scene(img, s);
    how_to(img, {"Each stereogram hides one of four shapes. Look through it,",
                 "find the shape, then click its picture (or press 1 to 4).",
                 "Smaller shapes, letters alike, busier patterns and less time follow."});
    return img;
}

Image depth_ladder() {
    Image img = backdrop(hex(0x0a2a24), hex(0x102040), 43);
    lettering(img, style("URW:URWGothic-Demi.otf", 56), "Depth Ladder", 92, hex(0xd8fff0), hex(0x40c0a0), 2.5f);
    lettering(img, style("DejaVuSans-Bold.ttf", 17), "Which plateau is nearest? And the next?", 126, hex(0xd8ecff),
              hex(0xa8d0ff), 1);
    // Four plateaus standing ever nearer, each with its rung's number.
    DepthScene s(ART_W, ART_H);
    TextStyle numbers = style("DejaVuSans-Bold.ttf", 40);
    const Rgb colours[4] = {hex(0x4a7ad0), hex(0x40a888), hex(0xd0a040), hex(0xe06050)};
    for (int k = 0; k < 4; ++k) {
        // The centres are at x = 75, 198, 321 and 444, and the heights 8, 22, 36 and 50, so the
        // plateaus rise towards the viewer from left to right. With a radius of 54 and a step of
        // 123, neighbours stay 15 pixels apart.
        const float cx = 75 + 123 * k, cy = ART_H / 2.f + 4, height = 8 + 14 * k;
        Mask disc(ART_W, ART_H);
        for (int y = 0; y < ART_H; ++y)
            for (int x = 0; x < ART_W; ++x) {
                // Half a pixel is added to measure from the pixel's centre. Stretching the
                // vertical distance by 1.15 flattens the disc to an ellipse: it reaches 54 pixels
                // sideways but only about 47 up and down.
                const float d = distance_of(x + 0.5f - cx, (y + 0.5f - cy) * 1.15f);
                // The clamp gives full cover inside and a soft edge one pixel wide: a distance of
                // 53.4 gives 0.6, while 54 and beyond gives 0.
                disc.at(x, y) = std::clamp(54 - d, 0.f, 1.f);
            }
        add_relief(s, disc, 0, height, PROFILE_ROUND, 8, colours[k]);
        // The numbers count down as the height goes up: the lowest plateau, k = 0, gets 4 and the
        // highest gets 1, matching the order of the clicks from nearest to farthest. The plateau's
        // own height is passed on as the level that the digit stands on, so it has to follow any
        // change of height.
        add_text(s, numbers, std::to_string(4 - k), cx, cy + 15, height, 6, PROFILE_ROUND, 2, hex(0xf4f4f4));
    }
    set_scene(img, s);
    how_to(img, {"Plateaus hide in each stereogram, each at its own depth.",
                 "Click them in turn from the nearest to the farthest:",
                 "a wrong rung costs a life. More and closer plateaus follow."});
    return img;
}

}  // namespace

// The second picture is drawn and written even when the first one failed; the result is 1 only if
// every GIF of both was written and both ditherings succeeded.
int make_game_titles() {
    int ok = write_title("game1", shape_seeker());
    ok &= write_title("game2", depth_ladder());
    return ok;
}
