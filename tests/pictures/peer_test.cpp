// Files written by other programs read correctly, and other programs read ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "display/screen.h"
#include "gif_fixtures.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"

namespace {

// Checks the GIF decoder and the bitmap writer against Pillow, run as a separate Python process
// through a helper script. The script leaves its answer in a temporary file, a text line of
// picture facts followed by raw pixels, and pillow_read turns that into a PillowPicture. The
// folder test compares file and memory decoding even without Pillow, while the other two tests
// skip when it can't be imported.
const char kPython[] = "/usr/bin/python3";  // Debian's, where python3-pil installs Pillow

bool have_pillow() {
    static int have = -1;
    // The import is tried once per process and the answer kept, with -1 meaning not yet tried. A
    // missing interpreter also gives a nonzero status, so it counts as no Pillow.
    if (have < 0) have = std::system((std::string(kPython) + " -c 'import PIL' 2>/dev/null").c_str()) == 0;
    return have == 1;
}

std::string script() { return std::string(VTP_SOURCE_DIR) + "/tests/pictures/pillow_peer.py"; }

struct PillowPicture {
    bool ok = false;
    int width = 0, height = 0, frames = 0, at_origin = 0;
    std::string mode;
    Bytes pixels;
};

PillowPicture pillow_read(const std::string& path) {
    PillowPicture p;
    std::string out = temp_dir() + "/pillow.out";
    std::string command = std::string(kPython) + " " + script() + " read '" + path + "' '" + out + "' 2>/dev/null";
    // Leaving here keeps ok false and never reads a pillow.out left by an earlier call.
    if (std::system(command.c_str()) != 0) return p;
    Bytes b = read_host_file(out);
    auto nl = std::find(b.begin(), b.end(), '\n');
    // Only the first newline divides text from pixels, since a pixel value may itself equal the
    // newline byte.
    std::istringstream line(std::string(b.begin(), nl));
    line >> p.width >> p.height >> p.frames >> p.at_origin >> p.mode;
    p.pixels.assign(nl + 1, b.end());
    // One byte per pixel is required: a 5x3 picture must bring exactly 15 bytes, and three bytes
    // per pixel would give 45 and leave ok false.
    p.ok = p.pixels.size() == size_t(p.width) * size_t(p.height);
    return p;
}

TEST(PeerGifs, EveryFileDecodesOrGivesADefinedCode) {
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VTP_PEER_GIFS)) {
        if (entry.path().extension() != ".gif") continue;
        std::string path = entry.path().string();
        SCOPED_TRACE(path);
        Decoded f = decode_file(path);
        Decoded m = decode_memory(read_host_file(path));
        EXPECT_GE(f.result, 0);
        EXPECT_LE(f.result, 7);
        // The memory decoder is held to a narrower set than the file decoder: 2 and 6 fail here
        // although the range above admits them.
        EXPECT_TRUE(m.result == 0 || m.result == 1 || m.result == 3 || m.result == 4 || m.result == 5 || m.result == 7)
            << m.result;
        if (f.result == GIF_SUCCESS && m.images) {
            EXPECT_EQ(m.pixels, f.pixels);
        }
        if (!have_pillow() || f.result != GIF_SUCCESS || f.images != 1) continue;
        PillowPicture p = pillow_read(path);
        // Pixels can be compared one to one only when a single frame starts at the origin and both
        // sides agree on the size. Other files are passed over, not failed.
        if (!p.ok || p.frames != 1 || !p.at_origin || p.width != f.width || p.height != f.height) continue;
        EXPECT_EQ(f.pixels, p.pixels);
        ++compared;
    }
    if (have_pillow()) {
        // This floor keeps the test from passing when nearly every file was passed over above.
        EXPECT_GE(compared, 8);
    }
}

TEST(PeerGifs, PillowFilesOfEveryTableSizeInterlacedOrNot) {
    if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    std::string dir = temp_dir() + "/pillow";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(std::system((std::string(kPython) + " " + script() + " make " + dir).c_str()), 0);
    int files = 0;
    // Eight table sizes in two row orders make the 16 files counted at the end.
    for (int bits = 1; bits <= 8; ++bits)
        for (const char* kind : {"plain", "laced"}) {
            std::string name = dir + "/pil_" + std::to_string(bits) + "_" + kind;
            SCOPED_TRACE(name);
            Bytes expected = read_host_file(name + ".idx");
            Decoded f = decode_file(name + ".gif");
            EXPECT_EQ(f.result, GIF_SUCCESS);
            EXPECT_EQ(f.pixels, expected);
            EXPECT_EQ(decode_memory(read_host_file(name + ".gif")).pixels, expected);
            ++files;
        }
    EXPECT_EQ(files, 16);
}

TEST(PeerBmp, PillowReadsOurBitmapsUpright) {
    if (!have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    std::string root = temp_dir() + "/bmp_drive";
    std::filesystem::create_directories(root);
    // The writer's E:\peer.bmp and the host path given to Pillow below are the same file through
    // this mapping.
    ASSERT_EQ(dos_map_drive('E', root), 1);
    Palette palette{};
    // Not a grey ramp: Pillow reads grey 4-bit bitmaps with the wrong raw mode.
    for (int i = 0; i < 256; ++i) palette.rgb[i][0] = i, palette.rgb[i][1] = 255 - i, palette.rgb[i][2] = (i * 3) & 255;
    // Bitmap rows are padded to four bytes, and these widths vary the padding: at 8 bits, 5 pixels
    // take 5 bytes and 3 of padding; at 4 bits, 7 pixels fill 4 bytes exactly.
    for (auto [w, h] : {std::pair{640, 446}, {5, 3}, {7, 2}}) {
        for (int bits : {8, 4}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << bits);
            // Values stay below 16 for the 4-bit writer, so each fits in half a byte and can come
            // back unchanged.
            Bytes pixels = pattern_pixels(w, h, bits == 8 ? 256 : 16, unsigned(w + bits));
            int ok = bits == 8 ? write_pixels_bmp256("E:\\peer.bmp", pixels.data(), w, h, palette)
                               : write_pixels_bmp16("E:\\peer.bmp", pixels.data(), w, h, palette);
            ASSERT_EQ(ok, 1);
            PillowPicture p = pillow_read(root + "/peer.bmp");
            ASSERT_TRUE(p.ok);
            EXPECT_EQ(p.width, w);
            EXPECT_EQ(p.height, h);
            EXPECT_EQ(p.pixels, pixels);
        }
    }
}

}  // namespace
