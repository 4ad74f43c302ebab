// The six object packs and the menu icons of packs 2..5.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kit/depth_scene.h"
#include "kit/disc.h"
#include "kit/library.h"
#include "kit/library_formats.h"
#include "kit/object_shapes.h"
#include "kit/preview.h"
#include "kit/text.h"

namespace {

struct Object {
    int width = 0, height = 0;
    std::vector<uint8_t> values;  // depth 1..63, 0 transparent
};

// The grey ramp an object's GIF carries: depth v shows as grey 4 v, as the editor shows it.
Palette depth_greys() {
    Palette p{};
    for (int i = 0; i < 64; ++i) p.rgb[i][0] = p.rgb[i][1] = p.rgb[i][2] = 4 * i;
    return p;
}

// The scene cut to what stands in it, with a clear pixel all round.
Object cut_object(const DepthScene& s) {
    // The bounds start inside out, so the first solid pixel sets all four; x1 still at -1
    // afterwards means the scene is empty, and a 0 x 0 object is returned.
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.solid[(size_t)y * s.width + x]) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Object o;
    if (x1 < 0) return o;
    // Widens the box by one pixel but stays within the scene: columns 4..43 of a 48-pixel scene
    // become 3..44, a width of 42.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1), x1 = std::min(s.width - 1, x1 + 1), y1 = std::min(s.height - 1, y1 + 1);
    o.width = x1 - x0 + 1, o.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            size_t i = (size_t)y * s.width + x;
            // A solid pixel never gets 0, which would make it transparent: a depth of 0.3 is
            // stored as 1, and 70 as 63.
            o.values.push_back(s.solid[i] ? (uint8_t)std::clamp(std::lround(s.z[i]), 1L, 63L) : 0);
        }
    return o;
}

// The icon: the object shaded in greys on black, values 0..63 (256 colours) or 0..15.
void icon_pixels(const DepthScene& s, std::vector<uint8_t>& icon256, std::vector<uint8_t>& icon16) {
    Image lit = shade_scene(s, [](int, int) { return Rgb{}; }, 0.55f);
    icon256.resize(ICON_SIDE * ICON_SIDE);
    icon16.resize(ICON_SIDE * ICON_SIDE);
    for (int i = 0; i < ICON_SIDE * ICON_SIDE; ++i) {
        float l = std::clamp(luminance(lit.px[i]), 0.f, 255.f);
        // Rounding can pass the top value, hence the clamp: 255 / 4 rounds to 64 and is held at
        // 63. Likewise 255 / 16 rounds to 16 and is held at 15.
        icon256[i] = (uint8_t)std::clamp(std::lround(l / 4), 0L, 63L);
        icon16[i] = (uint8_t)std::clamp(std::lround(l / 16), 0L, 15L);
    }
}

std::vector<uint8_t> object_gif(const Object& o) { return gif_bytes(o.values.data(), depth_greys(), o.width, o.height); }

void preview_sheet(const std::string& name, const std::vector<Object>& objects) {
    if (!previews_wanted()) return;
    int cell = 8;
    // Cells are square and fit the largest object with three pixels to spare on each side.
    for (auto& o : objects) cell = std::max(cell, std::max(o.width, o.height) + 6);
    // Rows are rounded up: 36 objects at nine across make 4 rows, and 37 would make 5.
    int across = 9, down = ((int)objects.size() + across - 1) / across;
    Image sheet(across * cell, down * cell, hex(0x202040));
    for (size_t k = 0; k < objects.size(); ++k) {
        const Object& o = objects[k];
        int ox = (int)(k % across) * cell + 3, oy = (int)(k / across) * cell + 3;
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                uint8_t v = o.values[(size_t)y * o.width + x];
                if (v) sheet.at(ox + x, oy + y) = Rgb{v * 4.f, v * 4.f, v * 4.f};
            }
    }
    preview(name, sheet);
}

// `step` undoes the division made in icon_pixels: 4 for values 0..63, 16 for values 0..15.
void preview_icons(const std::string& name, const std::vector<std::vector<uint8_t>>& icons, int step) {
    if (!previews_wanted()) return;
    int across = 9, down = ((int)icons.size() + across - 1) / across;
    Image sheet(across * 70, down * 70, hex(0x606060));
    for (size_t k = 0; k < icons.size(); ++k)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float g = icons[k][y * 64 + x] * (float)step;
                sheet.at((int)(k % across) * 70 + 3 + x, (int)(k / across) * 70 + 3 + y) = Rgb{g, g, g};
            }
    preview(name, sheet);
}

// One row describes a whole alphabet. Stroke and bevel are fractions of the em because the same
// lettering is drawn at several sizes: 0.075 is 7.2 pixels at 96 and 4.5 at 60.
struct Lettering {
    const char* font;
    float embolden;  // in em fractions
    Profile profile;
    float bevel;     // in em fractions
    // The two add up to 63 in each row of the table, the largest depth an object can hold.
    float base, height;
};

// Painted: soft brush strokes swelling to their middle; Typograph: chiselled serif capitals;
// Modern: flat-faced geometric letters with rounded edges.
const Lettering kLettering[3] = {
    {"URW:Z003-MediumItalic.otf", 0.075f, PROFILE_DOME, 0, 10, 53},
    {"URW:C059-Bold.otf", 0.0f, PROFILE_RIDGE, 0, 8, 55},
    {"URW:URWGothic-Demi.otf", 0.0f, PROFILE_ROUND, 0.05f, 12, 51},
};

// The order here fixes each character's index in its pack and in its icon file.
const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The letter centred in the scene; with `fit`, scaled so that it fills fit x fit pixels.
void model_letter(DepthScene& s, const Lettering& l, char c, float em, int fit = 0) {
    TextStyle style;
    style.font = font_open(font_path(l.font));
    // Without `fit`, the first pass draws and returns. With it, the first pass only measures the
    // letter and corrects the size, and the second draws.
    for (int pass = 0; pass < 2; ++pass) {
        style.size = em;
        style.embolden = l.embolden * em;
        Mask m(s.width, s.height);
        draw_text_centred(m, style, std::string(1, c), s.width / 2.f, s.height / 2.f + text_ascent(style) / 2);
        int x0, y0, x1, y1;
        if (!mask_bounds(m, &x0, &y0, &x1, &y1)) return;
        if (fit && pass == 0) {
            // The smaller ratio wins, so that neither side exceeds `fit`: a letter 40 x 45 fitted
            // to 54 gives 1.35 and 1.2, and an em of 60 becomes 72.
            em *= std::min((float)fit / (x1 - x0), (float)fit / (y1 - y0));
            continue;
        }
        // Centre what was drawn, whatever the glyph's own side bearings.
        m = shifted(m, s.width / 2 - (x0 + x1) / 2, s.height / 2 - (y0 + y1) / 2);
        add_relief(s, m, l.base, l.height, l.profile, l.bevel * em, hex(0xe8e8e8));
        return;
    }
}

}  // namespace

int make_library_packs() {
    int ok = 1;
    const auto& shapes = object_shapes();
    const int sizes[3] = {40, 80, 140};
    std::vector<std::vector<uint8_t>> icons256, icons16;
    for (int pack = 0; pack < 3; ++pack) {
        std::vector<Object> objects;
        std::vector<std::vector<uint8_t>> gifs;
        for (const auto& shape : shapes) {
            // Four spare pixels on each side leave room for the clear border that cut_object adds.
            int side = sizes[pack] + 8;
            DepthScene s(side, side);
            shape.model(s, side / 2.f, side / 2.f, (float)sizes[pack]);
            objects.push_back(cut_object(s));
            gifs.push_back(object_gif(objects.back()));
            // The icons do not depend on the pack's size, so they are made once, in the last of
            // the three rounds.
            if (pack == 2) {
                DepthScene is(ICON_SIDE, ICON_SIDE);
                shape.model(is, 32, 32, 56);
                std::vector<uint8_t> a, b;
                icon_pixels(is, a, b);
                icons256.push_back(a);
                icons16.push_back(b);
            }
        }
        char name[32];
        snprintf(name, sizeof name, "cyo\\pack_%d.dat", pack);
        ok &= disc_write_bytes(name, pack_file(gifs));
        snprintf(name, sizeof name, "pack%d.png", pack);
        preview_sheet(name, objects);
    }
    ok &= disc_write_bytes("cyo\\menu_2.dat", icon_file(icons256, 256));
    ok &= disc_write_bytes("cyo\\menu_2v.dat", icon_file(icons16, 16));
    preview_icons("menu_2.png", icons256, 4);
    preview_icons("menu_2v.png", icons16, 16);

    for (int style = 0; style < 3; ++style) {
        const Lettering& l = kLettering[style];
        // Checked before any letter is modelled, since model_letter does not test the font. A
        // missing font ends the function at once, with the packs before it already written.
        if (!font_open(font_path(l.font))) {
            fprintf(stderr, "vtp_kit: no font %s\n", font_path(l.font).c_str());
            return 0;
        }
        std::vector<Object> objects;
        std::vector<std::vector<uint8_t>> gifs, i256, i16;
        for (const char* c = kCharacters; *c; ++c) {
            DepthScene s(130, 120);
            model_letter(s, l, *c, 96);
            objects.push_back(cut_object(s));
            gifs.push_back(object_gif(objects.back()));
            DepthScene is(ICON_SIDE, ICON_SIDE);
            // 60 is only the size to measure at; the fit of 54 decides the final one and leaves
            // about five pixels on each side.
            model_letter(is, l, *c, 60, 54);
            std::vector<uint8_t> a, b;
            icon_pixels(is, a, b);
            i256.push_back(a);
            i16.push_back(b);
        }
        int pack = 3 + style;
        char name[32];
        snprintf(name, sizeof name, "cyo\\pack_%d.dat", pack);
        ok &= disc_write_bytes(name, pack_file(gifs));
        snprintf(name, sizeof name, "cyo\\menu_%d.dat", pack);
        ok &= disc_write_bytes(name, icon_file(i256, 256));
        snprintf(name, sizeof name, "cyo\\menu_%dv.dat", pack);
        ok &= disc_write_bytes(name, icon_file(i16, 16));
        snprintf(name, sizeof name, "pack%d.png", pack);
        preview_sheet(name, objects);
        snprintf(name, sizeof name, "menu_%d.png", pack);
        preview_icons(name, i256, 4);
    }
    return ok;
}
