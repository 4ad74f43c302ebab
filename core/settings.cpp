// The title's settings: defaults, "vantapol.cfg" read and written, the tolerant line reader.
#include "core/settings.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "core/decimal.h"

Settings g_settings;

namespace {

const char kConfigFile[] = "vantapol.cfg";
// Written first and renamed over the old file, so a failed save keeps the old settings.

const char* const kPrinterWords[] = {"DOTMATRIX", "LASERJET", "STYLUS", "POSTSCRIPT", "PAINTJET"};

void copy_text(char* out, size_t size, const char* text) {
    size_t n = strlen(text);
    if (n >= size) n = size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
}

void apply_setting(const char* key, const char* value) {
    Settings& s = g_settings;
    if (!strcmp(key, "SOUND_SYSTEM")) s.sound_system = parse_decimal(value);
    else if (!strcmp(key, "SOUND_QUALITY")) s.sound_quality = parse_decimal(value);
    else if (!strcmp(key, "VOLUME")) s.volume = parse_decimal(value);
    else if (!strcmp(key, "MEDIA")) s.media = parse_decimal(value);
    else if (!strcmp(key, "DPI")) s.dpi = parse_decimal(value);
    else if (!strcmp(key, "PAGES")) s.pages = parse_decimal(value);
    else if (!strcmp(key, "PAPER")) s.paper = parse_decimal(value);
    else if (!strcmp(key, "LPT")) {
        // Saturated at the bottom so that subtracting one stays in range.
        int n = parse_decimal(value);
        s.lpt = n == INT_MIN ? n : n - 1;
    } else if (!strcmp(key, "SOURCE_DRIVE")) {
        // An empty value keeps the drive: its first character would be the terminator,
        // and a NUL drive letter would be written back into the file.
        // A lower-case letter names the same drive as its capital, as it does in DOS.
        const unsigned char c = (unsigned char)value[0];
        if (c) s.source_drive = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    } else if (!strcmp(key, "PRINTER")) {
        for (int i = 0; i < 5; ++i)
            if (!strcmp(value, kPrinterWords[i])) s.printer = i;
    } else if (!strcmp(key, "FEED")) s.feed_auto = !strcmp(value, "AUTO");
    else if (!strcmp(key, "COLOUR")) s.colour = !strcmp(value, "YES");
    else if (!strcmp(key, "SVGA")) s.svga = !strcmp(value, "YES");
    else if (!strcmp(key, "DEST_PATH")) copy_text(s.dest_path, sizeof s.dest_path, value);
    else if (!strcmp(key, "WINDOWS_PATH")) copy_text(s.windows_path, sizeof s.windows_path, value);
}

int write_settings(DosFile* f) {
    const Settings& s = g_settings;
    int ok = 1;
    ok &= dos_printf(f, "SOUND_SYSTEM = %d\n", s.sound_system) >= 0;
    ok &= dos_printf(f, "SOUND_QUALITY = %d\n", s.sound_quality) >= 0;
    ok &= dos_printf(f, "VOLUME = %d\n", s.volume) >= 0;
    ok &= dos_printf(f, "MEDIA = %d\n", s.media) >= 0;
    ok &= dos_printf(f, "SOURCE_DRIVE = %c\n", (char)s.source_drive) >= 0;
    ok &= dos_printf(f, "DEST_PATH = %s\n", s.dest_path) >= 0;
    ok &= dos_printf(f, "WINDOWS_PATH = %s\n", s.windows_path) >= 0;
    if (s.printer >= 0 && s.printer <= 4) ok &= dos_printf(f, "PRINTER = %s\n", kPrinterWords[s.printer]) >= 0;
    ok &= dos_printf(f, "DPI = %d\n", s.dpi) >= 0;
    ok &= dos_printf(f, "PAGES = %d\n", s.pages) >= 0;
    ok &= dos_printf(f, "COLOUR = %s\n", s.colour == 1 ? "YES" : "NO") >= 0;
    ok &= dos_printf(f, "FEED = %s\n", s.feed_auto == 1 ? "AUTO" : "MANUAL") >= 0;
    ok &= dos_printf(f, "LPT = %d\n", s.lpt + 1) >= 0;
    ok &= dos_printf(f, "PAPER = %d\n", s.paper) >= 0;
    ok &= dos_printf(f, "SVGA = %s\n", s.svga == 1 ? "YES" : "NO") >= 0;
    ok &= dos_printf(f, "END = NULL\n") >= 0;
    return ok;
}

}  // namespace

void settings_defaults() {
    Settings& s = g_settings;
    s.sound_system = 0;
    s.sound_quality = 3;
    s.volume = 180;
    s.printer = PRINTER_DOTMATRIX;
    s.dpi = 2;
    s.pages = 1;
    s.feed_auto = 0;
    s.colour = 0;
    s.lpt = 0;
    s.paper = 0;
    s.svga = 0;
    s.source_drive = 'D';
    copy_text(s.dest_path, sizeof s.dest_path, "C:\\VANTINST");
    s.media = 1;
    copy_text(s.windows_path, sizeof s.windows_path, "C:\\WINDOWS");
}

void read_text_line(char* buffer, size_t size, DosFile* file) {
    if (size == 0) return;
    int c;
    do c = dos_getc(file);
    while (c != EOF && c <= 32);
    size_t n = 0;
    // A line longer than the buffer is cut; its rest is dropped so it never reads as a line of its own.
    while (c != EOF && c >= 32) {
        if (n + 1 < size) buffer[n++] = (char)c;
        c = dos_getc(file);
    }
    buffer[n] = '\0';
}

void split_setting(const char* line, char* key, size_t key_size, char* value, size_t value_size) {
    const unsigned char* p = (const unsigned char*)line;
    while (*p && *p <= 32) ++p;
    size_t n = 0;
    // Keys and values longer than their buffers are cut.
    for (; *p && *p != '=' && *p > 32; ++p)
        if (n + 1 < key_size) key[n++] = (char)*p;
    if (key_size) key[n] = '\0';
    if (*p) ++p;
    while (*p && (*p == '=' || *p <= 32)) ++p;
    n = 0;
    for (; *p > 32; ++p)
        if (n + 1 < value_size) value[n++] = (char)*p;
    if (value_size) value[n] = '\0';
}

int load_settings() {
    settings_defaults();
    DosFile* f = dos_open(kConfigFile, "r");
    if (!f) return 0;
    char line[SETTINGS_LINE_MAX + 1];
    char key[SETTINGS_WORD_MAX + 1];
    char value[SETTINGS_WORD_MAX + 1];
    for (;;) {
        read_text_line(line, sizeof line, f);
        if (!line[0]) break;
        split_setting(line, key, sizeof key, value, sizeof value);
        if (!strcmp(key, "END")) break;
        apply_setting(key, value);
    }
    dos_close(f);
    return 1;
}

int save_settings() {
    // The safe save: a new file beside "vantapol.cfg", on the disk before it replaces the old one.
    DosFile* f = dos_save_open(kConfigFile, "w");
    if (!f) return 0;
    if (!write_settings(f)) {
        dos_save_cancel(f);
        return 0;
    }
    return dos_save_commit(f);
}
