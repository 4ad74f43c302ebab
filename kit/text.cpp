// FreeType lettering: each glyph rendered at its pen position (26.6 subpixel origin).
#include "kit/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <memory>

// Opens font faces through FreeType, measures text with them and draws it into coverage masks.
// Faces are cached by path, and the pointer handed out stays valid until font_close_all. The size
// is state on the shared face, so measuring and drawing set it again under g_lock before loading
// glyphs. That lock is recursive because centring and fitting hold it while calling the measuring
// and drawing functions, which lock again. Measuring and drawing step through the text with the
// same advance(), so their widths agree.
struct Font {
    FT_Face face = nullptr;
};

namespace {

FT_Library g_library = nullptr;
// FreeType's faces are not for several threads at once; pictures made in parallel letter in turn.
std::recursive_mutex g_lock;
// Owning the fonts through unique_ptr keeps handed-out pointers valid while the map grows.
std::map<std::string, std::unique_ptr<Font>> g_fonts;

// FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: size 24 becomes
// 1536.
void set_size(const TextStyle& s) { FT_Set_Char_Size(s.font->face, 0, (FT_F26Dot6)std::lround(s.size * 64), 72, 72); }

// Loads a glyph's outline, emboldened, rendered with its origin moved by the subpixel part.
bool load_glyph(const TextStyle& s, unsigned code, float subpixel_x) {
    FT_Face face = s.font->face;
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (s.embolden > 0) FT_Outline_Embolden(&face->glyph->outline, (FT_Pos)std::lround(s.embolden * 64));
    // Emboldening and shifting change the outline, so both must come before rendering turns it
    // into a bitmap.
    FT_Outline_Translate(&face->glyph->outline, (FT_Pos)std::lround(subpixel_x * 64), 0);
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

float advance(const TextStyle& s, unsigned code, unsigned next) {
    FT_Face face = s.font->face;
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return 0;
    // The loaded advance belongs to the plain outline, so the extra weight is added by hand.
    float a = face->glyph->advance.x / 64.f + s.embolden + s.tracking;
    // A next of 0 marks the last character, which has nothing to kern against.
    if (next && FT_HAS_KERNING(face)) {
        FT_Vector k;
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, code), FT_Get_Char_Index(face, next), FT_KERNING_UNFITTED,
                           &k) == 0)
            a += k.x / 64.f;
    }
    return a;
}

}  // namespace

Font* font_open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
    auto it = g_fonts.find(path);
    if (it != g_fonts.end()) return it->second.get();
    auto font = std::make_unique<Font>();
    // A failed open caches nothing, so a later call with the same path tries again.
    if (FT_New_Face(g_library, path.c_str(), 0, &font->face) != 0) return nullptr;
    Font* f = font.get();
    g_fonts[path] = std::move(font);
    return f;
}

void font_close_all() {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    // Faces go before the library that owns them. Font pointers still held elsewhere are dangling
    // after this.
    for (auto& f : g_fonts) FT_Done_Face(f.second->face);
    g_fonts.clear();
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

std::string font_path(const char* file_name) {
    std::string name = file_name;
    if (name.rfind("URW:", 0) == 0) return std::string(VTP_URW_FONT_DIR) + "/" + name.substr(4);
    return std::string(VTP_FONT_DIR) + "/" + name;
}

float text_width(const TextStyle& s, const std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!s.font) return 0;
    set_size(s);
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i)
        w += advance(s, (unsigned char)text[i], i + 1 < text.size() ? (unsigned char)text[i + 1] : 0);
    // advance() adds tracking after the last letter too; it is taken off here.
    return w - s.tracking;
}

float text_ascent(const TextStyle& s) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!s.font) return 0;
    set_size(s);
    if (FT_Load_Char(s.font->face, 'H', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return s.size * 0.7f;
    FT_BBox box;
    FT_Outline_Get_CBox(&s.font->face->glyph->outline, &box);
    return box.yMax / 64.f + s.embolden / 2;
}

void draw_text_mask(Mask& mask, const TextStyle& s, const std::string& text, float x, float baseline) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!s.font) return;
    set_size(s);
    float pen = x;
    int by = (int)std::lround(baseline);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned c = (unsigned char)text[i];
        unsigned next = i + 1 < text.size() ? (unsigned char)text[i + 1] : 0;
        // Floor, not a cast, keeps the fraction in 0..1 left of the mask too: pen -0.25 gives
        // whole -1 and fraction 0.75.
        float whole = std::floor(pen);
        if (load_glyph(s, c, pen - whole)) {
            FT_GlyphSlot g = s.font->face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            // bitmap_top counts upwards from the baseline while mask rows count down: baseline 40
            // and top 17 start at row 23.
            int ox = (int)whole + g->bitmap_left, oy = by - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col) {
                    int mx = ox + (int)col, my = oy + (int)row;
                    if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
                    float v = bm.buffer[row * bm.pitch + col] / 255.f;
                    float& a = mask.at(mx, my);
                    // Taking the larger value keeps overlapping letters from adding up past full
                    // coverage.
                    a = std::max(a, v);
                }
        }
        set_size(s);
        // Loading for the advance overwrites the glyph slot, so the bitmap must be copied first.
        pen += advance(s, c, next);
    }
}

void draw_text_centred(Mask& mask, const TextStyle& s, const std::string& text, float cx, float baseline) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    draw_text_mask(mask, s, text, cx - text_width(s, text) / 2, baseline);
}

float fit_text_size(TextStyle s, const std::string& text, float width, float max_size) {
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    s.size = max_size;
    float w = text_width(s, text);
    // One proportional step, no search: 200 pixels wide at size 40 against a width of 150 gives
    // 30.
    if (w > width) s.size = max_size * width / w;
    return s.size;
}

int mask_bounds(const Mask& m, int* x0, int* y0, int* x1, int* y1) {
    int a = m.width, b = m.height, c = -1, d = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.a[(size_t)y * m.width + x] > 0.02f) {
                a = std::min(a, x), b = std::min(b, y), c = std::max(c, x), d = std::max(d, y);
            }
    // With no pixel above the threshold c is still -1, and the outputs are left untouched.
    if (c < 0) return 0;
    *x0 = a, *y0 = b, *x1 = c + 1, *y1 = d + 1;
    return 1;
}
