// What the user makes of the window (size, position, full screen, scaling), kept on the host in
// $XDG_CONFIG_HOME/vantapolis/, never in the title's vantapol.cfg.
#pragma once
#include <cstddef>
#include <string>

struct WindowSettings {
    int width = 0, height = 0;    // the window's size when not full screen; 0 = none kept
    int x = 0, y = 0;
    bool has_position = false;
    int full_screen = 0;          // 0 or 1
    int integer_scaling = 0;      // 0 or 1
};

// "key = value" lines (width, height, x, y, full_screen, integer_scaling); unknown keys and bad
// values are passed over, so a damaged file gives the defaults for what it damaged. Never fails.
WindowSettings window_settings_parse(const char* text, size_t size);
std::string window_settings_text(const WindowSettings& s);

// The file for a window kept under this name ("window" for the title and its games, "install-window"
// for the installer): $XDG_CONFIG_HOME/vantapolis/NAME.cfg, or ~/.config/... when the variable
// is unset or not absolute; empty when neither gives a folder.
std::string window_settings_path(const char* name);
// 1 when read (missing or unreadable: the defaults, 0).
int window_settings_load(const std::string& path, WindowSettings* out);
// Written whole or not at all (a new file renamed over the old); its folders made. 1 ok.
int window_settings_save(const std::string& path, const WindowSettings& s);
