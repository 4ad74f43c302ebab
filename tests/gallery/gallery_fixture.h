// Test discs with the gallery's index and pictures, program runs, screenshots read back.
#pragma once
#include "support/shot.h"
#include "support/host_files.h"
#include <string>
#include <vector>

// The test pictures' 16 colours, given in the display's 6 bits so that screenshots map back.
// 0..3 are the interface greys as the loader forces them; 4..15 are bright and distinct.
Rgb shown_colour(int index);  // as a screenshot shows palette entry index (0..15)
int colour_index(Rgb shown);  // -1 when the colour is none of the 16

// A stereogram of the test discs: noise in colours 4..15 that no two pictures share.
int picture_pixel(int picture, int x, int y);

struct DiscEntry {
    std::string title, stem, kind;  // kind "" writes no third field
    bool second;                    // a second picture in both ggrams folders
};
// Second pictures use the noise of picture 100 + the entry's number.
enum { SECOND_PICTURE = 100 };

// A title disc under root/DISC: VANTAPOL\ with the menus (solid colours, below), the index and
// every entry's pictures in both colour folders. An empty list writes an index with only the end.
void write_test_disc(const std::string& disc, const std::vector<DiscEntry>& entries);
enum { LOADER_COLOUR = 4, MAIN_MENU_COLOUR = 5, EXIT_COLOUR = 6, GAME_MENU_COLOUR = 7, JIGSAW_MENU_COLOUR = 8 };

std::string temp_root(const char* tag);

// The test colour index a shot shows at (x, y).
inline int index_at(const Shot& shot, int x, int y) { return colour_index(shot.at(x, y)); }

// The first pixel of the rectangle where the shot differs from picture (or "" when none).
std::string picture_difference(const Shot& shot, int picture, int x1, int y1, int x2, int y2);
// Pixels of two shots in a rectangle; "" when equal.
std::string shot_difference(const Shot& a, const Shot& b, int x1, int y1, int x2, int y2);
// Text of the 8x8 font in one colour over a plain background, as draw_text puts it.
bool shows_text(const Shot& shot, const std::string& text, int x, int y, Rgb ink, Rgb paper);

// The vantapol binary, headless with the script; arguments after the host's.
RunResult run_vantapol(const std::vector<std::string>& arguments, const std::string& script,
                       const std::string& work_folder);

// One program run over a fresh C: and the given disc, with its shots folder.
struct TitleRun {
    std::string root, c, disc, shots;
    explicit TitleRun(const char* tag);
    void use_256_colours();  // a vantapol.cfg with SVGA = YES
    RunResult run(const std::string& script, const std::vector<std::string>& title_args = {});
    Shot shot(const std::string& name) const;
    std::string config() const;
};

// Leaves the loader and waits for the main menu.
extern const char kPastLoader[];
// On the main menu: exit, then Yes.
extern const char kLeaveTitle[];
