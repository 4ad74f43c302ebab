// The editor's library loader, scene model and scene files, in process over small test discs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "display/screen.h"
#include "editor/cyo_editor.h"
#include "editor/editor_screen.h"
#include "editor/scene.h"
#include "editor/scene_file.h"
#include "editor_fixture.h"
#include "engine/depth_map.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "core/settings.h"
#include "support/headless_host.h"

namespace {

// Tests build a small disc, load it into the CyoEditor held in e_, then call the editor's
// functions on it and check its fields or the depth map they leave. open() does the whole set-up
// and must come before add() or depth_at(), which both use e_; one test repeats its steps by hand
// because it changes a pack file in between. Screen mode, drive, folder and palette are global
// state, so they are set again on each open(). An object id here is pack * 256 + index, and
// picture buffers carry a 6-byte header before their pixels.
class Editor : public ::testing::Test {
protected:
    // Loads the library of a disc made from spec in the given mode. The load's result.
    int open(int colours, const DiscSpec& spec = standard_disc()) {
        // A test may open several discs in turn, so the last editor is destroyed before e_ is
        // overwritten. On the first call e_ is still null.
        close();
        disc_ = temp_folder("disc");
        write_cyo(disc_ + "/vantapol/cyo", spec);
        start_headless_host("", disc_);
        settings_defaults();
        set_screen_mode(colours == 16 ? SCREEN_16 : SCREEN_256);
        // Drives count from A: as 1, so 4 is D:. The drive is chosen before the folder because the
        // folder's path names no drive.
        dos_set_drive(4);
        dos_chdir("\\vantapol");
        set_editor_palette();
        e_ = create_cyo_editor(colours);
        // An editor that could not be created gives 0, the same result as a library that failed to
        // load.
        return e_ ? load_cyo_library(e_) : 0;
    }
    // Clearing e_ lets TearDown call this again after a test or open() has already done so,
    // without destroying an editor twice.
    void close() {
        destroy_cyo_editor(e_);
        e_ = nullptr;
    }
    void TearDown() override {
        close();
        host_stop();
    }
    // The depth map's value at (x, y): the byte, or the four planes' level at 16 colours.
    int depth_at(int x, int y) const {
        // A row takes 520 bytes at 256 colours and 260 at 16 (four planes of 65 bytes). Point (99,
        // 105) is thus byte 6 + 105 * 520 + 99 = 54705 in the first layout, while its row starts
        // at 6 + 105 * 260 = 27306 in the second.
        const uint8_t* rows = e_->depth_map + 6;
        if (e_->colours == 256) return rows[y * 520 + x];
        uint8_t values[520];
        unpack_planar_row(values, rows + y * 260, 520);
        return values[x];
    }
    // A failed ASSERT returns only from this helper: the test is marked as failed but goes on with
    // its next line.
    void add(int pack, int index, int x, int y) { ASSERT_EQ(add_scene_item(e_, pack, index, x, y), 1); }
    std::string dos_file(const char* name) const { return read_bytes(dos_host_path(name)); }
    std::string disc_;
    CyoEditor* e_ = nullptr;
};

TEST_F(Editor, BackgroundsEndAtTheFirstMissingFile) {
    DiscSpec five = standard_disc();
    five.backgrounds = 5;
    ASSERT_EQ(open(256, five), 1);
    EXPECT_EQ(e_->background_count, 5);

    DiscSpec gap = standard_disc();
    // A background counts only with both its files, so of the standard three, indexes 0 and 1
    // remain.
    gap.thumbnail_missing = 2;  // cyob03's tile is there, its thumbnail not
    ASSERT_EQ(open(16, gap), 1);
    EXPECT_EQ(e_->background_count, 2);

    // A library with no background at all is a failed load, not an empty one.
    DiscSpec none = standard_disc();
    none.backgrounds = 0;
    EXPECT_EQ(open(256, none), 0);
}

// Each thumbnail owns 16 palette entries from 64 + 16 * b. Twelve of them fill the palette
// exactly: the last entry is 64 + 16 * 11 + 15 = 255.
TEST_F(Editor, ThumbnailsTakeTheirOwnPaletteSlots) {
    DiscSpec twelve = standard_disc();
    twelve.backgrounds = 12;
    ASSERT_EQ(open(256, twelve), 1);
    EXPECT_EQ(e_->background_count, 12);
    for (int b : {0, 2, 11})
        for (int k : {0, 5, 15}) {
            EXPECT_EQ(g_saved_palette.rgb[64 + 16 * b + k][0], 40 + 13 * k);
            // The sum can pass a byte and is wrapped: b = 11, k = 15 gives 795, stored as 27.
            EXPECT_EQ(g_saved_palette.rgb[64 + 16 * b + k][1], (b * 60 + 9 * k) & 255);
            EXPECT_EQ(g_saved_palette.rgb[64 + 16 * b + k][2], 250 - 11 * k);
        }
    // Background 3 (index 2): a pixel of value 5 becomes 101; background 12's run to 255.
    int x5 = 0;
    while (thumbnail_pixel(2, x5, 0) != 5) ++x5;
    // 64 + 16 * 2 + 5 = 101: the loader has moved the pixel values up to the background's own
    // slots.
    EXPECT_EQ(e_->thumbnails[2][6 + x5], 101);
    EXPECT_EQ(e_->thumbnails[11][6 + 0], 240 + thumbnail_pixel(11, 0, 0));

    // At 16 colours the pixels stay 0..15.
    ASSERT_EQ(open(16, twelve), 1);
    uint8_t values[120];
    unpack_planar_row(values, e_->thumbnails[2] + 6, 120);
    EXPECT_EQ(values[x5], 5);
}

TEST_F(Editor, PacksAndTheirOpenCases) {
    DiscSpec d = standard_disc();
    d.packs[1].clear();
    // 130 objects with 200 announced put both numbers above the limit of 128, so the count kept
    // can come from neither.
    for (int k = 0; k < 130; ++k) d.packs[1].push_back({10, 10, 30, "", 0});
    d.announced[1] = 200;          // keeps the first 128
    d.pack_missing[2] = true;      // no objects
    d.menu_missing[4] = true;      // no objects either
    d.packs[3][1].raw = "NOTAGIF-and-some-more-bytes";
    d.bad_offset[3] = 2;           // an offset past the end of the pack
    d.packs[3][3] = {600, 10, 20, "", 0};  // wider than the work area
    d.announced[5] = -5;
    for (int colours : {256, 16}) {
        SCOPED_TRACE(colours);
        ASSERT_EQ(open(colours, d), 1);
        EXPECT_EQ(e_->pack_counts[0], 30);
        EXPECT_EQ(e_->pack_counts[1], 128);
        EXPECT_EQ(e_->pack_counts[2], 0);
        EXPECT_EQ(e_->pack_counts[3], 10);
        EXPECT_EQ(e_->pack_counts[4], 0);
        EXPECT_EQ(e_->pack_counts[5], 0);
        int w, h;
        object_size(*e_, 0, 0, &w, &h);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        EXPECT_TRUE(object_usable(*e_, 0));
        // Index 127 is the last one kept; 128 exists in the pack file but was cut off.
        EXPECT_TRUE(object_usable(*e_, 256 + 127));
        EXPECT_FALSE(object_usable(*e_, 256 + 128));
        EXPECT_TRUE(object_usable(*e_, 3 * 256 + 0));
        // The three bad objects (not a GIF, bad offset, too wide) still count among the pack's 10,
        // so the ids of the objects after them do not shift.
        for (int bad : {1, 2, 3}) {
            EXPECT_FALSE(object_usable(*e_, 3 * 256 + bad)) << bad;
            clear_depth_map(e_);
            paste_scene_object(e_, 3 * 256 + bad, 0, 0);
            EXPECT_EQ(depth_at(0, 0), 0) << bad;  // never pasted
        }
        // In turn: a negative id, the first id past the six packs, one further on, an object of
        // the empty pack 2, and the largest int.
        for (int32_t id : {-1, 6 * 256, 7 * 256 + 1, 2 * 256, 0x7fffffff}) EXPECT_FALSE(object_usable(*e_, id)) << id;
    }
}

TEST_F(Editor, APackTableRunningPastItsFileKeepsTheEntriesInside) {
    DiscSpec d = standard_disc();
    d.packs[0] = {{10, 10, 20, "", 0}};
    d.announced[0] = 100;  // table entries beyond the file are no objects
    ASSERT_EQ(open(256, d), 1);
    // Only the upper bound is fixed: how many entries beyond the file are still counted is left
    // open.
    EXPECT_LE(e_->pack_counts[0], 100);
    EXPECT_TRUE(object_usable(*e_, 0));
    for (int k = 1; k < e_->pack_counts[0]; ++k) {
        paste_scene_object(e_, k, 0, 0);  // whatever the bytes say, nothing is read past the pack
    }
}

TEST_F(Editor, AHugePackIsReadOnlyAsFarAsItsObjectsReach) {
    // A 2 GB pack (a sparse file) whose objects lie at its start.
    disc_ = temp_folder("disc");
    write_cyo(disc_ + "/vantapol/cyo", standard_disc());
    const std::string pack = disc_ + "/vantapol/cyo/pack_3.dat";
    const long small = long(read_bytes(pack).size());
    // Growing the file this way adds a hole that reads as zeros. The size, 2147483648, is one more
    // than a signed 32-bit int holds.
    ASSERT_EQ(truncate(pack.c_str(), 2L * 1024 * 1024 * 1024), 0);
    start_headless_host("", disc_);
    settings_defaults();
    set_screen_mode(SCREEN_256);
    dos_set_drive(4);
    dos_chdir("\\vantapol");
    set_editor_palette();
    e_ = create_cyo_editor(256);
    ASSERT_EQ(load_cyo_library(e_), 1);
    EXPECT_EQ(e_->pack_counts[3], 10);
    // The read may run past the written data, but by no more than CYO_OBJECT_BYTES_MAX, whatever
    // the file's size.
    EXPECT_GT(e_->pack_bytes[3], small);
    EXPECT_LE(e_->pack_bytes[3], small + CYO_OBJECT_BYTES_MAX);
    clear_depth_map(e_);
    paste_scene_object(e_, 3 * 256, 0, 0);
    EXPECT_NE(depth_at(0, 0), 0);  // the object is there whole
}

TEST_F(Editor, ItemAtStepsThroughOverlapsAndWraps) {
    ASSERT_EQ(open(256), 1);
    add(0, 0, 100, 100);  // 40 x 30
    add(0, 0, 120, 110);
    add(0, 0, 300, 300);
    const int px = 130, py = 115;  // on items 0 and 1
    // Each call starts its search after the selected item and selects what it finds, so repeated
    // calls at one point step through the items stacked there: 0, 1, then past item 2 and round to
    // 0.
    EXPECT_EQ(item_at(e_, px, py), 0);
    EXPECT_EQ(item_at(e_, px, py), 1);
    EXPECT_EQ(item_at(e_, px, py), 0);
    e_->selected = 2;
    EXPECT_EQ(item_at(e_, 101, 101), 0);  // only item 0 there: the search wraps
    EXPECT_EQ(item_at(e_, 10, 10), -1);
    // A miss also clears the selection.
    EXPECT_EQ(e_->selected, -1);
    e_->selected = 7;  // past the count: none
    EXPECT_EQ(item_at(e_, px, py), 0);
    // Right and bottom edges are exclusive: item 0 spans x 100 to 139 and y 100 to 129.
    EXPECT_TRUE(point_in_item(*e_, 0, 139, 129));
    EXPECT_FALSE(point_in_item(*e_, 0, 140, 129));
    EXPECT_FALSE(point_in_item(*e_, 5, 139, 129));
}

TEST_F(Editor, DeletingTheSelectionMovesLaterItemsDown) {
    ASSERT_EQ(open(256), 1);
    for (int i = 0; i < 5; ++i) add(0, i, 10 * i, 20 * i);
    e_->selected = 3;
    EXPECT_EQ(delete_scene_item(e_, 3), 1);
    EXPECT_EQ(e_->count, 4);
    EXPECT_EQ(e_->selected, -1);
    // Old item 4, placed at (40, 80), now sits at index 3.
    EXPECT_EQ(e_->items[3].x, 40);
    EXPECT_EQ(e_->items[3].id, 4);
    // Four items are left, so index 4 is one past the end and is refused.
    EXPECT_EQ(delete_scene_item(e_, 4), 0);
    EXPECT_EQ(delete_scene_item(e_, -1), 0);
}

TEST_F(Editor, TheLaterItemWinsWhereItemsOverlap) {
    DiscSpec d = standard_disc();
    d.packs[5] = {{20, 20, 40, "", 0}, {20, 20, 10, "", 10}, {20, 20, 63, "", 0}, {20, 20, 4, "", 0}, {20, 20, 2, "", 0}};
    for (int colours : {256, 16}) {
        SCOPED_TRACE(colours);
        ASSERT_EQ(open(colours, d), 1);
        add(5, 0, 100, 100);  // 40 everywhere
        add(5, 1, 100, 100);  // 10 with its left 10 columns transparent
        build_depth_map(e_);
        // 16-colour maps keep the upper four of the six depth bits: 10 becomes 2 and 40 becomes
        // 10.
        EXPECT_EQ(depth_at(115, 105), colours == 16 ? 10 >> 2 : 10);
        // Column 5 of the later object is 0, which is transparent, so the earlier item's depth
        // stays.
        EXPECT_EQ(depth_at(105, 105), colours == 16 ? 40 >> 2 : 40);
        EXPECT_EQ(depth_at(99, 105), 0);

        clear_scene(e_);
        add(5, 2, 0, 0);   // 63
        add(5, 3, 30, 0);  // 4
        add(5, 2, 60, 0);
        add(5, 4, 60, 0);  // 2 over the 63
        build_depth_map(e_);
        EXPECT_EQ(depth_at(5, 5), colours == 16 ? 15 : 63);
        EXPECT_EQ(depth_at(35, 5), colours == 16 ? 1 : 4);
        // At 16 colours depth 2 comes out as level 0 yet still replaces the 63 below it.
        // Transparency therefore has to be judged by the object's full value, not by the reduced
        // level.
        EXPECT_EQ(depth_at(65, 5), colours == 16 ? 0 : 2);
        clear_depth_map(e_);
        EXPECT_EQ(depth_at(5, 5), 0);
        EXPECT_EQ(e_->depth_map[0] | e_->depth_map[1] << 8, 520);  // the header stays
    }
}

TEST_F(Editor, TheSceneHoldsTwoHundredAndFiftySixItems) {
    ASSERT_EQ(open(256), 1);
    for (int i = 0; i < 256; ++i) add(0, 0, i % 400, 0);
    EXPECT_EQ(add_scene_item(e_, 0, 0, 0, 0), 0);
    EXPECT_EQ(e_->count, 256);
    clear_scene(e_);
    EXPECT_EQ(e_->count, 0);
    EXPECT_EQ(e_->selected, -1);
}

TEST_F(Editor, SceneFilesRoundTrip) {
    ASSERT_EQ(open(256), 1);
    ASSERT_EQ(write_scene_file(*e_, "C:\\EMPTY.DAT"), 1);
    // An empty scene is a bare 20-byte header: nine signature characters, then zeros.
    EXPECT_EQ(dos_file("C:\\EMPTY.DAT"), std::string("GLYPHS000", 9) + std::string(11, '\0'));

    add(0, 0, 1, 2);
    add(3, 0, 300, 400);
    add(0, 2, 479, 415);
    ASSERT_EQ(write_scene_file(*e_, "C:\\THREE.DAT"), 1);
    const std::string three = dos_file("C:\\THREE.DAT");
    // The header's 20 bytes plus three items of 12 bytes each.
    EXPECT_EQ(three.size(), 56u);
    std::vector<SceneFileItem> items;
    ASSERT_TRUE(parse_scene_file(three, &items));
    EXPECT_EQ(items, (std::vector<SceneFileItem>{{1, 2, 0}, {300, 400, 768}, {479, 415, 2}}));
    clear_scene(e_);
    ASSERT_EQ(read_scene_file(e_, "C:\\THREE.DAT"), 1);
    ASSERT_EQ(e_->count, 3);
    EXPECT_EQ(e_->items[1].x, 300);
    EXPECT_EQ(e_->items[1].id, 768);
    EXPECT_EQ(read_scene_file(e_, "C:\\NONE.DAT"), 0);
}

TEST_F(Editor, BadSceneFilesLeaveTheSceneAsItWas) {
    ASSERT_EQ(open(256), 1);
    add(0, 0, 5, 5);
    const std::string good = scene_file({{1, 2, 0}});
    std::string sig_digit = good, sig_case = good, no_zero = good;
    sig_digit[8] = '1';
    sig_case[0] = 'g';
    no_zero[9] = 'X';
    // The damage is a wrong signature digit, a wrong letter case, a non-zero byte after the
    // signature, two headers cut short of 20 bytes, and counts that are negative or one above the
    // limit of 256.
    const std::string cases[] = {
        sig_digit, sig_case, no_zero, good.substr(0, 15), good.substr(0, 19),
        scene_file({}, -1), scene_file({}, 257), scene_file({}, int(0x80000000u)),
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(read_scene_bytes(e_, (const uint8_t*)bytes.data(), bytes.size()), 0);
        ASSERT_EQ(e_->count, 1);
        EXPECT_EQ(e_->items[0].x, 5);
    }
}

TEST_F(Editor, SceneItemsThatCannotBeShownAreDropped) {
    ASSERT_EQ(open(256), 1);
    const std::string bytes = scene_file({{1, 2, 0},
                                          {3, 4, 6 * 256},       // no such pack
                                          {5, 6, 30},            // pack 0 has 30 objects
                                          {7, 8, -256},
                                          {520, 8, 1},           // outside the work area
                                          {9, -1, 1},
                                          {0x7fffffff, 0, 1},
                                          {10, 11, 5 * 256 + 7}});
    // Unusable items do not fail the read: they are skipped, and the first and last items close up
    // in file order as 0 and 1.
    ASSERT_EQ(read_scene_bytes(e_, (const uint8_t*)bytes.data(), bytes.size()), 1);
    ASSERT_EQ(e_->count, 2);
    EXPECT_EQ(e_->items[0].id, 0);
    EXPECT_EQ(e_->items[1].id, 5 * 256 + 7);
    EXPECT_EQ(e_->items[1].y, 11);

    // A cut file gives its whole items; 256 items are taken in full.
    const std::string cut = scene_file({{1, 2, 0}, {3, 4, 1}, {5, 6, 2}}).substr(0, 20 + 12 * 2 + 5);
    // The 49 bytes hold the header, two whole items and 5 bytes of the third, which is left out
    // although the header still counts it.
    ASSERT_EQ(read_scene_bytes(e_, (const uint8_t*)cut.data(), cut.size()), 1);
    EXPECT_EQ(e_->count, 2);
    std::vector<SceneFileItem> full(256, SceneFileItem{0, 0, 1});
    const std::string all = scene_file(full);
    ASSERT_EQ(read_scene_bytes(e_, (const uint8_t*)all.data(), all.size()), 1);
    EXPECT_EQ(e_->count, 256);
}

}  // namespace
