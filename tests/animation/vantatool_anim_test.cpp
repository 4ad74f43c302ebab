// vantatool animate, anim2gif and anim2bmp through the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation_file.h"
#include "animation_fixture.h"
#include "display/screen.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

RunResult vantatool(const std::vector<std::string>& args, const std::string& folder) {
    // The program's own path comes first, as in any argument list.
    std::vector<std::string> all = {VTP_BIN_vantatool};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(all, folder);
}

// A grey depth GIF: black, with a white square at x0.
void depth_gif(const std::string& path, int x0) {
    // The picture is 200 x 100 and the square covers rows 30 to 69, so the top row stays black
    // whatever x0 is.
    std::vector<uint8_t> pixels(200 * 100, 0);
    for (int y = 30; y < 70; ++y)
        for (int x = x0; x < x0 + 40; ++x) pixels[size_t(y * 200 + x)] = 255;
    Palette greys{};
    for (int i = 0; i < 256; ++i) greys.rgb[i][0] = greys.rgb[i][1] = greys.rgb[i][2] = i;
    static GifEncoder encoder;
    DosFile* f = dos_open_host(path.c_str(), "wb");
    write_gif_file(&encoder, pixels.data(), greys, 200, 100, f);
    dos_close(f);
}

void tile_bmp(const std::string& path) {
    std::vector<uint8_t> pixels(120 * 50);
    uint32_t r = 7;
    // The top four bits are used because the low bits of such a generator repeat quickly: the
    // lowest four come round every 16 steps. The shift by 28 leaves colours 0 to 15.
    for (uint8_t& v : pixels) v = uint8_t((r = r * 1664525u + 1013904223u) >> 28);  // no period of its own
    Palette p{};
    for (int i = 0; i < 16; ++i) p.rgb[i][0] = p.rgb[i][1] = p.rgb[i][2] = i * 17;
    DosFile* f = dos_open_host(path.c_str(), "wb");
    // The last argument is the bits per pixel, which fits the 16 colours set above.
    write_pixels_bmp_file(f, pixels.data(), 120, 50, p, 4);
    dos_close(f);
}

TEST(VantatoolAnimations, MakesAnAnimationAndSharesItAsALoopingGif) {
    const std::string dir = make_temp_folder("anim-tool");
    depth_gif(dir + "/a.gif", 40);
    depth_gif(dir + "/b.gif", 80);
    tile_bmp(dir + "/tile.bmp");
    // The option after b.gif belongs to that picture alone, so the holds read back below are 0 and
    // 1.
    RunResult r = vantatool({"animate", dir + "/m.~ni", dir + "/tile.bmp", dir + "/a.gif", dir + "/b.gif", "--hold", "1"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;

    static Animation a;
    DosFile* f = dos_open_host((dir + "/m.~ni").c_str(), "rb");
    ASSERT_EQ(read_animation(f, 1, &a, nullptr), ANIM_LOADED);
    dos_close(f);
    EXPECT_EQ(a.frame_count, 2);
    EXPECT_EQ(a.steps, 2);
    EXPECT_EQ(a.hold_of_step[0], 0);
    EXPECT_EQ(a.hold_of_step[1], 1);
    EXPECT_EQ(a.palette[15][0], 255);
    std::vector<uint8_t> p0(FRAME_WIDTH * FRAME_HEIGHT), p1(FRAME_WIDTH * FRAME_HEIGHT);
    pixels_from_frame_image(a.frames[0], p0.data());
    pixels_from_frame_image(a.frames[1], p1.data());
    free_frames(&a);
    // The rows without the square repeat the tile's row; where the square stands they differ,
    // and it stands elsewhere in each frame.
    EXPECT_EQ(std::vector<uint8_t>(p0.begin(), p0.begin() + FRAME_WIDTH), std::vector<uint8_t>(p1.begin(), p1.begin() + FRAME_WIDTH));
    // The tile is 120 wide, so over flat depth a pixel equals the one 120 further on.
    EXPECT_EQ(p0[5], p0[125]);
    // The middle row crosses the square in both frames, at different x, so the two rows must
    // differ.
    const size_t middle = size_t(FRAME_HEIGHT / 2) * FRAME_WIDTH;
    EXPECT_NE(std::vector<uint8_t>(p0.begin() + long(middle), p0.begin() + long(middle + FRAME_WIDTH)),
              std::vector<uint8_t>(p1.begin() + long(middle), p1.begin() + long(middle + FRAME_WIDTH)));

    r = vantatool({"anim2gif", dir + "/m.~ni", dir + "/m.gif"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string gif = read_bytes(dir + "/m.gif");
    ASSERT_GT(gif.size(), 100u);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_NE(gif.find("NETSCAPE2.0"), std::string::npos);
    std::vector<int> delays;
    // Searches for the start of each graphic control extension: introducer, label and the block
    // size 4. A flags byte follows, then the delay with its low byte first, at offsets 4 and 5.
    for (size_t at = gif.find("\x21\xF9\x04"); at != std::string::npos; at = gif.find("\x21\xF9\x04", at + 1))
        delays.push_back(uint8_t(gif[at + 4]) | uint8_t(gif[at + 5]) << 8);
    // GIF delays are in hundredths of a second. Two ticks at 18.2 a second last about 0.11 s, so
    // the first step gives 11, and the step held for one more period 22.
    EXPECT_EQ(delays, (std::vector<int>{11, 22})) << "one and two frame periods of two BIOS ticks";

    r = vantatool({"anim2bmp", dir + "/m.~ni", dir + "/f.bmp", "--image", "1"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // The same size as a frame saved by the player: 118 bytes of headers and palette and 322 rows
    // of 320 bytes.
    EXPECT_EQ(read_bytes(dir + "/f.bmp").size(), 103158u);
}

TEST(VantatoolAnimations, RefusesWhatItCannotUse) {
    const std::string dir = make_temp_folder("anim-tool-bad");
    depth_gif(dir + "/a.gif", 40);
    tile_bmp(dir + "/tile.bmp");
    write_bytes(dir + "/bad.~ni", std::string(300, 'x'));
    struct Case {
        std::vector<std::string> args;
        // Status 2 stands for arguments that are wrong in themselves, such as a hold before any
        // picture or one of 300. Status 1 is for files that are missing or cannot be read as what
        // they should be.
        int status;
    } cases[] = {
        {{"animate", dir + "/m.~ni", dir + "/tile.bmp", "--hold", "2", dir + "/a.gif"}, 2},
        {{"animate", dir + "/m.~ni", dir + "/tile.bmp", dir + "/a.gif", "--hold", "300"}, 2},
        {{"animate", dir + "/m.~ni", dir + "/missing.bmp", dir + "/a.gif"}, 1},
        {{"animate", dir + "/m.~ni", dir + "/tile.bmp", dir + "/tile.bmp"}, 1},
        {{"anim2gif", dir + "/bad.~ni", dir + "/x.gif"}, 1},
        {{"anim2gif", dir + "/none.~ni", dir + "/x.gif"}, 1},
        {{"anim2bmp", dir + "/bad.~ni", dir + "/x.bmp"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(vantatool(c.args, dir).status, c.status) << c.args[0] << " " << c.args.back();
    // Two of the cases name this output, and neither may leave a file behind.
    EXPECT_FALSE(host_file_exists(dir + "/x.gif"));
}

}  // namespace
