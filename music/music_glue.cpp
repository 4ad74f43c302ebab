// The background song of the main menu's music strip, and the sound set-up steps.
#include "music/music_glue.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/music_lib.h"
#include "core/settings.h"

// Starts and stops a song through the music library, but only while the sound system setting is 1;
// the two set-up steps just report success.
int sound_set_up() { return 1; }

int sound_shut_down() { return 1; }

int begin_music(const char* file_name, char* failure, size_t failure_size, int load_only) {
    if (g_settings.sound_system != 1) return 1;
    DosFile* f = dos_open(file_name, "rb");
    if (!f) {
        snprintf(failure, failure_size, "Could not open music .sng file.");
        return 0;
    }
    dos_close(f);
    if (!music_load_file(file_name, MUSIC_LOAD_SONG | MUSIC_LOAD_SAMPLES)) {
        snprintf(failure, failure_size, "Sound lib could not load music");
        return 0;
    }
    for (int channel = 0; channel < 4; ++channel) {
        if (!music_map_channel(channel, channel)) {
            snprintf(failure, failure_size, "failed to map music channel %d", channel);
            return 0;
        }
    }
    // The options screen's volume and quality take effect here, as the music starts.
    music_set_level(g_settings.volume, g_settings.sound_quality);
    if (!load_only) music_start();
    return 1;
}

void end_music() {
    if (g_settings.sound_system == 1) music_stop();
}
