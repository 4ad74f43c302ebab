// The player's save button: asks for a name and writes the frame area as a 16-colour BMP.
#include "animation/animation_bar.h"
#include "animation/animation_player.h"
#include "display/dialogs.h"
#include "display/pointer.h"
#include "editor/user_files.h"
#include "pictures/bmp_writer.h"
#include "platform/dos.h"

namespace {

void report(int drive, const char* message) {
    restore_drive_and_folder(drive);
    animation_bar_message(message);
    wait_click();
}

}  // namespace

void export_frame_bmp() {
    char path[ASK_FILE_PATH_MAX];
    if (ask_file_name(120, 111, path, ".bmp", 1, 1) != 1) return;
    clear_bar_text();
    const int drive = switch_to_path_drive(path);
    // Asked without opening the file, which would empty an existing one.
    if (!dos_can_create(path)) {
        report(drive, "Could not create file!");
        return;
    }
    animation_bar_message("Writing file...");
    if (!write_frame_bmp(path, animation_bar_message)) {
        report(drive, "Error writing file!");
        return;
    }
    restore_drive_and_folder(drive);
}
