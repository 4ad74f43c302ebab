// The editor's library on the disc: backgrounds, packs and icons in the layouts the editor reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "disc_fixture.h"
#include "engine/background_tile.h"
#include "pictures/gif_objects.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"

namespace {

// Checks the editor's backgrounds, object packs and menu icons on the built disc, first by exact
// byte sizes and header words, then through the title's own decoders. The name helpers turn a
// number into a path under cyo/. read_pack walks a pack's offset table and decodes the GIF at each
// offset, and the pack, paste and icon tests build on its result. Size checks stand before the
// byte reads that depend on them, because a failed ASSERT ends the test before an index can run
// past the data.
std::string cyo(const char* format, int n) {
    char name[40];
    snprintf(name, sizeof name, format, n);
    return disc_file(std::string("cyo/") + name);
}
// Numbers below ten get a leading zero: 1 with ".btm" gives cyob01.btm, 12 with "v.bmp" gives
// cyob12v.bmp. The suffix becomes part of a printf format, so it must hold no percent sign.
std::string background_file(int n, const char* suffix) {
    return cyo(n < 10 ? (std::string("cyob0%d") + suffix).c_str() : (std::string("cyob%d") + suffix).c_str(), n);
}

struct Pack {
    std::vector<uint8_t> bytes;
    std::vector<DecodedGif> objects;
};

// A pack starts with a 32-bit count, then that many 32-bit offsets from the start of the file;
// object 2 has its offset at byte 4 + 4 * 2 = 12. The checks are EXPECTs because a fatal ASSERT
// cannot be used in a function that returns a value.
Pack read_pack(int n) {
    Pack p;
    p.bytes = file_bytes(cyo("pack_%d.dat", n));
    uint32_t count = le32(p.bytes, 0);
    EXPECT_LE(count, 128u);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t at = le32(p.bytes, 4 + 4 * k);
        EXPECT_LT(at, p.bytes.size());
        // Past the end, the size passed below would wrap to a huge number. That size reaches to
        // the end of the file, not to the end of this object.
        if (at >= p.bytes.size()) break;
        p.objects.push_back(decode_gif_memory(p.bytes.data() + at, p.bytes.size() - at));
    }
    return p;
}

// How far a tile's colours jump across its wrap, against the largest jump between two
// neighbouring columns (or rows) inside it: a seamless tile's wrap is no edge of its own.
double seam_ratio(const BackgroundTile& t, bool across) {
    // Colours are compared through the palette, since neighbouring index values may stand for very
    // different colours.
    auto diff = [&](int x0, int y0, int x1, int y1) {
        double d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(t.palette.rgb[t.pixels[y0][x0]][c] - t.palette.rgb[t.pixels[y1][x1]][c]);
        return d;
    };
    const int n = across ? TILE_WIDTH : TILE_HEIGHT, m = across ? TILE_HEIGHT : TILE_WIDTH;
    auto line_diff = [&](int i, int j) {  // between column (or row) i and j, averaged along it
        double d = 0;
        for (int k = 0; k < m; ++k) d += across ? diff(i, k, j, k) : diff(k, i, k, j);
        return d / m;
    };
    // A flat tile leaves this at zero; 0 / 0 below is then NaN, which fails the caller's
    // EXPECT_LE.
    double largest = 0;
    for (int i = 0; i + 1 < n; ++i) largest = std::max(largest, line_diff(i, i + 1));
    return line_diff(n - 1, 0) / largest;
}

}  // namespace

TEST(DiscLibrary, TwelveBackgroundsInEveryForm) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> tile = file_bytes(background_file(n, ".btm"));
        std::vector<uint8_t> thumb = file_bytes(background_file(n, "m.btm"));
        std::vector<uint8_t> thumb16 = file_bytes(background_file(n, "v.btm"));
        std::vector<uint8_t> tile16 = file_bytes(background_file(n, "v.bmp"));
        // After 4 bytes and a 768-byte palette come three 16-bit words and 120 * 50 = 6000 pixel
        // bytes; the "v" thumbnail packs two pixels to a byte, hence 3000. The bitmap's 118 bytes
        // are 54 of headers plus 16 four-byte colours, and its 60-byte rows need no padding.
        ASSERT_EQ(tile.size(), 4u + 768 + 6006);
        ASSERT_EQ(thumb.size(), 4u + 768 + 6006);
        ASSERT_EQ(thumb16.size(), 4u + 768 + 3006);
        ASSERT_EQ(tile16.size(), 118u + 3000);
        for (const auto* b : {&tile, &thumb, &thumb16}) {
            EXPECT_EQ(le16(*b, 772), 120);
            EXPECT_EQ(le16(*b, 774), 50);
            EXPECT_EQ(le16(*b, 776), 0);
        }
        // Thumbnails hold values 0..15, the editor adds its palette slot to them.
        for (size_t i = 778; i < thumb.size(); ++i) ASSERT_LT(thumb[i], 16);
        EXPECT_EQ(tile16[0], 'B');
        EXPECT_EQ(tile16[1], 'M');

        BackgroundTile t256, t16;
        ASSERT_EQ(background_tile_from_bytes(tile.data(), tile.size(), 256, &t256), 1);
        ASSERT_EQ(background_tile_from_bytes(tile16.data() + TILE_BMP_SKIP, tile16.size() - TILE_BMP_SKIP, 16, &t16), 1);
        for (const BackgroundTile* t : {&t256, &t16}) {
            EXPECT_LE(seam_ratio(*t, true), 1.05);
            EXPECT_LE(seam_ratio(*t, false), 1.05);
        }
        // A pattern, not a flat colour: many colours in the 256-colour tile.
        std::vector<int> used(256);
        for (int y = 0; y < TILE_HEIGHT; ++y)
            for (int x = 0; x < TILE_WIDTH; ++x) used[t256.pixels[y][x]] = 1;
        EXPECT_GE(std::count(used.begin(), used.end(), 1), 40);
    }
    EXPECT_FALSE(file_exists(background_file(13, ".btm")));
}

TEST(DiscLibrary, BackgroundTilesReadThroughTheDosLayer) {
    // Mapping Y: onto the disc's root makes Y:\cyo the same folder the other tests open by host
    // path.
    ASSERT_EQ(dos_map_drive('Y', disc_root()), 1);
    BackgroundTile t;
    EXPECT_EQ(load_background_tile("Y:\\cyo\\cyob01.btm", 256, &t), 1);
    EXPECT_EQ(load_background_tile("Y:\\cyo\\cyob12v.bmp", 16, &t), 1);
}

TEST(DiscLibrary, GraphicPacksHoldTheSameShapesInThreeSizes) {
    Pack packs[3] = {read_pack(0), read_pack(1), read_pack(2)};
    // Equal counts must hold before the loop, which uses one k for this pack and for pack 2.
    ASSERT_GE(packs[0].objects.size(), 20u);
    ASSERT_EQ(packs[1].objects.size(), packs[0].objects.size());
    ASSERT_EQ(packs[2].objects.size(), packs[0].objects.size());
    // Bounds for the longer side in each pack. The ranges do not overlap, so an object from one
    // size cannot pass in another's place.
    const int lo[3] = {30, 60, 110}, hi[3] = {52, 100, 160};
    for (int p = 0; p < 3; ++p)
        for (size_t k = 0; k < packs[p].objects.size(); ++k) {
            SCOPED_TRACE(std::to_string(p) + " object " + std::to_string(k));
            const DecodedGif& o = packs[p].objects[k];
            ASSERT_EQ(o.result, 0);
            int side = std::max(o.width, o.height);
            EXPECT_GE(side, lo[p]);
            EXPECT_LE(side, hi[p]);
            int top = *std::max_element(o.pixels.begin(), o.pixels.end());
            EXPECT_LE(top, 63);
            EXPECT_GE(top, 30);
            // A smooth relief: many depth values, not a flat plate.
            std::vector<int> seen(64);
            for (uint8_t v : o.pixels) seen[v] = 1;
            EXPECT_GE(std::count(seen.begin(), seen.end(), 1), p == 0 ? 5 : 12);
            // Corresponding shapes keep their proportions from size to size.
            const DecodedGif& large = packs[2].objects[k];
            // The tolerance leaves room for rounding to whole pixels: 45 by 30 is 1.5 and 140 by
            // 100 is 1.4, which still match.
            EXPECT_NEAR((double)o.width / o.height, (double)large.width / large.height, 0.25);
        }
}

TEST(DiscLibrary, LetterPacksHoldTheAlphabetAndDigits) {
    for (int p = 3; p <= 5; ++p) {
        Pack pack = read_pack(p);
        ASSERT_EQ(pack.objects.size(), 36u) << p;
        for (const DecodedGif& o : pack.objects) {
            ASSERT_EQ(o.result, 0);
            EXPECT_GE(o.height, 50);
            EXPECT_LE(o.height, 120);
            // Depth 0 is background. A letter of 50 by 60 has 3000 pixels and needs more than 375
            // above zero.
            long solid = std::count_if(o.pixels.begin(), o.pixels.end(), [](uint8_t v) { return v > 0; });
            EXPECT_GT(solid, (long)o.pixels.size() / 8);  // strokes thick enough to stand out
        }
    }
}

TEST(DiscLibrary, ObjectsPasteIntoTheDepthCanvas) {
    Pack pack = read_pack(2);
    ASSERT_FALSE(pack.objects.empty());
    // The 16-colour canvas has half the bytes per row, 260 for 520 pixels, as two pixels share a
    // byte.
    std::vector<uint8_t> canvas(520 * 446, 0), canvas16(260 * 446, 0);
    uint32_t at = le32(pack.bytes, 4);
    int w = 0, h = 0;
    ASSERT_EQ(gif_size_in_memory(pack.bytes.data() + at, pack.bytes.size() - at, &w, &h), 1);
    EXPECT_EQ(w, pack.objects[0].width);
    EXPECT_EQ(paste_gif_object(pack.bytes.data() + at, pack.bytes.size() - at, canvas.data(), 446, 100, 100), GIF_SUCCESS);
    EXPECT_EQ(paste_gif_object16(pack.bytes.data() + at, pack.bytes.size() - at, canvas16.data(), 446, 100, 100), GIF_SUCCESS);
    // The object's middle must land, unscaled, at the paste corner plus half its size. With w =
    // 140 and h = 120, canvas index 160 * 520 + 170 is compared with object index 60 * 140 + 70.
    EXPECT_EQ(canvas[(100 + h / 2) * 520 + 100 + w / 2], pack.objects[0].pixels[(h / 2) * w + w / 2]);
    EXPECT_GT(std::count(canvas16.begin(), canvas16.end(), 0), 0);
    EXPECT_LT(std::count(canvas16.begin(), canvas16.end(), 0), (long)canvas16.size());
}

TEST(DiscLibrary, MenuIconsForPacksTwoToFive) {
    for (int p = 2; p <= 5; ++p) {
        SCOPED_TRACE(p);
        size_t count = read_pack(p).objects.size();
        std::vector<uint8_t> i256 = file_bytes(cyo("menu_%d.dat", p)), i16 = file_bytes(cyo("menu_%dv.dat", p));
        // An icon is 6 header bytes plus 64 * 64 pixels, or half as many pixel bytes in the
        // 16-colour file. For 36 objects that makes 4 + 36 * 4102 = 147676 and 4 + 36 * 2054 =
        // 73948 bytes.
        ASSERT_EQ(i256.size(), 4 + count * 4102);
        ASSERT_EQ(i16.size(), 4 + count * 2054);
        for (size_t k = 0; k < count; ++k) {
            size_t a = 4 + k * 4102, b = 4 + k * 2054;
            EXPECT_EQ(le16(i256, a), 64);
            EXPECT_EQ(le16(i256, a + 2), 64);
            EXPECT_EQ(le16(i16, b), 64);
            EXPECT_EQ(le16(i16, b + 2), 64);
            // Greys of the editor's palette (0..63), and the object showing: bright pixels on black.
            long bright = 0;
            for (size_t i = 0; i < 4096; ++i) {
                ASSERT_LE(i256[a + 6 + i], 63);
                bright += i256[a + 6 + i] >= 24;
            }
            EXPECT_GT(bright, 200);
            long set = 0;
            // This counts non-zero bytes, each covering two pixels, so its threshold is lower than
            // the one for bright pixels.
            for (size_t i = 0; i < 2048; ++i) set += i16[b + 6 + i] != 0;
            EXPECT_GT(set, 100);
        }
    }
    EXPECT_FALSE(file_exists(cyo("menu_%d.dat", 0)));
    EXPECT_FALSE(file_exists(cyo("menu_%d.dat", 1)));
}
