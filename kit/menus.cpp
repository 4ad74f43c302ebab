// The menu pictures: tiles and bars exactly on the screens' hot regions, the music banner, the
// loader and the farewell picture; 256 colours with bevels, 16 colours without (the program
// draws them), converted as the installer converts.
#include "kit/menus.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "installer/dither_to_palette.h"
#include "kit/depth_scene.h"
#include "kit/disc.h"
#include "kit/emblems.h"
#include "kit/library_formats.h"
#include "kit/noise.h"
#include "kit/preview.h"
#include "kit/quantize.h"
#include "kit/shapes.h"
#include "kit/text.h"

namespace {

// Corners in picture pixels, both inclusive: {23, 139, 208, 261} is 186 wide and 123 high. The
// drawing loops index the picture without clipping, so a region has to lie wholly inside it.
struct Region {
    int x1, y1, x2, y2;
};

struct Tile {
    Region r;
    const char* label;
    const char* emblem;
    Rgb top, bottom;  // the face's gradient
};

// Shared by the three tile menus, as wide as their three columns together: 23 is the left tile's
// edge and 616 the right tile's.
const Region kExitBar = {23, 421, 616, 456};

// Sets font and size only; callers that want tracking or emboldening set it on the returned copy
// before drawing.
TextStyle style(const char* font, float size) {
    TextStyle s;
    s.font = font_open(font_path(font));
    s.size = size;
    return s;
}

// Text with a dark outline and a soft shadow, filled with a vertical gradient.
void fancy_text(Image& img, const TextStyle& st, const std::string& text, float cx, float baseline, Rgb top, Rgb bottom,
                float outline = 2, Rgb outline_colour = hex(0x101018)) {
    // The mask covers the whole picture, so cx and baseline are picture coordinates and the shadow
    // has room to spread. The layers go on from back to front: shadow, outline, then the letters.
    Mask m(img.width, img.height);
    draw_text_centred(m, st, text, cx, baseline);
    Mask shadow = blur(shifted(grown(m, outline), 3, 3), 4);
    paint(img, shadow, hex(0x000000), 0.6f);
    // With outline 0, as in the loader's hint, only this layer is left out; the shadow is still
    // drawn.
    if (outline > 0) paint(img, grown(m, outline), outline_colour);
    float asc = text_ascent(st);
    // The gradient runs from the ascent line down to the baseline and is clamped there, so
    // descenders keep the bottom colour.
    paint(img, m, linear_gradient(0, baseline - asc, top, 0, baseline, bottom));
}

// The program's raised bevel, drawn exactly where `draw_bevel` draws it: three pixels inside the
// region's edge, white top and left, dark grey bottom and right, split along the corners' diagonals.
void exact_bevel(Image& img, const Region& r) {
    const Rgb white = hex(0xFFFFFF), dark = hex(0x505050);
    for (int y = r.y1 + 1; y <= r.y2 - 1; ++y)
        for (int x = r.x1 + 1; x <= r.x2 - 1; ++x) {
            // Distances to the four sides of a box one pixel inside the region, so the outermost
            // ring stays free for frame's black line. Distances 0, 1 and 2 make the three-pixel
            // band; anything deeper is skipped.
            int dl = x - (r.x1 + 1), dr = (r.x2 - 1) - x, dt = y - (r.y1 + 1), db = (r.y2 - 1) - y;
            if (std::min({dl, dr, dt, db}) > 2) continue;
            // Which edge's band: the nearest edge, bottom and right winning ties (drawn last).
            int m = std::min({dl, dr, dt, db});
            // In the tile {23, 139, 208, 261}, pixel (24, 140) has dl = dt = 0 and is white, while
            // (207, 140) has dr = dt = 0 and is dark.
            bool second = (db == m) || (dr == m);
            img.at(x, y) = second ? dark : white;
        }
}

// Colours the region's own edge pixels, the ring that exact_bevel leaves alone.
void frame(Image& img, const Region& r, Rgb c) {
    for (int x = r.x1; x <= r.x2; ++x) img.at(x, r.y1) = img.at(x, r.y2) = c;
    for (int y = r.y1; y <= r.y2; ++y) img.at(r.x1, y) = img.at(r.x2, y) = c;
}

// A soft glow and drop shadow behind a region, so the tiles float over the backdrop.
void drop_shadow(Image& img, const Region& r) {
    // Must run before the region's face is painted: the face then covers the shadow inside the
    // region, and only the part pushed right and down or blurred outward remains.
    Mask m(img.width, img.height);
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) m.at(x, y) = 1;
    paint(img, blur(shifted(m, 5, 6), 9), hex(0x000000), 0.55f);
}

void draw_tile(Image& img, const Tile& t) {
    const Region& r = t.r;
    drop_shadow(img, r);
    int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) {
            // Divided by the full height and width, so both fractions start at 0 and stay just
            // under 1.
            float ty = (float)(y - r.y1) / h, tx = (float)(x - r.x1) / w;
            Rgb c = mix(t.top, t.bottom, ty);
            // A gentle sheen across the upper half.
            float sheen = std::max(0.f, 1 - std::fabs(ty - 0.18f) * 5) * 0.18f * (1 - tx * 0.6f);
            // The sheen is strongest at ty 0.18 and gone by ty 0.38. At its peak it mixes in 18%
            // white at the left edge, falling to about 7% at the right.
            img.at(x, y) = mix(c, hex(0xffffff), sheen);
        }
    // The label panel along the bottom.
    int ly = r.y2 - 30;
    // The inset of four keeps the panel clear of the one-pixel frame and the three-pixel bevel.
    // With y2 = 261 the panel covers rows 231..257.
    for (int y = ly; y <= r.y2 - 4; ++y)
        for (int x = r.x1 + 4; x <= r.x2 - 4; ++x) img.at(x, y) = mix(img.at(x, y), hex(0x000000), 0.28f);
    draw_emblem(img, t.emblem, r.x1 + 14, r.y1 + 8, r.x2 - 14, ly - 4);
    TextStyle st = style("DejaVuSans-Bold.ttf", 21);
    // The label gets 12 pixels of room on each side: a 186-pixel tile leaves 162 for the text.
    st.size = fit_text_size(st, t.label, (float)(w - 24), 21);
    // The + 1 finds the true middle of an inclusive range: columns 23..208 cover 23 to 209, so the
    // centre is 116.
    fancy_text(img, st, t.label, (r.x1 + r.x2 + 1) / 2.f, (float)r.y2 - 10, hex(0xffffff), hex(0xffe9a8), 1.5f);
    // Comes after the face, which also covers the edge pixels. The black is stored unmixed, which
    // write_menu relies on to recognise it.
    frame(img, r, hex(0x000000));
}

// A null emblem leaves the bar with its label only. The region must be at least two pixels wide
// and high, because the fractions divide by the differences of its corners.
void draw_bar(Image& img, const Region& r, const char* label, Rgb left, Rgb right, const char* emblem) {
    drop_shadow(img, r);
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) {
            float tx = (float)(x - r.x1) / (r.x2 - r.x1), ty = (float)(y - r.y1) / (r.y2 - r.y1);
            Rgb c = mix(left, right, tx);
            // The highlight is 25% white on the top row and fades to nothing halfway down.
            img.at(x, y) = mix(c, hex(0xffffff), std::max(0.f, 0.25f - ty * 0.5f));
        }
    if (emblem) draw_emblem(img, emblem, r.x1 + 8, r.y1 + 4, r.x1 + 48, r.y2 - 4);
    TextStyle st = style("DejaVuSans-Bold.ttf", 20);
    fancy_text(img, st, label, (r.x1 + r.x2 + 1) / 2.f, (float)r.y2 - 10, hex(0xffffff), hex(0xffe0b0), 1.5f);
    frame(img, r, hex(0x000000));
}

// The backdrop: a deep gradient with soft light spots and a fine stereogram-like dot texture.
Image backdrop(Rgb top, Rgb bottom, int seed) {
    // The seed feeds both the light spots and the dot texture, so a menu gets the same backdrop on
    // each run.
    Image img(640, 480);
    fill(img, vertical_stops({{0, top}, {480, bottom}}));
    Random rnd((uint32_t)seed);
    for (int k = 0; k < 26; ++k) {
        // These come from one random sequence, so adding, dropping or reordering a draw changes
        // the spots that follow.
        float x = rnd.range(0, 640), y = rnd.range(100, 480), r = rnd.range(14, 60);
        Mask m(640, 480);
        // Only the spot's bounding box is visited, and clipping it keeps the mask index in range.
        // A spot at x = 10 with radius 40 would start at -32, so x0 becomes 0.
        int x0 = std::max(0, (int)(x - r - 2)), x1 = std::min(639, (int)(x + r + 2));
        int y0 = std::max(0, (int)(y - r - 2)), y1 = std::min(479, (int)(y + r + 2));
        for (int yy = y0; yy <= y1; ++yy)
            for (int xx = x0; xx <= x1; ++xx) {
                float d = distance_of(xx + 0.5f - x, yy + 0.5f - y) / r;
                // Falls smoothly from 1 at the centre to 0.5625 at half the radius and 0 at the
                // rim, so no edge shows.
                if (d < 1) m.at(xx, yy) = (1 - d * d) * (1 - d * d);
            }
        paint(img, m, hsv(rnd.range(180, 320), 0.5f, 1), rnd.range(0.05f, 0.16f));
    }
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The 40 and 30 are 640 / 16 and 480 / 16; change them together with the divisor.
            float n = periodic_fbm(x / 16.f, y / 16.f, 40, 30, 3, seed);
            img.at(x, y) = scale(img.at(x, y), 0.92f + 0.1f * n);
        }
    return img;
}

// Mixes with what is already in the picture, so the backdrop has to be there first; 15% of it
// shows through the strip.
void music_banner(Image& img) {
    // The strip 0..100: a banner that says what a click there does.
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x < 640; ++x) {
            float t = y / 100.f;
            Rgb c = mix(hex(0x1b0f3d), hex(0x3a1d6e), t);
            img.at(x, y) = mix(img.at(x, y), c, 0.85f);
        }
    for (int x = 0; x < 640; ++x) {
        // A bright line on the strip's last row with a darker one just above it closes the banner
        // off from the menu below.
        img.at(x, 100) = hex(0xffd65a);
        img.at(x, 99) = hex(0xa07820);
    }
    TextStyle title = style("URW:URWGothic-Demi.otf", 58);
    title.tracking = 3;
    fancy_text(img, title, "VANTAPOLIS", 320, 64, hex(0xfff2b0), hex(0xe09a20), 2.5f, hex(0x2a1400));
    TextStyle small = style("DejaVuSans-Bold.ttf", 14);
    fancy_text(img, small, "Click this banner to play music", 320, 90, hex(0xbfe8ff), hex(0x8fc8ff), 1);
    // Notes drifting either side of the title.
    Mask notes(640, 101);
    const char* glyphs[2] = {"\xe2\x99\xab", "\xe2\x99\xaa"};
    (void)glyphs;
    // Adds one note to the shared mask: a tilted oval head centred on (x, y), a stem rising from
    // its right side and a flag at the top. All offsets grow with s, so at 1.1 the stem ends 33
    // pixels above y.
    auto note = [&](float x, float y, float s) {
        add_shape(notes, sdf_ellipse(x, y, 7 * s, 5 * s, -25));
        add_shape(notes, sdf_capsule(Pt{x + 6 * s, y - 2 * s}, Pt{x + 6 * s, y - 30 * s}, 1.6f * s));
        add_shape(notes, sdf_polygon({{x + 5 * s, y - 31 * s}, {x + 18 * s, y - 22 * s}, {x + 17 * s, y - 17 * s}, {x + 6.5f * s, y - 24 * s}}));
    };
    note(44, 70, 1.1f);
    note(90, 52, 0.8f);
    note(548, 58, 0.8f);
    note(592, 74, 1.1f);
    // The mask is only 101 rows high, so neither the notes nor their shadow can reach below the
    // banner.
    paint(img, blur(shifted(notes, 2, 2), 3), hex(0x000000), 0.6f);
    paint(img, notes, linear_gradient(0, 20, hex(0xfff2b0), 0, 80, hex(0xffb030)));
}

// 256 colours: 252 chosen and the four interface greys exact.
Indexed to_256(const Image& img) { return quantize(img, 256, interface_greys(), 0.45f); }

// Both pictures must be 640 x 480, the size write_menu passes on. Pictures without bevels hold the
// same image twice.
struct MenuPicture {
    std::string stem;
    Image plain;   // without the bevels: the 16-colour picture starts here
    Image bevelled;
};

// Makes the 256-colour picture from the bevelled image and the 16-colour one, with its palette
// file, from the plain image. A failed write clears ok but does not stop the writes after it.
int write_menu(const MenuPicture& p) {
    Indexed a = to_256(p.bevelled);
    // Bevels and outlines keep their exact colours, whatever the dithering carried into them:
    // the program's own press feedback redraws them in the same greys.
    for (size_t i = 0; i < a.px.size(); ++i) {
        // Comparing floats exactly works because frame and exact_bevel store their colours
        // unmixed; 80 is the 0x50 of the dark edge. The indices 0, 1 and 3 depend on where the
        // interface greys sit in the palette, so they must change with it. Any pixel of exactly
        // these colours is pinned, not just those on an edge.
        const Rgb& c = p.bevelled.px[i];
        if (c.r == 0 && c.g == 0 && c.b == 0) a.px[i] = 0;
        else if (c.r == 255 && c.g == 255 && c.b == 255) a.px[i] = 1;
        else if (c.r == 80 && c.g == 80 && c.b == 80) a.px[i] = 3;
    }
    int ok = disc_write_gif("bitmaps\\" + p.stem + ".gif", a.px.data(), a.palette, 640, 480);
    // The 16-colour picture: the installer's conversion of a 256-colour picture to the ".pal"
    // palette, four of whose entries are the interface greys.
    std::vector<Rgb> colours16 = choose_palette(p.plain, 16, interface_greys());
    Palette pal16 = to_palette(colours16);
    // A second 256-colour version, with a palette of its own chosen from the plain image; a's
    // indices and palette do not fit it.
    Indexed b = to_256(p.plain);
    std::vector<uint8_t> raster = b.px;
    // Works in place: raster goes in as indices into b.palette and comes out as indices into
    // pal16, so from here on it may only be written with pal16.
    ok &= dither_to_palette_on(raster.data(), 640, 480, b.palette, pal16, nullptr, 1);  // the kit's parts fill the cores
    ok &= disc_write_bytes("bitmap16\\" + p.stem + ".pal", pal_file(pal16));
    ok &= disc_write_gif("bitmap16\\" + p.stem + ".gif", raster.data(), pal16, 640, 480);
    preview_indexed(p.stem + ".png", a.px.data(), 640, 480, a.palette);
    preview_indexed(p.stem + "16.png", raster.data(), 640, 480, pal16);
    return ok;
}

// Takes base by value and draws on that copy. The tiles' regions serve twice, for the faces and
// then for the bevels, so the two cannot drift apart.
MenuPicture tiles_menu(const std::string& stem, Image base, const std::vector<Tile>& tiles, const char* bar_label,
                       const char* bar_emblem) {
    for (const Tile& t : tiles) draw_tile(base, t);
    draw_bar(base, kExitBar, bar_label, hex(0x7a1f2a), hex(0x3a1f6a), bar_emblem);
    // Both copies are taken here, after the faces and before the bevels. Drawing a bevel any
    // earlier would put it into the 16-colour picture as well.
    MenuPicture p{stem, base, base};
    for (const Tile& t : tiles) exact_bevel(p.bevelled, t.r);
    exact_bevel(p.bevelled, kExitBar);
    return p;
}

// y is the text's baseline, and the line is centred on the 640-pixel width.
void heading(Image& img, const char* text, float y) {
    TextStyle st = style("URW:URWGothic-Demi.otf", 44);
    fancy_text(img, st, text, 320, y, hex(0xfff2b0), hex(0xe09a20), 2.5f, hex(0x2a1400));
}

void subheading(Image& img, const char* text, float y) {
    TextStyle st = style("DejaVuSans-Bold.ttf", 16);
    fancy_text(img, st, text, 320, y, hex(0xd8ecff), hex(0xa8d0ff), 1);
}

// The tiles form a grid with 18-pixel gaps: columns start at 23, 227 and 431, 186 + 18 apart, and
// rows at 139 and 280, 123 + 18 apart. The exit bar follows after the same gap. The program's hot
// regions lie on these numbers, so a tile cannot be moved here alone.
MenuPicture main_menu() {
    Image base = backdrop(hex(0x120a30), hex(0x2a0f45), 7);
    music_banner(base);
    subheading(base, "Choose where to go", 128);
    std::vector<Tile> tiles = {
        {{23, 139, 208, 261}, "Gallery", "gallery", hex(0x2b6fd6), hex(0x123a80)},
        {{227, 139, 412, 261}, "Animations", "film", hex(0xd6452b), hex(0x7a1a10)},
        {{431, 139, 616, 261}, "Games", "dice", hex(0x2bb35a), hex(0x105a28)},
        {{23, 280, 208, 402}, "Create", "palette", hex(0xe0a020), hex(0x8a5208)},
        {{227, 280, 412, 402}, "Options", "gears", hex(0x7a52d6), hex(0x3a1f80)},
        {{431, 280, 616, 402}, "Help", "help", hex(0x20a8c0), hex(0x0c5466)},
    };
    return tiles_menu("mainmenu", base, tiles, "Exit Vantapolis", "door");
}

MenuPicture game_menu() {
    Image base = backdrop(hex(0x0a2418), hex(0x123a2a), 21);
    heading(base, "Games", 92);
    const char* decor[5] = {"seeker", "puzzle", "ladder", "puzzle", "seeker"};
    // Five emblems stepping 120 pixels, from 40..120 to 520..600, which leaves the same 40 pixels
    // at either side. They fill the space where the main menu has its upper row of tiles.
    for (int k = 0; k < 5; ++k) draw_emblem(base, decor[k], 40 + k * 120, 172, 120 + k * 120, 252);
    subheading(base, "Play a game, or put a stereogram back together", 150);
    std::vector<Tile> tiles = {
        {{23, 280, 208, 402}, "Shape Seeker", "seeker", hex(0x2b6fd6), hex(0x123a80)},
        {{227, 280, 412, 402}, "Depth Ladder", "ladder", hex(0x2bb35a), hex(0x105a28)},
        {{431, 280, 616, 402}, "Jigsaw", "puzzle", hex(0xe0702b), hex(0x8a3008)},
    };
    return tiles_menu("gamemenu", base, tiles, "Back", "back");
}

// Laid out like game_menu, with its three tiles on the main menu's lower row and the same exit
// bar, so only texts, emblems and colours differ.
MenuPicture jigsaw_menu() {
    Image base = backdrop(hex(0x2a1206), hex(0x40200a), 33);
    heading(base, "Jigsaw", 92);
    for (int k = 0; k < 5; ++k) draw_emblem(base, "puzzle", 40 + k * 120, 172, 120 + k * 120, 252);
    subheading(base, "Put the stereogram together again: where do you start?", 150);
    std::vector<Tile> tiles = {
        {{23, 280, 208, 402}, "Level 1", "level1", hex(0x2bb35a), hex(0x105a28)},
        {{227, 280, 412, 402}, "Level 5", "level5", hex(0xe0a020), hex(0x8a5208)},
        {{431, 280, 616, 402}, "Level 9", "level9", hex(0xd6452b), hex(0x7a1a10)},
    };
    return tiles_menu("jigmenu", base, tiles, "Back", "back");
}

// The title's chrome lettering: a depth scene of the word, lit.
void chrome_title(Image& img, const char* text, float cx, float baseline, float size) {
    // The word is built at double size in a strip that ends up 640 x 200. Strip row 0 lies at
    // picture row baseline - size: for baseline 210 and size 86 that is row 124, with the letters
    // standing on strip row 86.
    int W = 640 * 2, H = 200 * 2;
    DepthScene s(W, H);
    TextStyle st = style("URW:URWGothic-Demi.otf", size * 2);
    st.tracking = 6;
    Mask m(W, H);
    float top = baseline - size;
    draw_text_centred(m, st, text, cx * 2, (baseline - top) * 2);
    add_relief(s, m, 10, 40, PROFILE_ROUND, size * 0.16f, hex(0xffd870));
    // The background is black, so a pixel on a letter's edge comes out of the averaging darkened
    // by the black samples in it.
    Image lit = downsample(shade_scene(s, [](int, int) { return Rgb{}; }, 0.7f), 2);
    Mask alpha(640, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            float a = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) a += s.solid[(size_t)(y * 2 + j) * W + x * 2 + i];
            // Coverage is the mean of the same 2 x 2 samples that downsample averages, so it
            // matches the darkening in lit.
            alpha.at(x, y) = a / 4;
        }
    // Undoes that darkening. If two of four samples are solid, alpha is 0.5 and the colour is at
    // half strength; dividing by 0.5 restores it, and paint then applies the coverage once, not
    // twice. Nearly empty pixels are skipped to avoid dividing by zero.
    for (size_t i = 0; i < alpha.a.size(); ++i)
        if (alpha.a[i] > 0.01f) lit.px[i] = scale(lit.px[i], 1.f / alpha.a[i]);
    int oy = (int)top;
    paint(img, blur(shifted(grown(alpha, 3), 4, 5), 7), hex(0x000000), 0.7f, 0, oy);
    paint(img, grown(alpha, 1.5f), hex(0x2a1400), 1, 0, oy);
    // The colour function is asked in picture coordinates, so oy is taken off again to find the
    // row in lit.
    paint(img, alpha, [&](int x, int y) { return lit.at(x, y - oy); }, 1, 0, oy);
}

// Built from back to front: sky, nebula and stars, rings, then the lettering, so nothing in the
// sky covers the words.
MenuPicture loader() {
    Image img(640, 480);
    fill(img, vertical_stops({{0, hex(0x050318)}, {260, hex(0x1c0c48)}, {480, hex(0x4a1458)}}));
    // A nebula and stars.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            float n = periodic_fbm(x / 80.f, y / 80.f, 8, 6, 5, 301);
            // Negative noise adds no light, which leaves dark gaps between the clouds.
            float k = std::max(0.f, n) * 0.9f;
            img.at(x, y) = add(img.at(x, y), scale(hsv(290 - 80 * n, 0.7f, 1), k * 0.35f));
            float h = hash_unit(x, y, 302);
            // If the hash is spread evenly, about one pixel in 400 becomes a star. The division
            // stretches the last 0.0025 to 0..1 for varied brightness: h = 0.99875 gives half
            // white.
            if (h > 0.9975f) img.at(x, y) = mix(img.at(x, y), hex(0xffffff), (h - 0.9975f) / 0.0025f);
        }
    // Rings of light: the eye focusing beyond the picture.
    Mask rings(640, 480);
    // Radii 120, 190, 260, 330 and 400 around a point ten rows above the bottom edge, so little
    // more than the upper halves show.
    for (int k = 0; k < 5; ++k) add_shape(rings, sdf_ring(320, 470, 120.f + 70 * k, 2.5f));
    paint(img, blur(rings, 3), hex(0x9fd8ff), 0.35f);
    chrome_title(img, "VANTAPOLIS", 320, 210, 86);
    TextStyle sub = style("URW:C059-Italic.otf", 26);
    fancy_text(img, sub, "A world of stereograms in depth", 320, 262, hex(0xe8f4ff), hex(0xa8ccff), 1.5f);
    TextStyle click = style("DejaVuSans-Bold.ttf", 22);
    fancy_text(img, click, "Click the mouse to begin", 320, 400, hex(0xffffff), hex(0xffd870), 2);
    TextStyle hint = style("DejaVuSans.ttf", 13);
    fancy_text(img, hint, "Look through the picture, as if at something far away, and the hidden scenes appear", 320, 432,
               hex(0xc8c0e8), hex(0xa8a0d0), 0);
    return MenuPicture{"loader", img, img};
}

// Painted from back to front, as the hills must cover the lower part of the sun and the stars must
// not shine through the lettering.
MenuPicture farewell() {
    Image img(640, 480);
    fill(img, vertical_stops({{0, hex(0x0d0a2a)}, {180, hex(0x5a1f5a)}, {330, hex(0xf0703a)}, {446, hex(0xffc060)}, {480, hex(0xa0a0a0)}}));
    // A setting sun behind hills, with the title's stars coming out.
    Mask sun(640, 480);
    add_shape(sun, sdf_circle(320, 360, 80));
    // The glow is a widened, blurred copy of the disc and goes underneath it, so the sun keeps a
    // sharp edge.
    paint(img, blur(grown(sun, 30), 40), hex(0xffe0a0), 0.5f);
    paint(img, sun, linear_gradient(0, 280, hex(0xfff6c0), 0, 440, hex(0xff9030)));
    Mask hills(640, 480);
    std::vector<Pt> h1 = {{0, 480}, {0, 380}};
    // The step of 16 lands exactly on 640, so the ridge reaches the right edge. The two waves add
    // at most 26 + 12, which keeps it between y 354 and 430; the corner points at 480 close the
    // shape along the bottom.
    for (int x = 0; x <= 640; x += 16) h1.push_back(Pt{(float)x, 392 - 26 * std::sin(x / 90.f) - 12 * std::sin(x / 37.f)});
    h1.push_back(Pt{640, 480});
    add_shape(hills, sdf_polygon(h1));
    paint(img, hills, vertical_stops({{360, hex(0x3a1840)}, {446, hex(0x180a20)}}));
    for (int k = 0; k < 120; ++k) {
        // The second argument separates the hashes for x, y and brightness. Stars stay in the top
        // 200 rows, and the index relies on hash_unit staying below 1, since x = 640 would fall
        // outside the row.
        int x = (int)(hash_unit(k, 1, 401) * 640), y = (int)(hash_unit(k, 2, 401) * 200);
        float b = hash_unit(k, 3, 401);
        img.at(x, y) = mix(img.at(x, y), hex(0xffffff), 0.4f + 0.6f * b);
    }
    TextStyle st = style("URW:Z003-MediumItalic.otf", 64);
    st.embolden = 1.5f;
    fancy_text(img, st, "Thank you for visiting", 320, 130, hex(0xfff2d0), hex(0xffc070), 2, hex(0x2a0a20));
    chrome_title(img, "VANTAPOLIS", 320, 236, 64);
    return MenuPicture{"exit", img, img};
}

// The installer's title: the loader's night sky and lettering above the installer's panels,
// which cover everything below y 110.
Image install_title() {
    Image img(640, 480);
    fill(img, vertical_stops({{0, hex(0x050318)}, {200, hex(0x1c0c48)}, {480, hex(0x3a1050)}}));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            float n = periodic_fbm(x / 80.f, y / 80.f, 8, 6, 5, 311);
            img.at(x, y) = add(img.at(x, y), scale(hsv(280 - 60 * n, 0.6f, 1), std::max(0.f, n) * 0.25f));
            float h = hash_unit(x, y, 312);
            if (h > 0.997f) img.at(x, y) = mix(img.at(x, y), hex(0xffffff), (h - 0.997f) / 0.003f);
        }
    // The letter strip starts at row 70 - 54 = 16, and the line below stands on row 100, so both
    // stay above the panels.
    chrome_title(img, "VANTAPOLIS", 320, 70, 54);
    TextStyle sub = style("URW:C059-Italic.otf", 20);
    fancy_text(img, sub, "Installation", 320, 100, hex(0xe8f4ff), hex(0xa8ccff), 1.5f);
    return img;
}

}  // namespace

// Called at the start of make_media and not from make_menus: the first floppy takes a copy of this
// GIF, so it has to be written before the floppies are packed.
int make_install_title() {
    Image img = install_title();
    // Sixteen colours, the interface greys among them: the installer shows it in the 16-colour mode.
    Indexed q = quantize(img, 16, interface_greys(), 0.45f);
    preview_indexed("insttitl.png", q.px.data(), 640, 480, q.palette);
    return disc_write_gif("bitmaps\\insttitl.gif", q.px.data(), q.palette, 640, 480);
}

int make_menus() {
    // Five pictures of their own, made at once.
    MenuPicture (*const pictures[])() = {loader, main_menu, farewell, game_menu, jigsaw_menu};
    // Each thread writes only its own slot, and the slots are read after all the joins, so no lock
    // is needed. A further picture needs this size, the loop's bound and the return line changed
    // together.
    int made[5] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < 5; ++i) workers.emplace_back([&, i] { made[i] = write_menu(pictures[i]()); });
    for (std::thread& w : workers) w.join();
    // The result is 1 only if all five succeeded.
    return made[0] & made[1] & made[2] & made[3] & made[4];
}
