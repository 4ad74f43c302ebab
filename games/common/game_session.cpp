// What both games share around their play: start-up in the title's settings and colour mode,
// the title folder, the score file's place, the song, and the orderly end.
#include "games/common/game_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "music/music_glue.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "core/settings.h"

GameSession g_game;

namespace {

struct Saved {
    int drive = 0;
    char folder[80] = "";
    int speed_h = 32, speed_v = 64, speed_threshold = 192;
    int music = 0;
    int ending = 0;
};
Saved g_saved;

const char kSong[] = "games.sng";

// The title's data: the disc's \vantapol folder for a CD installation, else the title folder.
void move_to_title_folder() {
    if (g_settings.media == 1) {
        dos_set_drive(g_settings.source_drive - 64);
        dos_chdir("\\vantapol");
    } else {
        const char* p = g_settings.dest_path;
        if (p[0] && p[1] == ':') dos_set_drive((p[0] & ~0x20) - 64);
        dos_chdir(p);
    }
}

void window_closed() { end_game(); }

}  // namespace

void start_game(const GameInfo& info, int argc, const char* const* argv) {
    host_set_quit_handler(window_closed);
    g_game.info = &info;
    g_game.fixed_seed = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (!strcmp(argv[i], "-seed")) g_game.fixed_seed = atoi(argv[i + 1]) & 0x7fffffff;

    // The score file lives beside vantapol.cfg, in the folder the title starts in.
    g_saved.drive = dos_get_drive();
    if (!dos_getcwd(0, g_saved.folder, sizeof g_saved.folder)) strcpy(g_saved.folder, "\\");
    const char* sep = g_saved.folder[strlen(g_saved.folder) - 1] == '\\' ? "" : "\\";
    snprintf(g_game.score_path, sizeof g_game.score_path, "%c:%s%s%s", 'A' + g_saved.drive - 1, g_saved.folder, sep,
             info.score_file);
    load_settings();
    g_game.colours = g_settings.svga == 1 ? 256 : 16;
    // --colours chooses the display for this run, as it does for the title the starter ran.
    if (host_options().colours) g_game.colours = host_options().colours;
    move_to_title_folder();

    sound_set_up();
    get_mouse_speed(&g_saved.speed_h, &g_saved.speed_v, &g_saved.speed_threshold);
    save_start_mode();
    if (!init_pointer()) {
        printf("\nFATAL ERROR: Setup failed.\n\n");
        fflush(stdout);
        host_exit(0);
    }
    set_screen_mode(g_game.colours == 256 ? SCREEN_256 : SCREEN_16);
    set_pointer_range(0, 0, 639, 479);
    set_mouse_speed(32, 64, 192);
    // A missing song is no error: the game plays in silence.
    char failure[80];
    if (g_settings.sound_system == 1 && dos_exists(kSong))
        g_saved.music = begin_music(kSong, failure, sizeof failure, 0);
}

uint32_t game_seed() {
    if (g_game.fixed_seed >= 0) return uint32_t(g_game.fixed_seed);
    return uint32_t((clock_time_of_day_hundredths() + 50) / 100);
}

void end_game() {
    if (g_saved.ending) host_exit(0);
    g_saved.ending = 1;
    if (g_saved.music) end_music();
    dos_set_drive(g_saved.drive);
    dos_chdir(g_saved.folder);
    sound_shut_down();
    set_mouse_speed(g_saved.speed_h, g_saved.speed_v, g_saved.speed_threshold);
    restore_start_mode();
    host_exit(0);
}
