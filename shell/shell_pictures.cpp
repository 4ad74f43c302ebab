// The shell's own pictures (loader, main menu, exit) from "bitmaps\" or "bitmap16\".
#include "shell/shell_pictures.h"

#include <cstdio>

#include "display/screen.h"
#include "pictures/picture_loaders.h"
#include "core/settings.h"

void show_shell_picture(const char* name, int hidden) {
    char path[64];
    if (g_settings.svga == 1) {
        snprintf(path, sizeof path, "bitmaps\\%s", name);
        show_gif(path, g_palette);
    } else {
        snprintf(path, sizeof path, "bitmap16\\%s", name);
        if (hidden) show_gif16_hidden(path, g_palette);
        else show_gif16(path, g_palette);
    }
}
