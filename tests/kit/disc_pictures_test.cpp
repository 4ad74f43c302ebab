// The disc's pictures read back through the title's own loaders, in both colour modes.
#include <gtest/gtest.h>

#include <set>

#include "disc_fixture.h"
#include "display/screen.h"
#include "installer/pal_file.h"
#include "pictures/picture_loaders.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "support/headless_host.h"

namespace {

// Reads the disc's menus and gallery pictures back and checks their size, palettes and drawn
// tiles, then shows them through the screen loaders. The first tests decode files straight from
// host paths, and a shared helper compares each 16-colour GIF with the ".pal" file beside it. The
// gallery tests take their list of stems from the disc's index, so a new entry is checked without
// a change here. The last test goes through the DOS layer instead, which needs the headless host
// started, then a screen mode, drive and folder set before a relative path can be opened.
const char* kMenus[] = {"loader", "mainmenu", "exit", "gamemenu", "jigmenu"};

// Both corners belong to the box: the outline is tested on x1 and x2 themselves, so 23 to 208 is
// 186 pixels wide.
struct RegionBox {
    int x1, y1, x2, y2;
};
// Two rows of three tiles over one wide bar; tiles repeat every 204 pixels across and 141 down.
const RegionBox kMainRegions[] = {{23, 139, 208, 261}, {227, 139, 412, 261}, {431, 139, 616, 261}, {23, 280, 208, 402},
                                  {227, 280, 412, 402}, {431, 280, 616, 402}, {23, 421, 616, 456}};
// The same boxes as the last four of the main menu: its lower row and the bar.
const RegionBox kGameRegions[] = {{23, 280, 208, 402}, {227, 280, 412, 402}, {431, 280, 616, 402}, {23, 421, 616, 456}};

// Goes from pixel to index to colour, so checks compare real colours and do not depend on where
// the palette keeps them.
int pixel_rgb(const DecodedGif& g, int x, int y, int c) { return g.palette.rgb[g.pixels[(size_t)y * g.width + x]][c]; }
bool is_rgb(const DecodedGif& g, int x, int y, int r, int gr, int b) {
    return pixel_rgb(g, x, y, 0) == r && pixel_rgb(g, x, y, 1) == gr && pixel_rgb(g, x, y, 2) == b;
}

// A 16-colour picture as the installer writes it: its colour table's first 16 entries are the
// ".pal" palette, the rest black, and every pixel is one of the 16.
void expect_sixteen_colour_picture(const std::string& gif, const std::string& pal, int width, int height) {
    // A failed ASSERT in here leaves this helper only; the calling test goes on with its next
    // picture.
    SCOPED_TRACE(gif);
    DecodedGif g = decode_gif_file(gif);
    ASSERT_EQ(g.result, 0);
    EXPECT_EQ(g.width, width);
    EXPECT_EQ(g.height, height);
    // The reader must have handed over each row, so a file cut short fails even when its header
    // gives the right size.
    EXPECT_EQ(g.rows_delivered, height);
    std::vector<uint8_t> p = file_bytes(pal);
    Palette from_pal{};
    // Fills the first 16 entries only; the comparison below therefore expects black from entry 16
    // on.
    ASSERT_EQ(pal_from_bytes(p.data(), p.size(), from_pal), 1);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(g.palette.rgb[i][c], i < 16 ? from_pal.rgb[i][c] : 0) << "entry " << i;
    for (uint8_t v : g.pixels) ASSERT_LT(v, 16);
    // The interface greys are among the 16, so bars and dialogs keep the picture's colours.
    std::set<int> greys;
    // A colour is grey when its three channels are equal. The set drops duplicates and order, so
    // the greys may sit in any of the 16 slots.
    for (int i = 0; i < 16; ++i) {
        const int* c = from_pal.rgb[i];
        if (c[0] == c[1] && c[1] == c[2]) greys.insert(c[0]);
    }
    for (int grey : {0, 80, 160, 255}) EXPECT_TRUE(greys.count(grey)) << grey;
}

}  // namespace

TEST(DiscPictures, MenusDecodeInBothFolders) {
    for (const char* stem : kMenus) {
        SCOPED_TRACE(stem);
        DecodedGif g = decode_gif_file(disc_file(std::string("bitmaps/") + stem + ".gif"));
        ASSERT_EQ(g.result, 0);
        EXPECT_EQ(g.width, 640);
        EXPECT_EQ(g.height, 480);
        EXPECT_EQ(g.rows_delivered, 480);
        expect_sixteen_colour_picture(disc_file(std::string("bitmap16/") + stem + ".gif"),
                                      disc_file(std::string("bitmap16/") + stem + ".pal"), 640, 480);
    }
}

// The 256-colour menus carry the raised bevel where the program draws it; the 16-colour ones
// leave it to the program.
TEST(DiscPictures, TilesLieOnTheHotRegions) {
    struct Menu {
        const char* stem;
        const RegionBox* regions;
        int count;
    } menus[] = {{"mainmenu", kMainRegions, 7}, {"gamemenu", kGameRegions, 4}, {"jigmenu", kGameRegions, 4}};
    for (const Menu& m : menus) {
        DecodedGif g256 = decode_gif_file(disc_file(std::string("bitmaps/") + m.stem + ".gif"));
        DecodedGif g16 = decode_gif_file(disc_file(std::string("bitmap16/") + m.stem + ".gif"));
        ASSERT_EQ(g256.result, 0);
        ASSERT_EQ(g16.result, 0);
        for (int k = 0; k < m.count; ++k) {
            const RegionBox& r = m.regions[k];
            SCOPED_TRACE(std::string(m.stem) + " region " + std::to_string(k));
            // Each side is sampled at its middle, away from the corners where light and dark
            // bevels meet. For the first tile that is x = (23 + 208) / 2 = 115 and y = (139 + 261)
            // / 2 = 200.
            const int my = (r.y1 + r.y2) / 2, mx = (r.x1 + r.x2) / 2;
            // The bevel is three pixels deep: for x1 = 23 white is expected at 24, 25 and 26, and
            // for x2 = 208 dark grey at 207, 206 and 205.
            for (int d = 1; d <= 3; ++d) {
                EXPECT_TRUE(is_rgb(g256, r.x1 + d, my, 255, 255, 255));
                EXPECT_TRUE(is_rgb(g256, mx, r.y1 + d, 255, 255, 255));
                EXPECT_TRUE(is_rgb(g256, r.x2 - d, my, 80, 80, 80));
                EXPECT_TRUE(is_rgb(g256, mx, r.y2 - d, 80, 80, 80));
                EXPECT_FALSE(is_rgb(g16, r.x1 + d, my, 255, 255, 255));
            }
            // The region's own edge is its black outline; just inside the bevel is the face.
            EXPECT_TRUE(is_rgb(g256, r.x1, my, 0, 0, 0));
            EXPECT_TRUE(is_rgb(g256, r.x2, my, 0, 0, 0));
            EXPECT_FALSE(is_rgb(g256, r.x1 + 4, my, 255, 255, 255));
        }
    }
}

TEST(DiscPictures, StereogramsAndSecondPicturesDecode) {
    std::vector<IndexEntry> entries = read_gallery_index();
    ASSERT_GE(entries.size(), 19u);
    for (const IndexEntry& e : entries) {
        SCOPED_TRACE(e.stem);
        DecodedGif g = decode_gif_file(disc_file("ograms/" + e.stem + ".gif"));
        ASSERT_EQ(g.result, 0);
        EXPECT_EQ(g.width, 640);
        EXPECT_EQ(g.height, 446);
        expect_sixteen_colour_picture(disc_file("ograms16/" + e.stem + ".gif"), disc_file("ograms16/" + e.stem + ".pal"), 640, 446);
        // Every entry has its second picture in both modes, so the eyes work everywhere.
        ASSERT_TRUE(file_exists(disc_file("ggrams/" + e.stem + ".gif")));
        DecodedGif s = decode_gif_file(disc_file("ggrams/" + e.stem + ".gif"));
        ASSERT_EQ(s.result, 0);
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 446);
        expect_sixteen_colour_picture(disc_file("ggrams16/" + e.stem + ".gif"), disc_file("ggrams16/" + e.stem + ".pal"), 640, 446);
    }
}

TEST(DiscPictures, IndexNamesTheManifestsPicturesWithKinds) {
    std::vector<IndexEntry> entries = read_gallery_index();
    std::set<std::string> stems;
    int floaters = 0, borders = 0;
    for (const IndexEntry& e : entries) {
        EXPECT_FALSE(e.title.empty());
        EXPECT_LE(e.title.size(), 31u);
        EXPECT_LE(e.stem.size(), 9u);
        stems.insert(e.stem);
        floaters += e.kind == 1;
        borders += e.kind == 2;
    }
    for (const char* stem : {"a_cats_d", "cocktail", "country", "digital", "drive", "egyptian", "fighter", "first_st", "fly_me",
                             "going_fr", "let_batt", "let_ther", "pour_the", "pretty", "skeletal", "snacks", "stradiva",
                             "symphony", "time_for"})
        EXPECT_TRUE(stems.count(stem)) << stem;
    EXPECT_GE(floaters, 3);
    EXPECT_GE(borders, 3);
    std::vector<uint8_t> text = file_bytes(disc_file("ograms/gramindx.txt"));
    std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("\"<<END>>\"\r\n"), std::string::npos);
    EXPECT_EQ(s.rfind("\"<<END>>\""), s.size() - 11);
}

// The screen loaders put every picture up in both modes, from the disc as drive D:.
TEST(DiscPictures, ScreenLoadersShowEveryPicture) {
    start_headless_host("", std::string(VTP_BINARY_DIR) + "/disc");
    std::vector<IndexEntry> entries = read_gallery_index();
    for (int mode : {SCREEN_256, SCREEN_16}) {
        ASSERT_EQ(set_screen_mode(mode), 1);
        // Drives count from A as 1, so 4 is D:. Drive and folder must be set before the loaders
        // run, because the paths built below are relative to \VANTAPOL.
        ASSERT_EQ(dos_set_drive(4), 1);
        ASSERT_EQ(dos_chdir("\\VANTAPOL"), 1);
        std::vector<std::string> paths;
        for (const char* stem : kMenus) paths.push_back(std::string(mode == SCREEN_256 ? "bitmaps\\" : "bitmap16\\") + stem + ".gif");
        for (const IndexEntry& e : entries) {
            paths.push_back(std::string(mode == SCREEN_256 ? "ograms\\" : "ograms16\\") + e.stem + ".gif");
            std::string second = std::string(mode == SCREEN_256 ? "ggrams\\" : "ggrams16\\") + e.stem + ".gif";
            // Not each entry has a second picture, so it is queued only if the DOS layer finds it
            // in this mode's folder.
            if (dos_exists(second.c_str())) paths.push_back(second);
        }
        for (const std::string& p : paths) {
            SCOPED_TRACE(p);
            EXPECT_EQ(mode == SCREEN_256 ? show_gif(p.c_str(), g_palette) : show_gif16(p.c_str(), g_palette), 1);
        }
    }
    host_stop();
}

// The game menu's tiles show the games' own pictures: Shape Seeker's gold star under a glass,
// Depth Ladder's plateaus with the nearest in the red of its title picture; nothing of the
// rocket and maze drawn there before (the maze's light green walls).
TEST(DiscPictures, TheGameTilesShowTheirGames) {
    DecodedGif g = decode_gif_file(disc_file("bitmaps/gamemenu.gif"));
    ASSERT_EQ(g.result, 0);
    struct Count {
        int gold = 0, red = 0, maze_green = 0;
    };
    auto count = [&](const RegionBox& r) {
        Count c;
        for (int y = r.y1 + 4; y < r.y2 - 30; ++y)  // above the label
            for (int x = r.x1 + 4; x < r.x2 - 3; ++x) {
                const int red = pixel_rgb(g, x, y, 0), green = pixel_rgb(g, x, y, 1), blue = pixel_rgb(g, x, y, 2);
                c.gold += red > 180 && green > 130 && blue < 100;
                c.red += red > 170 && green < 120 && blue < 110;
                c.maze_green += green > 190 && red > 120 && red < 190 && blue < 150;
            }
        return c;
    };
    const Count seeker = count(kGameRegions[0]), ladder = count(kGameRegions[1]);
    EXPECT_GE(seeker.gold, 150);
    EXPECT_GE(ladder.red, 300);
    EXPECT_LT(ladder.maze_green, 50);
}
