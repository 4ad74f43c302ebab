// Installer runs: the real program headless over a fresh C:, screenshots read back, installed files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/host_files.h"

// The kit's media in the build tree.
std::string cd_image();                 // build/disc (holds VANTAPOL\)
std::string floppy_image(int disc);     // build/floppies/discN (holds vantapol\)

struct Colour {
    int r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
// The interface greys as the display shows them.
extern const Colour kBlack, kWhite, kLightGrey, kDarkGrey;
Colour shown(int r, int g, int b);  // a palette colour through the display's six bits

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Colour at(int x, int y) const;
    bool ok() const { return width == 640 && height == 480; }
};

// Every pixel the 8x8 font sets for the text at (x, y) has the ink (shadow text: white).
bool text_at(const Screenshot& s, const std::string& text, int x, int y, Colour ink = kWhite);
// A button's look: its top-left inner line is dark grey when pressed, white when raised.
bool pressed_at(const Screenshot& s, int x, int y);

struct InstallRun {
    std::string root, c, shots;
    explicit InstallRun(const char* tag);
    // install --headless with the script; drives C: (fresh), D: (the CD image unless args map it).
    RunResult install(const std::string& script, const std::vector<std::string>& args = {});
    // A CD image of its own with only the title picture, for runs that write on their D:.
    std::string small_cd() const;
    RunResult vantapol(const std::string& script, const std::vector<std::string>& args);
    Screenshot shot(const std::string& name) const;
    std::string on_c(const std::string& rel) const { return c + "/" + rel; }
};

// Script pieces: the display choice, then the options screen's buttons.
// A click, a wait, and the pointer out of the way in the corner.
std::string click_at(int x, int y, int wait_ms = 500);
extern const char kChooseVga[], kChooseSvga[], kCancel[], kInstall[];

// A decoded GIF file: pixels row by row and its colour table.
struct GifPicture {
    int result = -1, width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int colours[256][3] = {};
};
GifPicture read_gif_file(const std::string& host_path);
