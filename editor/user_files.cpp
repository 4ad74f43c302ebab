// The drive switch around the editor's file commands.
#include "editor/user_files.h"

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/widgets.h"
#include "platform/dos.h"
#include "core/settings.h"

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

int ask_file_to_write(int x, int y, const char* extension, char* path, int* drive) {
    if (ask_file_name(x, y, path, extension, 1, 1) != 1) return 0;
    *drive = switch_to_path_drive(path);
    // Asked without opening the file for writing, which would empty an existing one.
    if (!dos_can_create(path)) {
        report_file_error(*drive, "Could not create file!");
        return 0;
    }
    return 1;
}

void report_file_error(int drive, const char* message) {
    restore_drive_and_folder(drive);
    draw_message_bar(message);
    wait_click();
}
