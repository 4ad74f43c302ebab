// The window's own settings on the host: a small text file, read tolerantly, written whole.
#include "platform/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal number that fills the whole value, within [low, high].
bool read_number(const std::string& value, long low, long high, int* out) {
    // The empty value has to go here: strtol would return 0 for it with nothing left over, and it
    // would pass as a number.
    if (value.empty() || value.size() > 12) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a stale error would refuse a good
    // number.
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    // A value with anything after its digits fails on *end: "12a" stops at the 'a'. On failure
    // *out is left untouched.
    if (errno || *end || n < low || n > high) return false;
    *out = int(n);
    return true;
}

// '\r' is dropped at the end only, so lines ending in CR LF read the same; a piece of blanks alone
// gives "".
std::string trimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r')) --to;
    return std::string(from, size_t(to - from));
}

bool make_folders(const std::string& path) {
    // Starting at 1 skips the leading '/', which would give an empty name. "/a/b/c.cfg" makes "/a"
    // and "/a/b"; no slash follows the file's own name, so it is not made a folder.
    for (size_t at = 1; at < path.size(); ++at) {
        if (path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

WindowSettings window_settings_parse(const char* text, size_t size) {
    WindowSettings s;
    int x = 0, y = 0, got = 0;
    if (!text) return s;
    const char* end = text + size;
    for (const char* line = text; line < end;) {
        const char* stop = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        if (!stop) stop = end;
        // The search stops at the line's end, so a line without '=' cannot borrow one from the
        // next.
        const char* eq = static_cast<const char*>(std::memchr(line, '=', size_t(stop - line)));
        if (eq) {
            const std::string key = trimmed(line, eq), value = trimmed(eq + 1, stop);
            int n = 0;
            // A number out of range leaves the field as it was, and of repeated keys the last good
            // one wins.
            if (key == "width" && read_number(value, 160, 65535, &n)) s.width = n;
            else if (key == "height" && read_number(value, 120, 65535, &n)) s.height = n;
            else if (key == "x" && read_number(value, -65535, 65535, &n)) x = n, got |= 1;
            else if (key == "y" && read_number(value, -65535, 65535, &n)) y = n, got |= 2;
            else if (key == "full_screen" && read_number(value, 0, 1, &n)) s.full_screen = n;
            else if (key == "integer_scaling" && read_number(value, 0, 1, &n)) s.integer_scaling = n;
        }
        line = stop + 1;
    }
    // A size is kept only whole, a position only with both of its numbers.
    if (!s.width || !s.height) s.width = s.height = 0;
    // Bit 1 stands for x and bit 2 for y, so 3 means both were read; 0 is a valid coordinate and
    // could not mark a missing one.
    if (got == 3) s.x = x, s.y = y, s.has_position = true;
    return s;
}

std::string window_settings_text(const WindowSettings& s) {
    std::string t = "# The window of Vantapolis, as it was last left (written by the program).\n";
    char line[64];
    if (s.width && s.height) {
        std::snprintf(line, sizeof line, "width = %d\nheight = %d\n", s.width, s.height);
        t += line;
    }
    if (s.has_position) {
        std::snprintf(line, sizeof line, "x = %d\ny = %d\n", s.x, s.y);
        t += line;
    }
    // The longest of these lines: with two 11-character numbers it takes 56 characters, within the
    // 64 of the buffer.
    std::snprintf(line, sizeof line, "full_screen = %d\ninteger_scaling = %d\n", s.full_screen, s.integer_scaling);
    return t + line;
}

std::string window_settings_path(const char* name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // The empty path makes both load and save return 0 without touching the disk.
        if (!home || home[0] != '/') return "";
        folder = std::string(home) + "/.config";
    }
    return folder + "/vantapolis/" + name + ".cfg";
}

int window_settings_load(const std::string& path, WindowSettings* out) {
    *out = WindowSettings();
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    char text[4096];
    const size_t n = std::fread(text, 1, sizeof text, f);  // a longer file is not ours: its head will do
    std::fclose(f);
    *out = window_settings_parse(text, n);
    return 1;
}

int window_settings_save(const std::string& path, const WindowSettings& s) {
    if (path.empty() || !make_folders(path)) return 0;
    // In the same folder as the target, so that rename can replace it in one step.
    const std::string temp = path + ".new";
    const std::string text = window_settings_text(s);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    // The data must reach the disk before the rename. `ok` stands last so that fsync and close run
    // even after a failed write.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0) return 1;
    unlink(temp.c_str());
    return 0;
}
