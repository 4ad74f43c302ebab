// The gallery: each scene rendered by the title's own engine over its pattern, the index, the
// second pictures, and the 16-colour pictures made as the installer makes them.
#include "kit/gallery.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine/stereogram_render.h"
#include "installer/dither_to_palette.h"
#include "kit/depth_scene.h"
#include "kit/disc.h"
#include "kit/gallery_scenes.h"
#include "kit/library_formats.h"
#include "kit/preview.h"
#include "kit/quantize.h"
#include "kit/tiles.h"


namespace {

const int kWidth = 640, kHeight = 446;

// Contact sheets for looking at many pictures at once: each picture at a third of its size.
struct Sheet {
    Image image{5 * 214, 4 * 150, hex(0x202020)};
    int count = 0;
    void add(const Image& picture) {
        Image small = downsample(picture, 3);
        int ox = (count % 5) * 214 + 2, oy = (count / 5) * 150 + 2;
        for (int y = 0; y < small.height && oy + y < image.height; ++y)
            for (int x = 0; x < small.width && ox + x < image.width; ++x) image.at(ox + x, oy + y) = small.at(x, y);
        ++count;
    }
};

Sheet g_depth_sheet, g_second_sheet;

// The 16-colour picture: the ".pal" palette (four interface greys and twelve of the picture's
// own colours) and the installer's conversion of the 256-colour picture onto it.
int write_16(const std::string& folder16, const std::string& stem, const Image& colours_from, const std::vector<uint8_t>& pixels,
             const Palette& palette) {
    Palette pal16 = to_palette(choose_palette(colours_from, 16, interface_greys()));
    std::vector<uint8_t> raster = pixels;
    int ok = dither_to_palette_on(raster.data(), kWidth, kHeight, palette, pal16, nullptr, 1);  // every core is busy already
    ok &= disc_write_bytes(folder16 + "\\" + stem + ".pal", pal_file(pal16));
    ok &= disc_write_gif(folder16 + "\\" + stem + ".gif", raster.data(), pal16, kWidth, kHeight);
    preview_indexed(folder16 + "_" + stem + ".png", raster.data(), kWidth, kHeight, pal16);
    return ok;
}

int write_stereogram(const GalleryEntry& e, const std::vector<uint8_t>& depth) {
    Image pattern = render_pattern(gallery_pattern(e.pattern));
    Indexed tile = tile_256(pattern);
    auto bt_block = std::make_unique<BackgroundTile>();
    BackgroundTile& bt = *bt_block;
    bt.colours = 256;
    bt.palette = tile.palette;
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) bt.pixels[y][x] = tile.px[(size_t)y * TILE_WIDTH + x];
    DepthMap map{depth.data(), 256};
    std::vector<uint8_t> out((size_t)kWidth * kHeight);
    render_stereogram_rows(map, bt, out.data());
    int ok = disc_write_gif("ograms\\" + e.stem + ".gif", out.data(), tile.palette, kWidth, kHeight);
    preview_indexed("ograms_" + e.stem + ".png", out.data(), kWidth, kHeight, tile.palette);
    ok &= write_16("ograms16", e.stem, pattern, out, tile.palette);
    return ok;
}

int write_second(const GalleryEntry& e, const DepthScene& s, Image* sheet_picture) {
    Image img(kWidth, kHeight);
    const int ox = (kWidth - SCENE_W) / 2;
    Rgb top = e.plane_top, bottom = e.plane_bottom;
    fill(img, [&](int, int y) { return mix(top, bottom, (float)y / kHeight); });
    Image lit = shade_scene(s, [&](int, int y) { return mix(top, bottom, (float)y / kHeight); }, 0.9f);
    for (int y = 0; y < SCENE_H; ++y)
        for (int x = 0; x < SCENE_W; ++x) img.at(x + ox, y) = lit.at(x, y);
    Indexed a = quantize(img, 256, interface_greys(), 0.45f);
    int ok = disc_write_gif("ggrams\\" + e.stem + ".gif", a.px.data(), a.palette, kWidth, kHeight);
    preview_indexed("ggrams_" + e.stem + ".png", a.px.data(), kWidth, kHeight, a.palette);
    if (previews_wanted()) *sheet_picture = indexed_to_image(a.px.data(), kWidth, kHeight, a.palette);
    ok &= write_16("ggrams16", e.stem, img, a.px, a.palette);
    return ok;
}

// What one entry gives: its files are written by the thread that made it, the index line and
// the contact sheets afterwards in the list's order.
struct Made {
    int ok = 1;
    std::vector<uint8_t> depth;
    Image second;
};

void make_entry(const GalleryEntry& e, Made* m) {
    DepthScene s(SCENE_W, SCENE_H);
    e.model(s);
    m->depth = depth_values(s);
    m->ok &= write_stereogram(e, m->depth);
    Palette greys{};
    for (int i = 0; i < 64; ++i) greys.rgb[i][0] = greys.rgb[i][1] = greys.rgb[i][2] = 4 * i;
    m->ok &= side_write_gif(e.stem + ".gif", m->depth.data(), greys, SCENE_W, SCENE_H);
    m->ok &= write_second(e, s, &m->second);
}

}  // namespace

int make_gallery() {
    const std::vector<GalleryEntry> entries = gallery_entries();
    std::vector<Made> made(entries.size());
    // Each picture is its own work: they are shared out among the processors.
    std::atomic<size_t> next{0};
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> workers;
    for (size_t t = 0; t < std::min(threads, entries.size()); ++t)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < entries.size();) make_entry(entries[i], &made[i]);
        });
    for (std::thread& w : workers) w.join();

    int ok = 1;
    std::string index;
    for (size_t k = 0; k < entries.size(); ++k) {
        const GalleryEntry& e = entries[k];
        ok &= made[k].ok;
        if (previews_wanted()) {
            g_second_sheet.add(made[k].second);
            const std::vector<uint8_t>& grey = made[k].depth;
            Palette greys{};
            for (int i = 0; i < 64; ++i) greys.rgb[i][0] = greys.rgb[i][1] = greys.rgb[i][2] = 4 * i;
            preview_indexed("depth_" + e.stem + ".png", grey.data(), SCENE_W, SCENE_H, greys);
            g_depth_sheet.add(indexed_to_image(grey.data(), SCENE_W, SCENE_H, greys));
        }
        index += "\"" + e.title + "\" \"" + e.stem + "\"";
        if (!e.kind.empty()) index += " \"" + e.kind + "\"";
        index += "\n";
    }
    index += "\"<<END>>\"\n";
    ok &= disc_write_text("ograms\\gramindx.txt", index);
    preview("sheet_depth.png", g_depth_sheet.image);
    preview("sheet_second.png", g_second_sheet.image);
    return ok;
}
