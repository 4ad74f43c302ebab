// vantatool render and reveal, run as the program: files in, files and exit status out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "display/screen.h"
#include "engine/stereogram_render.h"
#include "pictures/bmp_reader.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "support/headless_host.h"

#ifdef VTP_BIN_vantatool

namespace {

// Runs the vantatool binary through the shell on files made in a temporary folder, then checks its
// exit status and the BMP it writes. Tiles holds each background twice, as the bytes of a tile
// file and as a BackgroundTile in memory. The program reads the first, while expected_picture
// passes the second straight to render_stereogram_rows, so the two results can be compared pixel
// by pixel. The reveal tests use a rendered stereogram or a hand-made repeating picture as input
// and look at the grey levels that come back. All random data comes from the shared g_seed, which
// no test resets, so it depends on which tests ran before.
int run(const std::string& arguments) {
    const std::string command = std::string(VTP_BIN_vantatool) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // The tests expect 0 for success, 1 for a file that cannot be used and 2 for a bad command
    // line. The -1 for a shell that did not exit normally matches none of these.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ASSERT_NE needs a function returning void and leaves only this helper when it fails; the calling
// test carries on.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    DosFile* f = dos_open_host(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    dos_write(bytes.data(), 1, bytes.size(), f);
    dos_close(f);
}

uint32_t g_seed = 7;
// A linear congruential generator that relies on 32-bit wraparound. The low bits of such a
// sequence repeat quickly, so the lowest eight are dropped before the remainder is taken. The
// result is 0 to n - 1, and n must be above zero.
int random_below(int n) {
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(n));
}

// Random dots in both tile forms, with the same pixels and palette.
struct Tiles {
    BackgroundTile tile256{}, tile16{};
    std::vector<uint8_t> btm, bmp;
    Tiles() {
        // 6778 bytes: 4 left at zero, 768 of palette from offset 4, 6 that hold the size from 772,
        // and 120 x 50 pixels from 778.
        btm.assign(4 + 768 + 6 + 6000, 0);
        // 54 header bytes, 16 palette entries of 4 bytes, then 50 rows of 60 bytes with two pixels
        // in each. The header stays zero, and the render test still expects this file to be
        // accepted.
        bmp.assign(54 + 64 + 3000, 0);
        tile256.colours = 256;
        tile16.colours = 16;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                const int v = random_below(256);
                btm[4 + 3 * i + c] = static_cast<uint8_t>(v);
                tile256.palette.rgb[i][c] = v;
                if (i < 16) {
                    // BMP palette entries run blue, green, red, so red (c = 0) lands at offset 2
                    // of its entry. The 16-colour tile shares the first 16 colours of the other
                    // one.
                    bmp[54 + 4 * i + 2 - c] = static_cast<uint8_t>(v);
                    tile16.palette.rgb[i][c] = v;
                }
            }
        btm[772] = 120, btm[774] = 50;
        for (int r = 0; r < 50; ++r)
            for (int k = 0; k < 120; ++k) {
                tile256.pixels[r][k] = static_cast<uint8_t>(random_below(256));
                btm[778 + r * 120 + k] = tile256.pixels[r][k];
                tile16.pixels[r][k] = static_cast<uint8_t>(random_below(16));
                // BMP rows are stored bottom up: row 0 starts at 118 + 49 * 60 = 3058 and row 49
                // at 118. A row of 60 bytes is already a multiple of four and needs no padding.
                uint8_t& b = bmp[118 + (49 - r) * 60 + k / 2];
                // The even pixel sets the high half and clears the low one, then the odd pixel
                // fills the low half, so k must go upwards. Pixels 5 and 9 give 0x59.
                b = static_cast<uint8_t>(k & 1 ? (b & 0xF0) | tile16.pixels[r][k] : tile16.pixels[r][k] << 4);
            }
    }
};

// A 300 x 200 depth object: a gentle ramp with a nearest plateau and transparent corners.
std::vector<uint8_t> depth_object(int* width, int* height) {
    *width = 300, *height = 200;
    std::vector<uint8_t> v(300 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // The ramp reaches at most 29 + 9 = 38, well below the plateau's 63, so the plateau
            // stays the nearest part.
            int d = x / 10 + y / 20;
            if (x >= 150 && x < 280 && y >= 40 && y < 180) d = 63;
            if (x < 20 && y < 20) d = 0;
            v[y * 300 + x] = static_cast<uint8_t>(d);
        }
    return v;
}

void write_depth_gif(const std::string& path, const std::vector<uint8_t>& values, int width, int height) {
    Palette grey{};
    // Entry i is grey level i, so a pixel's index and its brightness state the same depth.
    for (int i = 0; i < 256; ++i) grey.rgb[i][0] = grey.rgb[i][1] = grey.rgb[i][2] = i;
    DosFile* f = dos_open_host(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    static GifEncoder encoder;
    // The static encoder outlives the call, so it is reset here to keep one file's state out of
    // the next.
    encoder = GifEncoder{};
    ASSERT_EQ(write_gif_file(&encoder, values.data(), grey, width, height, f), 1);
    dos_close(f);
}

// What the editor would hold after pasting the object at the top left of an empty map.
std::vector<uint8_t> expected_picture(const std::vector<uint8_t>& values, int width, int height, int colours,
                                      const BackgroundTile& tile) {
    std::vector<uint8_t> map(depth_map_pixel_bytes(colours), 0);
    for (int y = 0; y < height; ++y) {
        // Zeros to the right of the object stand for empty map. The object must be no wider than
        // DEPTH_MAP_WIDTH, or the copy below would run past the row.
        uint8_t row[DEPTH_MAP_WIDTH] = {};
        for (int x = 0; x < width; ++x) row[x] = values[y * width + x];
        uint8_t* dest = map.data() + y * depth_map_row_bytes(colours);
        if (colours == 16) {
            // Six-bit depths drop to four bits: 63 becomes 15, 38 becomes 9, and 1 to 3 become 0,
            // the same as empty map.
            for (int x = 0; x < DEPTH_MAP_WIDTH; ++x) row[x] = static_cast<uint8_t>((row[x] >> 2) & 15);
            pack_planar_row(dest, row, DEPTH_MAP_WIDTH);
        } else {
            std::memcpy(dest, row, DEPTH_MAP_WIDTH);
        }
    }
    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(DepthMap{map.data(), colours}, tile, picture.data());
    return picture;
}

// Googletest builds a new fixture for each test, so each one gets its own tiles and folder and can
// add files without disturbing the others.
struct VantatoolEngine : ::testing::Test {
    std::string folder;
    Tiles tiles;
    std::vector<uint8_t> values;
    int width = 0, height = 0;
    void SetUp() override {
        folder = make_temp_folder("vantatool-engine");
        write_bytes(folder + "/cyob01.btm", tiles.btm);
        write_bytes(folder + "/cyob01v.bmp", tiles.bmp);
        values = depth_object(&width, &height);
        write_depth_gif(folder + "/depth.gif", values, width, height);
    }
    std::string at(const char* name) const { return folder + "/" + name; }
};

TEST_F(VantatoolEngine, RenderWritesTheEditorsPictureInBothModes) {
    struct Case { const char* tile; const char* extra; int colours; int bits; long size; };
    // The sizes are header, palette and pixels: 54 + 1024 + 640 * 446 = 286518 for 8 bits, and 54
    // + 64 + 320 * 446 = 142838 for 4 bits.
    const Case cases[] = {{"cyob01.btm", "", 256, 8, 286518}, {"cyob01v.bmp", " --colours 16", 16, 4, 142838}};
    for (const Case& c : cases) {
        const std::string out = at(c.colours == 16 ? "out16.bmp" : "out256.bmp");
        ASSERT_EQ(run("render " + at("depth.gif") + " " + at(c.tile) + " " + out + c.extra), 0);
        DosFile* f = dos_open_host(out.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(dos_file_size(f), c.size);
        BmpImage image;
        ASSERT_EQ(read_bmp_file(f, &image), 1);
        dos_close(f);
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 446);
        EXPECT_EQ(image.bits, c.bits);
        const BackgroundTile& tile = c.colours == 16 ? tiles.tile16 : tiles.tile256;
        for (int i = 0; i < c.colours; ++i)
            for (int k = 0; k < 3; ++k) ASSERT_EQ(image.rgb[i][k], tile.palette.rgb[i][k]) << "entry " << i;
        const std::vector<uint8_t> expect = expected_picture(values, width, height, c.colours, tile);
        // Both sides hold one byte per pixel with the top row first, even when the file itself
        // packs two pixels into a byte.
        EXPECT_EQ(0, std::memcmp(expect.data(), image.pixels, expect.size())) << c.colours << " colours";
        free_bmp(&image);
    }
}

TEST_F(VantatoolEngine, RenderRefusesWhatItCannotUse) {
    const std::string out = at("out.bmp");
    // With no output path, or with a colour count of 8, the command line itself is wrong, hence 2.
    // The cases after these two are well formed but name unusable files, hence 1.
    EXPECT_EQ(run("render " + at("depth.gif") + " " + at("cyob01.btm")), 2);
    EXPECT_EQ(run("render " + at("depth.gif") + " " + at("cyob01.btm") + " " + out + " --colours 8"), 2);
    EXPECT_EQ(run("render " + at("missing.gif") + " " + at("cyob01.btm") + " " + out), 1);
    EXPECT_EQ(run("render " + at("cyob01.btm") + " " + at("cyob01.btm") + " " + out), 1);  // not a GIF
    EXPECT_EQ(run("render " + at("depth.gif") + " " + at("missing.btm") + " " + out), 1);
    // One byte short of the full 6778, so only the last pixel is absent.
    std::vector<uint8_t> short_tile(tiles.btm.begin(), tiles.btm.end() - 1);
    write_bytes(at("short.btm"), short_tile);
    EXPECT_EQ(run("render " + at("depth.gif") + " " + at("short.btm") + " " + out), 1);
    std::vector<uint8_t> wide(600 * 10, 5);
    // Only the width is too large here: 10 rows are fewer than the 200 of the fixture's object,
    // which is accepted.
    write_depth_gif(at("wide.gif"), wide, 600, 10);
    EXPECT_EQ(run("render " + at("wide.gif") + " " + at("cyob01.btm") + " " + out), 1);
    std::vector<uint8_t> gif;
    {
        DosFile* f = dos_open_host(at("depth.gif").c_str(), "rb");
        gif.resize(static_cast<size_t>(dos_file_size(f)));
        dos_read(gif.data(), 1, gif.size(), f);
        dos_close(f);
    }
    gif.resize(gif.size() / 2);  // data cut short: the reader's code 3
    write_bytes(at("cut.gif"), gif);
    EXPECT_EQ(run("render " + at("cut.gif") + " " + at("cyob01.btm") + " " + out), 1);
    EXPECT_EQ(run("render " + at("depth.gif") + " " + at("cyob01.btm") + " " + folder + "/no/such/out.bmp"), 1);
}

// The classic loader reads a 16-colour tile at fixed offsets, so any other BMP drew garbage.
TEST_F(VantatoolEngine, RenderConvertsOrRefusesA16ColourTileOfAnotherLayout) {
    auto write_tile = [&](const char* name, const uint8_t* pixels, int w, int h, const Palette& palette, int bits) {
        DosFile* f = dos_open_host(at(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        write_pixels_bmp_file(f, pixels, w, h, palette, bits);
        dos_close(f);
    };
    // Eight bits per pixel, but with indices below 16 only, so it can be converted without loss.
    // The next tile uses indices above 15, and the third has the right depth but half the width.
    write_tile("tile8.bmp", &tiles.tile16.pixels[0][0], 120, 50, tiles.tile16.palette, 8);
    write_tile("many.bmp", &tiles.tile256.pixels[0][0], 120, 50, tiles.tile256.palette, 8);
    write_tile("small.bmp", &tiles.tile16.pixels[0][0], 60, 50, tiles.tile16.palette, 4);
    const std::string depth = at("depth.gif") + " ";
    ASSERT_EQ(run("render " + depth + at("cyob01v.bmp") + " " + at("classic.bmp") + " --colours 16"), 0);
    ASSERT_EQ(run("render " + depth + at("tile8.bmp") + " " + at("converted.bmp") + " --colours 16"), 0);
    auto bytes_of = [](const std::string& path) {
        std::string b;
        if (DosFile* f = dos_open_host(path.c_str(), "rb")) {
            b.resize(static_cast<size_t>(dos_file_size(f)));
            dos_read(&b[0], 1, b.size(), f);
            dos_close(f);
        }
        return b;
    };
    // Whole files are compared, so the converted tile must give the same palette and header as the
    // classic one, not just the same pixels.
    EXPECT_EQ(bytes_of(at("converted.bmp")), bytes_of(at("classic.bmp")));
    for (const char* name : {"many.bmp", "small.bmp"}) {
        EXPECT_EQ(run("render " + depth + at(name) + " " + at("refused.bmp") + " --colours 16"), 1) << name;
        // A refusal must also leave no output file behind. Both names share this path, so a file
        // left by the first would show up in the second round too.
        EXPECT_EQ(dos_open_host(at("refused.bmp").c_str(), "rb"), nullptr) << name;
    }
}

// The grey the revealed picture holds at (x, y).
int grey_at(const BmpImage& image, int x, int y) { return image.rgb[image.pixels[y * image.width + x]][0]; }

TEST_F(VantatoolEngine, RevealShowsNearerBrighterInBothModes) {
    ASSERT_EQ(run("render " + at("depth.gif") + " " + at("cyob01.btm") + " " + at("s256.bmp")), 0);
    ASSERT_EQ(run("render " + at("depth.gif") + " " + at("cyob01v.bmp") + " " + at("s16.bmp") + " --colours 16"), 0);
    for (const char* name : {"s256.bmp", "s16.bmp"}) {
        const std::string out = at("revealed.bmp");
        ASSERT_EQ(run("reveal " + at(name) + " " + out), 0) << name;
        BmpImage image;
        DosFile* f = dos_open_host(out.c_str(), "rb");
        ASSERT_EQ(read_bmp_file(f, &image), 1);
        dos_close(f);
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 446);
        EXPECT_EQ(image.bits, 8);
        // Plateau (object value 63) at screen columns 230..359, rows 40..179; empty map below row 200.
        const int plateau = grey_at(image, 300, 100), ramp = grey_at(image, 200, 30);
        const int empty = grey_at(image, 300, 300), margin = grey_at(image, 620, 300);
        EXPECT_GT(plateau, ramp) << name;
        EXPECT_GT(ramp, empty) << name;
        EXPECT_GE(empty, margin) << name;
        // The samples stay inside the plateau, at least 14 columns and 20 rows from its edges,
        // where the depth is uniform.
        for (int y = 60; y < 160; y += 7)
            for (int x = 250; x < 350; x += 5) ASSERT_EQ(grey_at(image, x, y), plateau) << name << " " << x << "," << y;
        free_bmp(&image);
    }
}

TEST_F(VantatoolEngine, RevealTakesAnyWidthAndChecksItsRange) {
    // A picture 100 wide repeating every 60: the default range is cut to what fits.
    const int w = 100, h = 20;
    std::vector<uint8_t> pixels(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * w + x] = static_cast<uint8_t>(x < 60 ? random_below(256) : pixels[y * w + x - 60]);
    DosFile* f = dos_open_host(at("narrow.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    write_pixels_bmp_file(f, pixels.data(), w, h, tiles.tile256.palette, 8);
    dos_close(f);
    ASSERT_EQ(run("reveal " + at("narrow.bmp") + " " + at("narrow-out.bmp")), 0);
    BmpImage image;
    f = dos_open_host(at("narrow-out.bmp").c_str(), "rb");
    ASSERT_EQ(read_bmp_file(f, &image), 1);
    dos_close(f);
    ASSERT_EQ(image.width, w);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(grey_at(image, i % w, i / w), grey_at(image, 0, 0)) << i;
    EXPECT_GT(grey_at(image, 0, 0), 0);  // found, all at one depth
    free_bmp(&image);
    // The range is valid in itself, but no period from 110 up fits a picture 100 wide, so this is
    // 1 and not 2.
    EXPECT_EQ(run("reveal " + at("narrow.bmp") + " " + at("narrow-out.bmp") + " --min-period 110 --max-period 150"), 1);
    EXPECT_EQ(run("reveal " + at("narrow.bmp") + " " + at("x.bmp") + " --min-period 90 --max-period 80"), 2);
    EXPECT_EQ(run("reveal " + at("narrow.bmp") + " " + at("x.bmp") + " --min-period=1"), 2);
    EXPECT_EQ(run("reveal " + at("narrow.bmp") + " " + at("x.bmp") + " --max-period abc"), 2);
    EXPECT_EQ(run("reveal " + at("narrow.bmp")), 2);
    EXPECT_EQ(run("reveal " + at("missing.bmp") + " " + at("x.bmp")), 1);
    EXPECT_EQ(run("reveal " + at("depth.gif") + " " + at("x.bmp")), 1);
}

}  // namespace

#endif
