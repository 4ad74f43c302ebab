// Every gallery stereogram encodes its scene: the engine's depth recovery finds the levels the
// kit's scene gives, in the 256-colour pictures and in the installer-converted 16-colour ones.
#include <gtest/gtest.h>

#include <map>

#include "disc_fixture.h"
#include "engine/depth_map.h"
#include "engine/stereogram_reveal.h"

namespace {

struct Agreement {
    long safe = 0, right = 0;
    std::map<int, std::pair<long, long>> by_level;  // level -> (safe, right)
};

// Screen levels of one stereogram from the scene's depth values (the map at columns 80..599).
std::vector<uint8_t> screen_levels(const DecodedGif& scene) {
    std::vector<uint8_t> levels((size_t)STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT, 0);
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y)
        for (int x = 0; x < DEPTH_MAP_WIDTH; ++x)
            levels[(size_t)y * STEREOGRAM_WIDTH + x + STEREOGRAM_MAP_LEFT] =
                (uint8_t)depth_level(256, scene.pixels[(size_t)y * DEPTH_MAP_WIDTH + x]);
    return levels;
}

// Pixels of the map far enough from the left edge, and from any change of level (6 columns, a
// row), for a period to be measurable there.
Agreement agreement(const DecodedGif& picture, const std::vector<uint8_t>& levels, int tolerance) {
    RevealOptions options;
    options.colour_tolerance = tolerance;
    std::vector<uint16_t> periods(levels.size());
    EXPECT_EQ(reveal_periods(picture.pixels.data(), picture.width, picture.height, picture.palette, options, periods.data()), 1);
    Agreement a;
    for (int y = 1; y + 1 < STEREOGRAM_HEIGHT; ++y)
        for (int x = 120; x < STEREOGRAM_MAP_LEFT + DEPTH_MAP_WIDTH; ++x) {
            const uint8_t* row = levels.data() + (size_t)y * STEREOGRAM_WIDTH;
            int level = row[x];
            bool steady = true;
            for (int dx = -6; dx <= 6 && steady; ++dx) {
                int xx = x + dx;
                if (xx >= 0 && xx < STEREOGRAM_WIDTH)
                    steady = row[xx] == level && levels[(size_t)(y - 1) * STEREOGRAM_WIDTH + xx] == level &&
                             levels[(size_t)(y + 1) * STEREOGRAM_WIDTH + xx] == level;
            }
            if (!steady) continue;
            bool right = periods[(size_t)y * STEREOGRAM_WIDTH + x] == 120 - level;
            a.safe++;
            a.right += right;
            a.by_level[level].first++;
            a.by_level[level].second += right;
        }
    return a;
}

void expect_encodes_scene(const std::string& stem, const std::string& folder, int tolerance, double overall, double per_level) {
    SCOPED_TRACE(folder + "/" + stem);
    DecodedGif scene = decode_gif_file(scene_file(stem));
    ASSERT_EQ(scene.result, 0);
    ASSERT_EQ(scene.width, DEPTH_MAP_WIDTH);
    ASSERT_EQ(scene.height, DEPTH_MAP_HEIGHT);
    DecodedGif picture = decode_gif_file(disc_file(folder + "/" + stem + ".gif"));
    ASSERT_EQ(picture.result, 0);
    Agreement a = agreement(picture, screen_levels(scene), tolerance);
    ASSERT_GT(a.safe, 50000);
    EXPECT_GE((double)a.right / a.safe, overall);
    int levels_seen = 0;
    for (auto& [level, counts] : a.by_level) {
        if (counts.first < 1000) continue;  // a sliver of a level says little
        ++levels_seen;
        EXPECT_GE((double)counts.second / counts.first, per_level) << "level " << level;
    }
    EXPECT_GE(levels_seen, 2);  // the plane and at least one object
}

}  // namespace

TEST(StereogramDepth, EveryStereogramEncodesItsScene) {
    std::vector<IndexEntry> entries = read_gallery_index();
    ASSERT_GE(entries.size(), 19u);
    for (const IndexEntry& e : entries) expect_encodes_scene(e.stem, "ograms", 24, 0.97, 0.85);
}

TEST(StereogramDepth, SixteenColourStereogramsKeepTheirScene) {
    std::vector<IndexEntry> entries = read_gallery_index();
    for (const IndexEntry& e : entries) expect_encodes_scene(e.stem, "ograms16", 24, 0.93, 0.60);
}
