// The drive switch around the editor's file commands.
#include "editor/user_files.h"

#include "platform/dos.h"
#include "shell/settings.h"

int switch_to_path_drive(const char* path) {
    const int old_drive = dos_get_drive();
    int letter = (unsigned char)path[0];
    if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
    dos_set_drive(letter - 64);
    return old_drive;
}

void restore_drive_and_folder(int drive) {
    dos_set_drive(drive);
    dos_chdir(g_settings.media == 1 ? "\\vantapol" : g_settings.dest_path);
}
