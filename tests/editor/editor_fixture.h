// The editor tests' own small title disc: shell pictures, backgrounds, packs and icons, and runs
// of the real program over it.
#pragma once
#include "support/host_files.h"
#include "support/shot.h"
#include <cstdint>
#include <string>
#include <vector>

// An object: a w x h rectangle of one depth value, or raw bytes standing in for its GIF.
struct TestObject {
    int w = 0, h = 0, value = 0;
    std::string raw;            // used instead of a GIF when not empty
    int transparent_left = 0;   // columns on the left left at 0
};

struct DiscSpec {
    int backgrounds = 3;
    int thumbnail_missing = -1;  // background index whose thumbnail file is left out
    std::vector<TestObject> packs[6];
    int announced[6] = {-1, -1, -1, -1, -1, -1};  // pack count written; -1: the real number
    bool pack_missing[6] = {};
    bool menu_missing[6] = {};  // 256- and 16-colour menu files
    int bad_offset[6] = {-1, -1, -1, -1, -1, -1};  // object whose offset points past the pack
};

// Packs: 0 has 30 objects (0: 40x30, 1: 50x40, 2: 40x31), 1 has 10, 2 has 30, 3 has 10
// (0: 60x40), 4 has 60, 5 has 8.
DiscSpec standard_disc();
int test_object_value(int pack, int index);

std::string object_gif(const TestObject& object);
std::string pack_file(const std::vector<TestObject>& objects, int announced, int bad_offset);
// The icon picture buffers of a pack (64 x 64 each), in the mode's layout.
std::string menu_file(int pack, int count, int colours);

// The whole disc under root: vantapol\bitmaps, vantapol\bitmap16 and vantapol\cyo.
void write_disc(const std::string& root, const DiscSpec& spec);
void write_cyo(const std::string& cyo_folder, const DiscSpec& spec);

// The tile colours of background b: palette entry i as red, green, blue.
void tile_colour(int b, int i, int colours, int rgb[3]);
int tile_pixel(int b, int x, int y, int colours);
int thumbnail_pixel(int b, int x, int y);

std::string temp_folder(const char* tag);
// The host file in folder whose name matches case-insensitively, or "".
std::string find_host_file(const std::string& folder, const std::string& name);



// One program run over a fresh C: and the test disc as D:, 16 or 256 colours.
struct EditorRun {
    std::string root, c, disc, shots;
    int colours;
    std::vector<std::string> host_options;  // more host options, such as --disk-free
    explicit EditorRun(int colours, const DiscSpec& spec = standard_disc());
    RunResult run(const std::string& script);
    Shot shot(const std::string& name) const;
    std::string out_file(const std::string& name) const;  // bytes of C:\VANTINST\OUT\name, "" if none
};

// Script pieces: past the loader into the editor; out of the editor and the program.
extern const char kIntoEditor[];
extern const char kLeaveEditorAndProgram[];

// A scene file's items.
struct SceneFileItem {
    int32_t x, y, id;
    bool operator==(const SceneFileItem& o) const { return x == o.x && y == o.y && id == o.id; }
};
bool parse_scene_file(const std::string& bytes, std::vector<SceneFileItem>* items);
std::string scene_file(const std::vector<SceneFileItem>& items, int count_override = -1000);
// The items of the scene file the run saved as C:\VANTINST\OUT\name (a failure when it is none).
std::vector<SceneFileItem> scene_items(const EditorRun& r, const std::string& name);
