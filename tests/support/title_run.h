// The real vantapol over chosen drives, headless, with its screenshots read back.
#pragma once
#include <string>
#include <vector>

#include "support/host_files.h"
#include "support/shot.h"

// The screenshot type of tests/support/shot, under the names the title's tests know it by.
using ShotColour = Rgb;
using TitleShot = Shot;

// Text of the 8x8 font in one colour over a plain background.
bool shot_shows_text(const TitleShot& shot, const std::string& text, int x, int y, ShotColour ink, ShotColour paper);
// Shadow text: every pixel of the glyphs white (the shadow around them is not looked at).
bool shot_shows_shadow_text(const TitleShot& shot, const std::string& text, int x, int y, ShotColour white);
// The first pixel where two shots differ in a rectangle, or "" when they agree.
std::string shot_rect_difference(const TitleShot& a, const TitleShot& b, int x1, int y1, int x2, int y2);

// A fresh C: (with VANTINST\OUT and WINDOWS) and the kit's disc as D:, unless a test maps others.
struct TitleRunner {
    std::string root, c, shots;
    std::vector<std::string> drives;  // "--drive=" options; D: is the kit's disc to begin with
    explicit TitleRunner(const char* tag);
    void write_config(const std::string& lines);  // C:\VANTINST\vantapol.cfg, LF turned to CR LF
    RunResult run(const std::string& script, const std::vector<std::string>& title_args = {});
    TitleShot shot(const std::string& name) const;
    std::string config() const;
};

std::string kit_disc();                 // the build tree's title disc (holds VANTAPOL\)
std::string kit_file(const std::string& rel);  // a file under VANTAPOL/, "/" separated

// A disc of its own under root/DISC with the kit's menu pictures and an empty gallery index;
// returns the folder to map (its VANTAPOL\ is the title's "\vantapol").
std::string make_menu_disc(const std::string& root);

// Past the loader, onto the main menu; and from the main menu, out through "Yes".
extern const char kToMainMenu[];
extern const char kLeaveFromMainMenu[];
