// Test discs with the gallery's index and pictures, program runs, screenshots read back.
#include "gallery_fixture.h"

#include "support/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "display/screen.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"


// Builds a disc folder of generated pictures, runs the vantapol binary over it with a script of
// clicks, and reads the screenshots back as colour indices. A test creates a TitleRun, fills its
// disc with write_test_disc, may choose 256 colours, and then calls run before it asks for shots.
// The GIF palettes and shown_colour use the same table and the same widening, which is what lets
// colour_index turn a screenshot pixel back into the index that was written. Expected pictures are
// computed again from picture_pixel, not stored.
const char kPastLoader[] = "wait 100\nclick 320 240\nwait 500\n";
const char kLeaveTitle[] = "click 320 440\nwait 1000\nclick 550 460\nwait 1000\n";

namespace {

// Six-bit components, as the display takes them.
const int kColours6[16][3] = {
    {0, 0, 0},   {63, 63, 63}, {40, 40, 40}, {20, 20, 20}, {63, 0, 0},  {0, 63, 0},  {0, 0, 63},  {63, 63, 0},
    {63, 0, 63}, {0, 63, 63},  {32, 0, 0},   {0, 32, 0},   {0, 0, 32},  {32, 32, 0}, {32, 0, 32}, {0, 32, 32},
};

// Repeats the top two bits at the bottom so that the full range is reached: 63 becomes 255, 32
// becomes 130 and 0 stays 0.
int widen(int c6) { return (c6 << 2) | (c6 >> 4); }

// The callback receives arg first, then x and y. It must return 0 to 15, since the palette entries
// above those stay black.
void write_gif(const std::string& host_path, int width, int height, int (*pixel)(int, int, int), int arg) {
    Palette palette{};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) palette.rgb[i][k] = widen(kColours6[i][k]);
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint8_t(pixel(arg, x, y));
    DosFile* f = dos_open_host(host_path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << host_path;
    std::unique_ptr<GifEncoder> encoder(new GifEncoder);
    EXPECT_EQ(write_gif_file(encoder.get(), pixels.data(), palette, width, height, f), 1) << host_path;
    dos_close(f);
}

int solid(int colour, int, int) { return colour; }

}  // namespace

Rgb shown_colour(int index) {
    const int* c = kColours6[index & 15];
    return {widen(c[0]), widen(c[1]), widen(c[2])};
}

// The 16 colours are all different, so at most one index matches. The -1 equals no value of
// picture_pixel and therefore counts as a difference there.
int colour_index(Rgb shown) {
    for (int i = 0; i < 16; ++i)
        if (shown_colour(i) == shown) return i;
    return -1;
}

int picture_pixel(int picture, int x, int y) {
    // The unsigned products wrap by design. The shifts below bring high bits down to where the
    // remainder by 12 can use them, and adding 4 keeps the noise clear of the interface greys 0 to
    // 3.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(picture + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return 4 + int(h % 12);
}




std::string temp_root(const char* tag) {
    return make_temp_folder((std::string("gallery-") + tag).c_str());
}

void write_test_disc(const std::string& disc, const std::vector<DiscEntry>& entries) {
    const std::string v = disc + "/VANTAPOL/";
    for (const char* folder : {"bitmaps", "bitmap16", "ograms", "ograms16", "ggrams", "ggrams16"})
        make_folders(v + folder);
    const struct {
        const char* name;
        int colour;
    } menus[] = {{"loader", LOADER_COLOUR},
                 {"mainmenu", MAIN_MENU_COLOUR},
                 {"exit", EXIT_COLOUR},
                 {"gamemenu", GAME_MENU_COLOUR},
                 {"jigmenu", JIGSAW_MENU_COLOUR}};
    // Both colour folders get the same picture, so a test can expect the same index in either
    // mode.
    for (const auto& m : menus)
        for (const char* folder : {"bitmaps/", "bitmap16/"})
            write_gif(v + folder + m.name + ".gif", 640, 480, solid, m.colour);
    std::string index;
    // An entry's position is also its picture number, so reordering the list changes the noise
    // that tests must expect.
    for (size_t i = 0; i < entries.size(); ++i) {
        const DiscEntry& e = entries[i];
        index += "\"" + e.title + "\" \"" + e.stem + "\"";
        if (!e.kind.empty()) index += " \"" + e.kind + "\"";
        index += "\r\n";
        // Pictures are 446 rows high against 480 for the menus, which leaves 34 rows for the bar.
        for (const char* folder : {"ograms/", "ograms16/"})
            write_gif(v + folder + e.stem + ".gif", 640, 446, picture_pixel, int(i));
        if (e.second)
            for (const char* folder : {"ggrams/", "ggrams16/"})
                write_gif(v + folder + e.stem + ".gif", 640, 446, picture_pixel, SECOND_PICTURE + int(i));
    }
    index += "\"<<END>>\"\r\n";
    write_bytes(v + "ograms/gramindx.txt", index);
}

// Both corners are included. A failed shot gives a non-empty text, so it counts as a difference.
std::string picture_difference(const Shot& shot, int picture, int x1, int y1, int x2, int y2) {
    if (!shot.ok()) return "no screenshot";
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (index_at(shot, x, y) != picture_pixel(picture, x, y))
                return "at (" + std::to_string(x) + "," + std::to_string(y) + ") colour " +
                       std::to_string(index_at(shot, x, y)) + " instead of " +
                       std::to_string(picture_pixel(picture, x, y));
    return "";
}

// Compares the full colours and not indices, so colours outside the 16 are told apart as well.
std::string shot_difference(const Shot& a, const Shot& b, int x1, int y1, int x2, int y2) {
    if (!a.ok() || !b.ok()) return "no screenshot";
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (!(a.at(x, y) == b.at(x, y))) return "at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return "";
}

bool shows_text(const Shot& shot, const std::string& text, int x, int y, Rgb ink, Rgb paper) {
    return shot.ok() && shows_font_text(shot, text, x, y, ink, paper);
}

RunResult run_vantapol(const std::vector<std::string>& arguments, const std::string& script,
                       const std::string& work_folder) {
    RunResult result;
#ifdef VTP_BIN_vantapol
    const std::string script_path = work_folder + "/script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> args = {VTP_BIN_vantapol, "--headless", "--no-sound", "--script=" + script_path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    result = run_program(args, work_folder);
#else
    (void)arguments;
    (void)script;
    (void)work_folder;
    // Without the binary the tests still compile, but each run is reported as a failure instead of
    // passing unnoticed.
    ADD_FAILURE() << "the vantapol binary is not built";
#endif
    return result;
}

// The disc folder is only named here; write_test_disc creates it.
TitleRun::TitleRun(const char* tag) {
    root = temp_root(tag);
    c = root + "/C";
    disc = root + "/DISC";
    shots = root + "/shots";
    make_folders(c + "/VANTINST");
    make_folders(shots);
}

// Call this before run, as the file has to be in the start folder when the program begins.
void TitleRun::use_256_colours() {
    write_bytes(c + "/VANTINST/vantapol.cfg", "SVGA = YES\r\nEND = NULL\r\n");
}

RunResult TitleRun::run(const std::string& script, const std::vector<std::string>& title_args) {
    std::vector<std::string> args = {"--drive=C:" + c, "--drive=D:" + disc, "--start=C:\\VANTINST",
                                      "--shots=" + shots};
    args.insert(args.end(), title_args.begin(), title_args.end());
    return run_vantapol(args, script, root);
}

Shot TitleRun::shot(const std::string& name) const {
    Shot s;
    // A failed read marks the test as failed but does not stop it, so callers still get a Shot and
    // the comparisons check ok() first.
    EXPECT_TRUE(read_shot(shots + "/" + name + ".png", &s)) << name;
    return s;
}

// Reads the file anew on each call, so after a run it shows what the program left there.
std::string TitleRun::config() const { return read_bytes(c + "/VANTINST/vantapol.cfg"); }
