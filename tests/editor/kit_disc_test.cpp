// The editor over the content kit's title disc, when the build made it: real objects placed,
// a stereogram saved on a real background, and its depth found again in the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "editor_fixture.h"
#include "engine/background_tile.h"
#include "engine/depth_map.h"
#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "pictures/bmp_reader.h"
#include "pictures/gif_objects.h"

namespace {

// Drives the editor by a script of clicks and keys that places two objects, saves the scene and
// saves a stereogram on a background. The saved scene file is then turned into a depth map without
// the editor's help, and the renderer run on that map must give the saved picture byte for byte.
// Only after that is the picture searched for its repeats, which are compared with the levels of
// the same map. The whole course runs once at 256 colours and once at 16.
const std::string kDisc = std::string(VTP_BINARY_DIR) + "/disc";
const std::string kCyo = kDisc + "/VANTAPOL/cyo/";

// Puts together a little-endian number from four bytes. The cast to uint8_t comes first because a
// plain char may be signed, and a byte of 0x80 or more would then spread ones over the higher
// bytes. The caller has to make sure that at + 3 is inside the string.
int32_t le32(const std::string& s, size_t at) {
    return int32_t(uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
                   uint32_t(uint8_t(s[at + 3])) << 24);
}

// The depth map of a scene, pasted straight from the kit's pack files.
std::vector<uint8_t> depth_map_of(const std::vector<SceneFileItem>& items, int colours) {
    // At 16 colours two pixels share a byte, so a row of 520 takes 260 bytes.
    std::vector<uint8_t> map(colours == 16 ? 260 * 446 : 520 * 446, 0);
    for (const SceneFileItem& it : items) {
        const std::string pack = read_bytes(kCyo + "pack_" + std::to_string(it.id / 256) + ".dat");
        // The high part of the id picks the pack and the low byte the entry in its offset table,
        // which starts after 4 bytes: id 512 is entry 0 of pack_2.dat, with its offset at byte 4.
        const int32_t offset = le32(pack, 4 + 4 * size_t(it.id % 256));
        const uint8_t* gif = (const uint8_t*)pack.data() + offset;
        // This reaches to the end of the pack, not of the object, so the paste has to find the end
        // of the GIF by itself.
        const size_t size = pack.size() - size_t(offset);
        if (colours == 16)
            paste_gif_object16(gif, size, map.data(), 446, it.x, it.y);
        else
            paste_gif_object(gif, size, map.data(), 446, it.x, it.y);
    }
    return map;
}

class KitDisc : public ::testing::TestWithParam<int> {};

TEST_P(KitDisc, AStereogramOfRealObjectsKeepsTheirDepth) {
    if (!host_file_exists(kCyo + "pack_0.dat")) GTEST_SKIP() << "no kit disc in the build";
    const int colours = GetParam();
    EditorRun r(colours);
    r.disc = kDisc;
    // Large object 0 and Typograph object 0, then the stereogram on background 5.
    const std::string script = std::string(kIntoEditor) + "click 580 106\nwait 400\nmove 60 80\nwait 100\nclick 60 80\nwait 100\n" +
                               "move 250 250\nwait 100\nclick 250 250\nwait 200\nkey 27\nwait 300\n" +
                               "click 580 210\nwait 400\nmove 60 80\nwait 100\nclick 60 80\nwait 100\n" +
                               "move 480 380\nwait 100\nclick 480 380\nwait 200\nkey 27\nwait 300\n" +
                               "click 420 463\nwait 600\ntype kit\nkey 13\nwait 600\n" +
                               "click 530 463\nwait 600\nmove 260 215\nwait 100\nclick 260 215\nwait 500\n" +
                               "click 75 463\nwait 800\ntype kit\nkey 13\nwait 600\nclick 300 300\nwait 500\n" +
                               kLeaveEditorAndProgram;
    RunResult res = r.run(script);
    ASSERT_EQ(res.status, 0) << res.err;
    std::vector<SceneFileItem> items;
    ASSERT_TRUE(parse_scene_file(r.out_file("kit.dat"), &items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 2 * 256);
    EXPECT_EQ(items[1].id, 4 * 256);

    const std::string bmp = r.out_file("kit.bmp");
    // 54 header bytes, 256 palette entries of 4 and 640 x 446 pixels make 286518; with 16 entries
    // and half a byte a pixel it is 142838.
    ASSERT_EQ(bmp.size(), colours == 256 ? 286518u : 142838u);
    BmpImage image;
    ASSERT_EQ(read_bmp_memory((const uint8_t*)bmp.data(), bmp.size(), &image), 1);
    char name[32];
    snprintf(name, sizeof name, colours == 16 ? "cyob05v.bmp" : "cyob05.btm");
    const std::string tile_bytes = read_bytes(kCyo + name);
    // The 16-colour tile is handed over from its palette on, without the 54 header bytes; the
    // other form goes in whole.
    const size_t skip = colours == 16 ? 54 : 0;
    BackgroundTile tile;
    ASSERT_EQ(background_tile_from_bytes((const uint8_t*)tile_bytes.data() + skip, tile_bytes.size() - skip, colours, &tile), 1);
    const std::vector<uint8_t> map_bytes = depth_map_of(items, colours);
    const DepthMap map{map_bytes.data(), colours};
    std::vector<uint8_t> expected(640 * 446);
    render_stereogram_rows(map, tile, expected.data());
    EXPECT_EQ(0, memcmp(expected.data(), image.pixels, expected.size()));

    // Inside the objects, away from their edges, the recovered repeat is the scene's.
    std::vector<uint16_t> periods(640 * 446);
    ASSERT_EQ(reveal_periods(image.pixels, 640, 446, tile.palette, RevealOptions{}, periods.data()), 1);
    int inside = 0, found = 0;
    for (int y = 0; y < 446; ++y) {
        uint8_t levels[640];
        stereogram_row_levels(map, y, levels);
        // The first 120 columns have no full repeat to their left. Stopping at 600 also keeps x +
        // d inside the row.
        for (int x = 120; x < 600; ++x) {
            // An empty map has level 1 at 256 colours and 0 at 16, so the limit is asked for
            // rather than written as 0.
            if (levels[x] <= depth_level(colours, 0)) continue;
            bool edge = false;
            for (int d = -3; d <= 3 && !edge; ++d) edge = levels[x + d] != levels[x];
            if (edge) continue;
            ++inside;
            // A period of 0 can't pass as found, since 120 less the highest level, 64, is still
            // 56.
            found += std::abs(periods[size_t(y) * 640 + x] - (120 - levels[x])) <= 1;
        }
    }
    // Without enough pixels the share below would mean little, and with none it would divide by
    // zero.
    ASSERT_GT(inside, 500);
    EXPECT_GT(double(found) / inside, 0.8) << found << " of " << inside;
    free_bmp(&image);
}

INSTANTIATE_TEST_SUITE_P(BothModes, KitDisc, ::testing::Values(256, 16));

}  // namespace
