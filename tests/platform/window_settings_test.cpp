// The window's own settings file: read tolerantly, written whole, in $XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/window_settings.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

// Checks the window settings as text and as a file. Settings are turned into text and parsed back,
// then awkward texts are parsed to show that a bad line costs only its own setting, which keeps
// its default. The last test follows the path from the environment to a saved and reloaded file.
WindowSettings parse(const std::string& text) { return window_settings_parse(text.data(), text.size()); }

TEST(WindowSettings, ReadsWhatItWroteAndPassesOverWhatItCannotUse) {
    WindowSettings s;
    // The negative x checks that a sign survives the round trip; integer_scaling is left alone to
    // show that its default does too.
    s.width = 1000, s.height = 500, s.x = -20, s.y = 40, s.has_position = true, s.full_screen = 1;
    const WindowSettings back = parse(window_settings_text(s));
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.height, 500);
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.y, 40);
    EXPECT_TRUE(back.has_position);
    EXPECT_EQ(back.full_screen, 1);
    EXPECT_EQ(back.integer_scaling, 0);

    // Width and height count only as a pair, and so do x and y. A value must be a whole number in
    // range with nothing after it: "8x0" and "1 1" both leave 0.
    const struct {
        const char* text;
        int width, full_screen;
        bool position;
    } cases[] = {
        {"width = 800\r\nheight = 600\r\n", 800, 0, false},       // CR LF
        {"width = 800\n", 0, 0, false},                          // half a size: none
        {"width = 99999999999999\nheight = 600\n", 0, 0, false}, // out of range
        {"width = 8x0\nheight = 600\nfull_screen = 2\n", 0, 0, false},
        {"x = 5\ny = 6\nfull_screen=1", 0, 1, true},              // no line end, no spaces
        {"x = 5\n", 0, 0, false},                                  // half a place: none
        {"= 3\nwidth\n\n\n=\nfull_screen = 1 1\n", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const auto& c : cases) {
        const WindowSettings w = parse(c.text);
        EXPECT_EQ(w.width, c.width) << c.text;
        EXPECT_EQ(w.full_screen, c.full_screen) << c.text;
        EXPECT_EQ(w.has_position, c.position) << c.text;
    }
}

TEST(WindowSettings, KeptUnderTheConfigFolderAndWrittenWhole) {
    const std::string home = make_temp_folder("window-settings");
    setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
    EXPECT_EQ(window_settings_path("window"), home + "/cfg/vantapolis/window.cfg");
    // A relative folder is passed over, and the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "relative/not/used", 1);
    const char* user_home = std::getenv("HOME");
    if (user_home && user_home[0] == '/') {
        EXPECT_EQ(window_settings_path("window"), std::string(user_home) + "/.config/vantapolis/window.cfg");
    }
    unsetenv("XDG_CONFIG_HOME");
    const std::string path = home + "/made/on/the/way/window.cfg";
    WindowSettings s;
    s.integer_scaling = 1;
    ASSERT_EQ(window_settings_save(path, s), 1);
    EXPECT_EQ(read_bytes(path), window_settings_text(s));
    WindowSettings back;
    EXPECT_EQ(window_settings_load(path, &back), 1);
    EXPECT_EQ(back.integer_scaling, 1);
    // back still holds the 1 loaded above, so the 0 on the next line shows that a failed load
    // resets the settings.
    EXPECT_EQ(window_settings_load(home + "/none.cfg", &back), 0);
    EXPECT_EQ(back.integer_scaling, 0);
    EXPECT_EQ(window_settings_save(home + "/made/on/the/way/window.cfg/below", s), 0);  // a file in the way
}

}  // namespace
