// The wallpaper maker: a gallery stereogram written as a BMP into the Windows folder.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <new>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/picture_index.h"
#include "options/options.h"
#include "pictures/bmp_writer.h"
#include "pictures/picture_loaders.h"
#include "platform/dos.h"
#include "core/run_log.h"
#include "core/settings.h"

namespace {

// Size of the buffer wallpaper_destination fills; its snprintf calls cut a longer path to 175
// characters and a terminator, so a caller's array must be this big.
enum { PATH_SIZE = 176 };

// A Windows path without a drive lies on the drive of the installation folder.
void wallpaper_destination(const char* name, char* path) {
    const char* windows = g_settings.windows_path;
    // Testing windows[0] first keeps an empty path from being read past its terminator. With
    // dest_path on C:, "\WIN" and "SKY" give "C:\WIN\SKY.bmp", while "D:\WIN" keeps its own drive.
    if (windows[0] && windows[1] == ':')
        snprintf(path, PATH_SIZE, "%s\\%s.bmp", windows, name);
    else
        snprintf(path, PATH_SIZE, "%c:%s\\%s.bmp", g_settings.dest_path[0], windows, name);
}

}  // namespace

// Draws over the options dialog and leaves its panels there, so the caller must redraw; each way
// out waits for a click first.
int make_wallpaper(int index, const char* name) {
    draw_panel(120, 200, 520, 280, "R");
    draw_panel(124, 204, 516, 276, "sn");
    uint8_t* pixels = new (std::nothrow) uint8_t[640 * 480];
    if (!pixels) {
        draw_centred_text("Insufficient memory!", 236);
        wait_click();
        return 0;
    }
    draw_centred_text("Creating wallpaper...", 226);

    const bool colours256 = g_screen.colour_count == 256;
    // An index outside the list never reaches the stem table.
    const char* stem = index >= 0 && index < g_stereogram_index.count ? g_stereogram_index.stem[index] : "";
    char source[40], destination[PATH_SIZE];
    snprintf(source, sizeof source, colours256 ? "ograms\\%s.gif" : "ograms16\\%s.gif", stem);
    log_message("wallpaper #%d '%s'\n", index, source);
    wallpaper_destination(name, destination);

    Palette palette{};
    // A missing or damaged picture writes nothing: a wallpaper of an empty buffer is no wallpaper.
    const int loaded = load_gif_pixels(source, pixels, palette);
    const int old_drive = dos_get_drive();
    // Drive letters become numbers from A = 1: 'c' is raised to 'C', and 67 - 64 gives 3.
    dos_set_drive(toupper((unsigned char)destination[0]) - 64);
    int written = 0;
    if (loaded) {
        // Only the first 446 of the buffer's 480 rows go into the bitmap.
        written = colours256 ? write_pixels_bmp256(destination, pixels, 640, STEREOGRAM_ROWS, palette)
                             : write_pixels_bmp16(destination, pixels, 640, STEREOGRAM_ROWS, palette);
    }
    draw_centred_text(written ? "Click mouse to continue." : "Error while writing file!", 246);

    log_message("re-setting current drive (%u)...\n", (unsigned)old_drive);
    dos_set_drive(old_drive);
    log_message("setting dir...\n");
    // Comes after the drive is restored, since "\vantapol" names no drive and is looked up on the
    // current one.
    dos_chdir(g_settings.media == 1 ? "\\vantapol" : g_settings.dest_path);
    log_message("freeing memory...\n");
    delete[] pixels;
    log_message("done...\n");
    wait_click();
    return written;
}
