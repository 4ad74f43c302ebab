/*
 * Runs the title program headless with a written input script, then checks the screenshots it
 * leaves. A TitleRunner makes its own folder tree first; a test may then write the config or
 * change the drives, call run, and afterwards read shots and config back from those same folders.
 * The comparison functions work on the loaded shots and treat an unreadable one as a failure.
 */
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/font8x8.h"
#include "support/headless_host.h"

const char kToMainMenu[] = "wait 100\nclick 320 240\nwait 500\n";
const char kLeaveFromMainMenu[] = "click 320 440\nwait 1000\nclick 550 460\nwait 1000\n";

bool shot_shows_text(const TitleShot& shot, const std::string& text, int x, int y, ShotColour ink, ShotColour paper) {
    return shot.ok() && shows_font_text(shot, text, x, y, ink, paper);
}

bool shot_shows_shadow_text(const TitleShot& s, const std::string& text, int x, int y, ShotColour white) {
    if (!s.ok()) return false;
    // Glyph bit 7 is the leftmost column and characters are 8 pixels apart, so column 3 of the
    // third character is tested at x + 19.
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((kFont8x8[(unsigned char)text[i]][row] & (0x80 >> col)) &&
                    s.at(x + 8 * int(i) + col, y + row) != white)
                    return false;
    return true;
}

std::string shot_rect_difference(const TitleShot& a, const TitleShot& b, int x1, int y1, int x2, int y2) {
    // A missing shot must give some text, since an empty result means the shots agree.
    if (!a.ok() || !b.ok()) return "no screenshot";
    // Both corners are included, and the scan goes row by row, so the topmost difference is
    // reported.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (a.at(x, y) != b.at(x, y)) return "at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return "";
}

std::string kit_disc() { return std::string(VTP_BINARY_DIR) + "/disc"; }

std::string kit_file(const std::string& rel) { return kit_disc() + "/VANTAPOL/" + rel; }

TitleRunner::TitleRunner(const char* tag) {
    root = make_temp_folder(tag);
    c = root + "/C";
    shots = root + "/shots";
    make_folders(c + "/VANTINST/OUT");
    make_folders(c + "/WINDOWS");
    make_folders(shots);
    drives = {"--drive=C:" + c, "--drive=D:" + kit_disc()};
}

void TitleRunner::write_config(const std::string& lines) {
    std::string crlf;
    for (char ch : lines) {
        // Lines should come with a bare LF: a CR already there is kept and would be doubled.
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    write_bytes(c + "/VANTINST/vantapol.cfg", crlf);
}

RunResult TitleRunner::run(const std::string& script, const std::vector<std::string>& title_args) {
    const std::string script_path = root + "/script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> args = {std::string(VTP_BINARY_DIR) + "/vantapol", "--headless", "--no-sound", "--script=" + script_path,
                                     "--start=C:\\VANTINST", "--shots=" + shots};
    // The drives are read at each run, so changes to them between runs take effect; the title's
    // own arguments go last.
    args.insert(args.end(), drives.begin(), drives.end());
    args.insert(args.end(), title_args.begin(), title_args.end());
    return run_program(args, root);
}

TitleShot TitleRunner::shot(const std::string& name) const {
    TitleShot s;
    EXPECT_TRUE(read_shot(shots + "/" + name + ".png", &s)) << name;
    return s;
}

std::string TitleRunner::config() const { return read_bytes(c + "/VANTINST/vantapol.cfg"); }

std::string make_menu_disc(const std::string& root) {
    namespace fs = std::filesystem;
    const std::string disc = root + "/DISC", v = disc + "/VANTAPOL/";
    // Also makes VANTAPOL itself, which must exist before the copies below. fs::copy throws if the
    // kit's folders have not been built.
    make_folders(v + "ograms");
    for (const char* folder : {"bitmaps", "bitmap16"}) fs::copy(kit_file(folder), v + folder, fs::copy_options::recursive);
    write_bytes(v + "ograms/gramindx.txt", "\"<<END>>\"\r\n");
    return disc;
}
