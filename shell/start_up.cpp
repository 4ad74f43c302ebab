// Start-up and shutdown of vantapol, in their fixed orders.
#include "shell/start_up.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/pointer.h"
#include "display/screen.h"
#include "music/music_glue.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/input.h"
#include "display/message_box.h"
#include "shell/main_menu.h"
#include "shell/menu_screens.h"
#include "core/run_log.h"
#include "core/settings.h"
#include "shell/shell_pictures.h"
#include "shell/start_options.h"

namespace {

// What start-up changed and shutdown puts back.
struct SavedState {
    int settings_loaded = 0;
    int start_drive = 0;  // 0: the drive was never changed
    char start_folder[90] = "";  // drive and folder at start, for a window closed mid-screen
    int speeds_saved = 0;
    int speed_h = 0, speed_v = 0, speed_threshold = 0;
    int shutting_down = 0;
    int svga_from_file = -1;  // -1: no --colours; else the display vantapol.cfg chose
    int svga_for_run = 0;
};

SavedState g_saved;

void remember_start_folder() {
    char folder[80];
    const int drive = dos_get_drive();
    if (drive >= 1 && drive <= 26 && dos_getcwd(0, folder, sizeof folder))
        snprintf(g_saved.start_folder, sizeof g_saved.start_folder, "%c:%s", 'A' + drive - 1, folder);
}

// No installer has run on a fresh default C:, so the title writes what a CD installation
// choosing the 256-colour display and the Sound Blaster would, rather than starting in 16
// colours and silent. The host always has a sound path (silent when no device opens).
void write_first_start_settings() {
    if (!host_options().drives[2].empty() || dos_get_drive() != 3 || dos_exists("vantapol.cfg")) return;
    settings_defaults();
    g_settings.svga = 1;
    g_settings.sound_system = 1;
    g_settings.media = 1;
    g_settings.source_drive = 'D';
    const size_t n = std::min(strlen(g_saved.start_folder), sizeof g_settings.dest_path - 1);
    memcpy(g_settings.dest_path, g_saved.start_folder, n);
    g_settings.dest_path[n] = '\0';
    save_settings();
}

// --colours chooses the display for this run only; vantapol.cfg keeps its own choice.
void apply_colours_option() {
    const int colours = host_options().colours;
    if (!colours) return;
    g_saved.svga_from_file = g_settings.svga;
    g_saved.svga_for_run = g_settings.svga = colours == 256 ? 1 : 0;
}

void put_back_file_choices() {
    if (g_saved.svga_from_file >= 0 && g_settings.svga == g_saved.svga_for_run)
        g_settings.svga = g_saved.svga_from_file;
}

int save_title_settings() {
    put_back_file_choices();
    return save_settings();
}

int folder_has_entries(const char* folder) {
    char pattern[96];
    snprintf(pattern, sizeof pattern, "%s\\*.*", folder);
    DosFind find;
    if (!dos_find_first(pattern, DOS_ATTR_DIRECTORY, &find)) return 0;
    dos_find_close(&find);
    return 1;
}

// The message box's text in lines of 51 columns, broken at spaces where a word fits.
std::string box_lines(const std::string& text, size_t max_lines) {
    const size_t width = 51;
    std::string out;
    size_t at = 0, lines = 0;
    while (at < text.size() && lines < max_lines) {
        size_t n = std::min(width, text.size() - at);
        if (at + n < text.size()) {
            const size_t space = text.rfind(' ', at + n);
            if (space != std::string::npos && space > at) n = space - at + 1;
        }
        std::string line = text.substr(at, n);
        line.resize(width, ' ');
        out += line;
        at += n;
        ++lines;
    }
    return out;
}

std::string cut_front(const std::string& text, size_t room) {
    return text.size() <= room ? text : "..." + text.substr(text.size() - (room - 3));
}

// Says why the title cannot start, on the screen, until a click or a key (ten seconds at most),
// then ends with status 1 and saves nothing.
[[noreturn]] void stop_before_start(const std::string& box) {
    fflush(stderr);
    save_start_mode();
    set_screen_mode(SCREEN_16);
    message_box(box.c_str());
    // A click or a key ends it at once; otherwise it stands ten seconds.
    for (int i = 0; i < 1000 && !kbd_key_waiting(); ++i) {
        poll_mouse();
        if (g_pointer.buttons) break;
        delay_ms(10);
    }
    restore_start_mode();
    host_exit(1);
}

// Without its disc every screen would be black and the editor would wait for ever: the title
// says what it looked for, where, and how to map it, then ends.
[[noreturn]] void no_title_disc(const char* why) {
    const int code = g_settings.source_drive;
    const bool is_letter = code >= 'A' && code <= 'Z';
    const std::string letter(1, is_letter ? (char)code : 'D');
    const std::string folder = is_letter ? host_drive_folder((char)code) : std::string();
    const bool mapped = is_letter && dos_drive_exists(code - 64);
    std::string where = !is_letter ? "SOURCE_DRIVE in vantapol.cfg names no drive letter."
                        : folder.empty() ? "Drive " + letter + ": is not mapped."
                        : mapped         ? "Drive " + letter + ": is " + folder + "."
                                         : "Drive " + letter + ": would be " + folder + ", which is no folder.";
    const std::string how = "Map the title disc with --drive=" + letter + ":DIR.";
    fprintf(stderr, "vantapol: the title disc was not found: %s.\n  %s\n  %s\n", why, where.c_str(), how.c_str());
    if (where.size() > 100) where = cut_front(where, 100);
    stop_before_start(box_lines(std::string("The title disc was not found: ") + why + ".", 2) + box_lines(where, 2) +
                      box_lines(how, 1));
}

// A floppy installation holds every file itself; one cut short (a delete or a copy that was
// killed) would show black screens with no word, so the title names the first file it lacks.
void check_installation() {
    if (g_settings.media == 1) return;
    const char* folder = g_settings.svga == 1 ? "bitmaps" : "bitmap16";
    for (const char* name : {"loader.gif", "mainmenu.gif", "exit.gif"}) {
        char path[32];
        snprintf(path, sizeof path, "%s\\%s", folder, name);
        if (dos_is_file(path)) continue;
        const std::string where = cut_front(g_saved.start_folder, 46);
        fprintf(stderr, "vantapol: this installation is incomplete: %s is missing from %s.\n  Install the title again.\n",
                path, g_saved.start_folder);
        stop_before_start(box_lines(std::string("This installation is incomplete: ") + path + " is missing from " +
                                        where + ".",
                                    3) +
                          box_lines("Install the title again.", 1));
    }
}

void move_to_title_disc() {
    if (g_settings.media != 1) return;
    g_saved.start_drive = dos_get_drive();
    const int letter = g_settings.source_drive;
    if (letter < 'A' || letter > 'Z') no_title_disc("SOURCE_DRIVE is no letter");
    if (!dos_set_drive(letter - 64)) no_title_disc("its drive is not mapped");
    if (!dos_chdir("\\vantapol")) no_title_disc("there is no VANTAPOL folder on it");
    if (!folder_has_entries(".")) no_title_disc("its VANTAPOL folder is empty");
}

void back_to_start_drive() {
    if (!g_saved.start_drive) return;
    dos_set_drive(g_saved.start_drive);
    dos_chdir(g_settings.dest_path);
}

void restore_mouse_speeds() {
    if (g_saved.speeds_saved) set_mouse_speed(g_saved.speed_h, g_saved.speed_v, g_saved.speed_threshold);
}

[[noreturn]] void fatal(const char* message) {
    printf("%s", message);
    fflush(stdout);
    host_exit(0);
}

void loader_screen() {
    show_shell_picture("loader.gif", 0);
    wait_release();
    flush_keys();
    // The pointer stays hidden here; arrow and function keys read as 0 and do not leave.
    do poll_mouse();
    while (!g_pointer.buttons && !poll_key());
}

void shut_down() {
    back_to_start_drive();
    if (g_saved.settings_loaded) save_title_settings();
    restore_start_mode();
    sound_shut_down();
    restore_mouse_speeds();
}

// Closing the window leaves the title as its exit does. A screen may be working in another
// folder at that moment, so without the title disc the start folder is made current again first.
void window_closed() {
    if (g_saved.shutting_down) return;
    g_saved.shutting_down = 1;
    if (!g_saved.start_drive && g_saved.start_folder[0]) {
        dos_set_drive(g_saved.start_folder[0] - 'A' + 1);
        dos_chdir(g_saved.start_folder);
    }
    shut_down();
    host_exit(0);
}

}  // namespace

int start_up_services() {
    save_start_mode();
    if (!init_pointer()) return 0;
    load_start_up_indexes();
    return 1;
}

void run_vantapol(int argc, const char* const* argv) {
    host_set_quit_handler(window_closed);
    parse_command_line(argc, argv, &g_start_options);
    g_log_enabled = g_start_options.log;
    // In the start folder: the installation's own folder, never the title disc.
    set_run_log_file("log.h");
    open_run_log();
    remember_start_folder();
    write_first_start_settings();
    load_settings();
    apply_colours_option();
    g_saved.settings_loaded = 1;
    move_to_title_disc();
    check_installation();
    log_message("trying to setup sound system...\n");
    if (!sound_set_up()) fatal("\nFATAL ERROR: Sound setup failed.\n\n");
    log_message("sound setup OK!\n");
    get_mouse_speed(&g_saved.speed_h, &g_saved.speed_v, &g_saved.speed_threshold);
    g_saved.speeds_saved = 1;
    if (!start_up_services()) fatal("\nFATAL ERROR: Setup failed.\n\n");
    // A refused mode is not checked: the title goes on in whatever mode there is.
    set_screen_mode(g_settings.svga == 1 ? SCREEN_256 : SCREEN_16);
    set_pointer_range(0, 0, 639, 479);
    if (g_start_options.speed_h != -1)
        set_mouse_speed(g_start_options.speed_h, g_start_options.speed_v, g_start_options.speed_threshold);
    else
        set_mouse_speed(32, 64, 192);
    if (!g_start_options.resume) loader_screen();
    main_menu();
    g_saved.shutting_down = 1;
    shut_down();
    host_exit(0);
}

void quit_with_status(int status) {
    g_saved.shutting_down = 1;
    back_to_start_drive();
    save_title_settings();
    sound_shut_down();
    restore_mouse_speeds();
    restore_start_mode();
    host_exit(status);
}
