/*
 * Builds the script text that drives the options dialog and reads the dialog back from screen
 * shots. The script helpers return newline-ended commands, so callers join them in order, starting
 * with open_options. The readers take their colours from fixed points on the dialog's own frames,
 * so pressed and knob_x hold for whatever palette is in use.
 */
#include "options_fixture.h"

#include <gtest/gtest.h>


std::string open_options() { return std::string(kToMainMenu) + "click 320 340\nwait 800\n"; }

std::string away(const char* shot) {
    std::string s = "move 600 470\nwait 200\n";
    if (shot) s += std::string("shot ") + shot + "\n";
    return s;
}

std::string click(int x, int y, const char* shot) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 500\n" + (shot ? away(shot) : "");
}

// Entry 2 gives y = 40 + 48 + 24 + 5 = 117, a point inside a row 12 pixels high.
std::string pick_row(int entry) {
    const std::string y = std::to_string(40 + 48 + 12 * entry + 5);
    return "move 300 " + y + "\nwait 200\nclick 300 " + y + "\n";
}

std::string click_ok() { return "click 320 413\nwait 800\n"; }

UiSample ui_colours(const TitleShot& s) {
    // The outer panel: black outline, white first ring, light grey face; a sunken panel's dark edge.
    return {s.at(100, 300), s.at(101, 300), s.at(104, 300), s.at(109, 300)};
}

bool pressed(const TitleShot& s, int x, int y) {
    const UiSample ui = ui_colours(s);
    return s.at(x + 1, y + 1) == ui.dark && s.at(x + 2, y + 2) == ui.dark;
}

int knob_x(const TitleShot& s) {
    const ShotColour black = ui_colours(s).black;
    for (int x = 156; x <= 283; ++x)
        if (s.at(x, 277) == black) return x;
    return -1;
}

std::string pillow_compare(const std::string& bmp, const std::string& gif, int colours) {
    if (!host_file_exists(bmp)) return "no wallpaper " + bmp;
    // Cutting two path parts makes /r/WINDOWS/a.bmp hand /r to run_program.
    const std::string folder = bmp.substr(0, bmp.rfind('/'));
    const RunResult r = run_program({"/usr/bin/python3", std::string(VTP_SOURCE_DIR) + "/tests/options/wallpaper_peer.py",
                                     bmp, gif, std::to_string(colours)},
                                    folder.substr(0, folder.rfind('/')));
    std::string verdict = r.out;
    while (!verdict.empty() && verdict.back() == '\n') verdict.pop_back();
    return verdict.empty() ? "Pillow did not run: " + r.err : verdict;
}
