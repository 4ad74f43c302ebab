// The installation: checks, folders, the manifest's entries in order, and the settings file last.
#include "installer/run_installation.h"

#include <cstdio>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "installer/install_choices.h"
#include "installer/install_files.h"
#include "installer/install_screens.h"
#include "installer/manifest.h"
#include "platform/dos.h"
#include "display/message_box.h"
#include "core/run_log.h"
#include "core/settings.h"

namespace {

const char* const kCdFolders[] = {"out"};
const char* const kFloppyFolders[] = {"bitmaps", "bitmap16", "ograms", "ograms16", "ggrams",
                                      "ggrams16", "cyo",      "out",    "anims",    "music"};

// Returns 0 so that a check can show its message and leave in one statement.
int refuse(const char* message) {
    message_box(message);
    wait_click();
    return 0;
}

// Draws with whatever pen is current, so callers choose the colour beforehand. The bar is 240
// pixels wide: 50 percent fills from 200 to 320. The clamping keeps the fill inside the frame.
void progress_bar(int y, int percent) {
    wait_retrace();
    frame_rect(200, y, 440, y + 30);
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    fill_rect(200, y, 200 + percent * 240 / 100, y + 30);
}

void draw_install_panel() {
    draw_panel(100, 100, 540, 380, "R");
    draw_panel(104, 104, 536, 376, "sn");
}

// The destination comes first because the other folders lie inside it. A failure stops at once and
// leaves the folders already made.
int make_folders(int media) {
    if (!dos_mkdir(g_install_paths.dest_path)) return refuse("The destination path could not be created, please re-select.");
    const char* const* folders = media == 1 ? kCdFolders : kFloppyFolders;
    const int count = media == 1 ? 1 : int(sizeof kFloppyFolders / sizeof kFloppyFolders[0]);
    for (int i = 0; i < count; ++i) {
        char folder[INSTALL_NAME_MAX];
        std::snprintf(folder, sizeof folder, "%s%s", g_install_paths.dest_base, folders[i]);
        if (!dos_mkdir(folder)) return refuse("Install could not create the destination paths, please re-select.");
    }
    return 1;
}

// The "16" folder that a picture of type S, G or B is converted into.
const char* folder16_of(char type) { return type == 'S' ? "ograms16" : type == 'G' ? "ggrams16" : "bitmap16"; }

// The entry's disc in the drive. In 16 colours its pictures are then converted ahead, while the
// entries before them are installed.
int disc_in(int disc, bool colours256) {
    if (!wait_for_disc(disc)) return 0;
    if (!colours256) convert_ahead(g_install_paths.entry);  // once a disc
    return 1;
}

// One floppy entry by the type table: 1 done or skipped, 0 failed.
int install_floppy_entry(const char* entry) {
    const char type = entry_type(entry);
    const char* path = entry_path(entry);
    const bool colours256 = g_settings.svga == 1;
    char folder[INSTALL_NAME_MAX] = "", file_name[INSTALL_NAME_MAX];
    if (const char* slash = std::strchr(path, '\\')) {
        std::snprintf(folder, sizeof folder, "%.*s", int(slash - path), path);
        std::snprintf(file_name, sizeof file_name, "%s", slash + 1);
    } else {
        std::snprintf(file_name, sizeof file_name, "%s", path);
    }
    const int disc = entry_disc(entry);
    switch (type) {
        case 'C': return disc_in(disc, colours256) && copy_entry(path);
        case 'U': return disc_in(disc, colours256) && unpack_entry(path);
        case 'W': return !colours256 || (disc_in(disc, colours256) && unpack_entry(path));
        case 'Q': return colours256 || (disc_in(disc, colours256) && unpack_entry(path));
        case 'V': return colours256 || (disc_in(disc, colours256) && copy_entry(path));
        case 'S':
        case 'G':
        case 'B':
            if (!disc_in(disc, colours256)) return 0;
            return colours256 ? copy_entry(path) : copy_and_convert(path, folder, file_name, folder16_of(type));
        case 'J': return disc_in(disc, colours256) && append_part(path);
        case 'I': return unpack_in_place(path);
        default: return 1;
    }
}

// A destination that names its drive's root would have the whole drive deleted.
// The drive's current folder is its root when this is asked.
bool names_drive_root(const char* path, const char* root) {
    char folder[8];
    // A path that cannot be entered is not taken for the root. Looking at where the change of
    // folder lands, instead of comparing text, treats different spellings of the root alike.
    if (!dos_chdir(path)) return false;
    const bool at_root = dos_getcwd(g_install_paths.dest_drive, folder, sizeof folder) && std::strcmp(folder, "\\") == 0;
    // Leaves the destination again, since delete_dir could not remove it while it is the drive's
    // current folder.
    dos_chdir(root);
    return at_root;
}

}  // namespace

void show_install_message(const char* text) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    wait_retrace();
    // Wipes the strip first, so a shorter message leaves nothing of a longer one behind.
    fill_rect(108, 200, 532, 230);
    draw_centred_text(text, 201);
}

void show_file_progress(int percent) { progress_bar(240, percent); }
void show_total_progress(int percent) { progress_bar(280, percent); }

void clear_file_progress() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    wait_retrace();
    // One pixel inside the bar's frame of 200..440 by 240..270, so the old fill goes and the
    // border stays. The black pen set next is the one progress_bar then draws with.
    fill_rect(201, 241, 439, 269);
    set_pen(PEN_REPLACE, g_ui.black);
    show_file_progress(0);
}

// Only tells the user and waits; the caller must still return 0 itself.
void install_failure() {
    draw_centred_text("Failure during file installation!", 320);
    wait_click();
}

namespace {

int install_once() {
    const InstallChoices& c = g_install;
    g_settings.sound_system = c.sound_system;
    g_settings.sound_quality = c.sound_quality;
    g_settings.source_drive = install_source_letter(c);
    std::snprintf(g_settings.dest_path, sizeof g_settings.dest_path, "%s", c.path);
    g_settings.media = c.media;

    if (c.path[0] == '\0' || c.path[1] != ':') return refuse("The installation path must begin with a drive letter.");
    int letter = c.path[0] >= 'a' && c.path[0] <= 'z' ? c.path[0] - 'a' + 'A' : c.path[0];
    g_install_paths.dest_drive = letter >= 'A' && letter <= 'Z' ? letter - 64 : 0;
    g_install_paths.source_drive = install_source_letter(c) - 64;

    DosFreeSpace space;
    if (!g_install_paths.dest_drive || !dos_free_space(g_install_paths.dest_drive, &space))
        return refuse("Invalid drive specified, please reselect...");
    const unsigned long long free_kb = (unsigned long long)space.available_clusters * space.sectors_per_cluster *
                                       space.bytes_per_sector / 1024;
    if (c.media == 0 && free_kb < 14336)
        return refuse("There is not enough free space on the selected installation drive.  Vantapolis requires 12Mb");
    if (c.media == 1 && free_kb < 4096)
        return refuse("There is not enough free space on the selected installation drive.  Vantapolis requires 3Mb");

    std::snprintf(g_install_paths.source_base, sizeof g_install_paths.source_base, "%c:\\vantapol\\",
                  install_source_letter(c));
    std::snprintf(g_install_paths.dest_path, sizeof g_install_paths.dest_path, "%s", c.path);
    std::snprintf(g_install_paths.dest_base, sizeof g_install_paths.dest_base, "%s\\", c.path);
    dos_set_drive(g_install_paths.dest_drive);
    // The drive's own folder goes back to its root: an earlier run may have left it inside the
    // destination, which could then not be removed.
    char root[4] = {char(letter), ':', '\\', '\0'};
    dos_chdir(root);

    if (names_drive_root(c.path, root)) return refuse("The destination path could not be created, please re-select.");
    // On DOS the source was a read-only disc; here it is a folder, which a destination that is,
    // lies in or holds it would have deleted or written.
    char source_folder[INSTALL_BASE_MAX];
    std::snprintf(source_folder, sizeof source_folder, "%c:\\vantapol", install_source_letter(c));
    if (dos_paths_overlap(source_folder, c.path))
        return refuse("The destination path could not be created, please re-select.");
    if (dos_exists(c.path)) {
        if (!ask_yes_no("The destination path exists, delete it?")) return 0;
        if (!delete_dir(c.path))
            return refuse("The destination path contains read only, hidden or system files, please re-select.");
    }
    if (!make_folders(c.media)) return 0;

    draw_install_panel();
    draw_centred_text("Installing Vantapolis...", 120);

    if (c.media == 1) {
        g_install_paths.entries = CD_ENTRIES;
        log_message("cd_flist has sizeof %d\n", CD_ENTRIES);
        for (int k = 0; k < CD_ENTRIES; ++k) {
            g_install_paths.entry = k;
            if (entry_type(cd_flist[k]) != 'C') continue;
            if (!copy_entry(entry_path(cd_flist[k]))) {
                install_failure();
                return 0;
            }
        }
    } else {
        g_install_paths.entries = FLOPPY_ENTRIES;
        log_message("flop_flist has sizeof %d\n", FLOPPY_ENTRIES);
        for (int k = 0; k < FLOPPY_ENTRIES; ++k) {
            g_install_paths.entry = k;
            if (poll_key() == 27) return 0;
            log_message("Floppy install: '%s'...\n", flop_flist[k]);
            if (!install_floppy_entry(flop_flist[k])) {
                install_failure();
                return 0;
            }
        }
    }

    set_pen(PEN_REPLACE, g_ui.black);
    show_total_progress(100);
    dos_set_drive(g_install_paths.dest_drive);
    dos_chdir(g_install_paths.dest_path);
    // A settings file that cannot be written leaves the title unable to start from here.
    if (!save_settings()) {
        install_failure();
        return 0;
    }

    draw_install_panel();
    draw_centred_text("Vantapolis has been installed", 200);
    draw_centred_text("successfully on your system.", 210);
    draw_centred_text("Click the mouse to return to", 230);
    draw_centred_text("DOS and type 'GO' to", 240);
    draw_centred_text("enter Vantapolis!", 250);
    wait_click();
    return 1;
}

}  // namespace

int run_installation() {
    // The options screen reads its title picture relative to the installer's own folder, which
    // the copying leaves for the source and destination drives.
    const int drive = dos_get_drive();
    char folder[INSTALL_NAME_MAX];
    const bool known = dos_getcwd(0, folder, sizeof folder);
    const int installed = install_once();
    forget_converted_ahead();
    dos_set_drive(drive);
    if (known) dos_chdir(folder);
    return installed;
}
