// Background tiles from their two file forms; short or missing files fail without a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/background_tile.h"
#include "support/headless_host.h"
#include "platform/dos.h"

namespace {

// A ".btm": 4 bytes, 768 palette bytes, a 120 x 50 picture buffer.
std::vector<uint8_t> btm_bytes() {
    // 6778 bytes in all: the palette starts at 4, the picture header at 772 and the pixels at 778.
    std::vector<uint8_t> b(4 + 768 + 6 + 6000);
    for (int i = 0; i < 768; ++i) b[4 + i] = static_cast<uint8_t>(i * 7);
    // Only the low bytes of the two sizes need setting, as both are under 256 and the buffer
    // starts as zeros.
    b[772] = 120, b[774] = 50;
    // The sum goes up to 266 and wraps in the byte, so the last pixel of row 49 is 10.
    for (int r = 0; r < 50; ++r)
        for (int k = 0; k < 120; ++k) b[778 + r * 120 + k] = static_cast<uint8_t>(r * 3 + k);
    return b;
}

// A 16-colour ".bmp": 54 header bytes, 16 x (blue, green, red, 0), 50 rows of 60 bytes bottom first.
std::vector<uint8_t> bmp16_bytes() {
    std::vector<uint8_t> b(54 + 64 + 3000);
    b[0] = 'B', b[1] = 'M';
    // The three colours run differently so that a swapped channel shows: entry 3 is blue 3, green
    // 48, red 252.
    for (int i = 0; i < 16; ++i) {
        b[54 + 4 * i] = static_cast<uint8_t>(i);          // blue
        b[54 + 4 * i + 1] = static_cast<uint8_t>(16 * i); // green
        b[54 + 4 * i + 2] = static_cast<uint8_t>(255 - i); // red
    }
    // The left pixel of each pair sits in the high nibble and tells the stored row; the right one
    // tells the byte's place. Byte 1 of stored row 49 is 0x11, and byte 2 is 0x12.
    for (int stored = 0; stored < 50; ++stored)
        for (int k = 0; k < 60; ++k) b[118 + stored * 60 + k] = static_cast<uint8_t>((stored % 16) << 4 | (k % 16));
    return b;
}

// The path comes back even when the file can't be opened, because EXPECT_NE records the failure
// and goes on.
std::string write_file(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    DosFile* f = dos_open_host(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        dos_write(bytes.data(), 1, bytes.size(), f);
        dos_close(f);
    }
    return path;
}

// Gives 0 both for a file that doesn't open and for one the reader turns down, so a caller can't
// tell the two apart.
int read_host(const std::string& path, int colours, BackgroundTile* tile) {
    DosFile* f = dos_open_host(path.c_str(), "rb");
    if (!f) return 0;
    const int ok = read_background_tile(f, colours, tile);
    dos_close(f);
    return ok;
}

TEST(BackgroundTile, TwoFiftySixColourForm) {
    const std::string folder = make_temp_folder("tile256");
    BackgroundTile tile;
    ASSERT_EQ(read_host(write_file(folder, "cyob01.btm", btm_bytes()), 256, &tile), 1);
    EXPECT_EQ(tile.colours, 256);
    EXPECT_EQ(tile.palette.rgb[0][0], 0);
    EXPECT_EQ(tile.palette.rgb[1][0], (3 * 7) & 255);  // entry 1 red is palette byte 3
    // Byte 767 of the palette is the blue of the last entry, 5369 cut to 249, which shows that the
    // palette was read to its end.
    EXPECT_EQ(tile.palette.rgb[255][2], (767 * 7) & 255);
    EXPECT_EQ(tile.pixels[0][0], 0);
    EXPECT_EQ(tile.pixels[0][119], 119);
    EXPECT_EQ(tile.pixels[49][5], 49 * 3 + 5);
}

TEST(BackgroundTile, SixteenColourFormIsStoredBottomRowFirst) {
    const std::string folder = make_temp_folder("tile16");
    BackgroundTile tile;
    ASSERT_EQ(read_host(write_file(folder, "cyob01v.bmp", bmp16_bytes()), 16, &tile), 1);
    EXPECT_EQ(tile.colours, 16);
    EXPECT_EQ(tile.palette.rgb[3][0], 252);  // red from the third byte
    EXPECT_EQ(tile.palette.rgb[3][1], 48);
    EXPECT_EQ(tile.palette.rgb[3][2], 3);
    // The file has entries 0 to 15 only; the one after them must read as zero.
    EXPECT_EQ(tile.palette.rgb[16][0], 0);
    // Tile row 0 is stored row 49 (49 % 16 = 1 in the high nibbles).
    EXPECT_EQ(tile.pixels[0][0], 1);
    EXPECT_EQ(tile.pixels[0][1], 0);
    // Pixel 3 is the low nibble of byte 1, hence 1.
    EXPECT_EQ(tile.pixels[0][3], 1);
    EXPECT_EQ(tile.pixels[49][0], 0);
    // Pixel 119 is the low nibble of byte 59, which is 11.
    EXPECT_EQ(tile.pixels[49][119], 59 % 16);
    // Tile row 48 is stored row 1, and an even pixel shows the stored row.
    EXPECT_EQ(tile.pixels[48][2], 1);
}

TEST(BackgroundTile, ShortOrMissingFilesFail) {
    const std::string folder = make_temp_folder("tileshort");
    BackgroundTile tile;
    std::vector<uint8_t> btm = btm_bytes();
    // One byte less than the layout is already a failure, not a tile with a blank last pixel.
    btm.pop_back();
    EXPECT_EQ(read_host(write_file(folder, "short.btm", btm), 256, &tile), 0);
    std::vector<uint8_t> bmp = bmp16_bytes();
    bmp.pop_back();
    EXPECT_EQ(read_host(write_file(folder, "short.bmp", bmp), 16, &tile), 0);
    EXPECT_EQ(read_host(write_file(folder, "empty.btm", {}), 256, &tile), 0);
    EXPECT_EQ(read_host(write_file(folder, "tiny.bmp", {'B', 'M'}), 16, &tile), 0);
    EXPECT_EQ(read_host(folder + "/missing.btm", 256, &tile), 0);
    EXPECT_EQ(read_background_tile(nullptr, 256, &tile), 0);
    // Longer files are fine: only what the layout names is read.
    std::vector<uint8_t> longer = btm_bytes();
    longer.resize(9000, 0xEE);
    EXPECT_EQ(read_host(write_file(folder, "long.btm", longer), 256, &tile), 1);
    // 8 is not one of the two colour counts, so good bytes don't help. The vector behind data()
    // lives until the end of the whole expression, which keeps the pointer valid during the call.
    EXPECT_EQ(background_tile_from_bytes(btm_bytes().data(), btm_bytes().size(), 8, &tile), 0);
}

TEST(BackgroundTile, DosPathsGoThroughTheDrives) {
    // The host has to be started before a path with a drive letter is used.
    start_headless_host();
    ASSERT_EQ(dos_mkdir("C:\\CYO"), 1);
    DosFile* f = dos_open("C:\\CYO\\CYOB02.BTM", "wb");
    ASSERT_NE(f, nullptr);
    const std::vector<uint8_t> bytes = btm_bytes();
    dos_write(bytes.data(), 1, bytes.size(), f);
    dos_close(f);
    BackgroundTile tile;
    // The file was made with capitals and is asked for in small letters, so the lookup must not
    // depend on case.
    EXPECT_EQ(load_background_tile("C:\\cyo\\cyob02.btm", 256, &tile), 1);
    EXPECT_EQ(tile.pixels[10][10], 40);
    EXPECT_EQ(load_background_tile("C:\\cyo\\cyob03.btm", 256, &tile), 0);
}

}  // namespace
