// Start-up and shutdown of vantapol, in their fixed orders.
#include "shell/start_up.h"

#include <cstdio>

#include "display/pointer.h"
#include "display/screen.h"
#include "music/music_glue.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "shell/main_menu.h"
#include "shell/menu_screens.h"
#include "shell/run_log.h"
#include "shell/settings.h"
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
};

SavedState g_saved;

void remember_start_folder() {
    char folder[80];
    const int drive = dos_get_drive();
    if (drive >= 1 && drive <= 26 && dos_getcwd(0, folder, sizeof folder))
        snprintf(g_saved.start_folder, sizeof g_saved.start_folder, "%c:%s", 'A' + drive - 1, folder);
}

void move_to_title_disc() {
    if (g_settings.media != 1) return;
    g_saved.start_drive = dos_get_drive();
    dos_set_drive(g_settings.source_drive - 64);
    dos_chdir("\\vantapol");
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
    if (g_saved.settings_loaded) save_settings();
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
    open_run_log();
    remember_start_folder();
    load_settings();
    g_saved.settings_loaded = 1;
    move_to_title_disc();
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
    save_settings();
    sound_shut_down();
    restore_mouse_speeds();
    restore_start_mode();
    host_exit(status);
}
