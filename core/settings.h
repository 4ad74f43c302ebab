// The title's settings and "vantapol.cfg".
#pragma once
#include <cstddef>

struct DosFile;

struct Settings {
    int sound_system;
    int sound_quality;
    int volume;
    int printer;
    int dpi;
    int pages;
    int feed_auto;
    int colour;
    int lpt;
    int paper;
    int svga;
    int source_drive;
    char dest_path[80];
    int media;
    char windows_path[80];
};

enum { PRINTER_DOTMATRIX = 0, PRINTER_LASERJET = 1, PRINTER_STYLUS = 2, PRINTER_POSTSCRIPT = 3, PRINTER_PAINTJET = 4 };
enum { SETTINGS_LINE_MAX = 127, SETTINGS_WORD_MAX = 63 };

extern Settings g_settings;

void settings_defaults();
int load_settings();  // 1 read, 0 no file (defaults stand)
int save_settings();  // 1 written, 0 cannot be created
// Reads one line into buffer (at most size - 1 characters; the rest of a longer line is dropped).
void read_text_line(char* buffer, size_t size, DosFile* file);
void split_setting(const char* line, char* key, size_t key_size, char* value, size_t value_size);
