// The music library. No song player yet: loading reports failure and the mixer is silent.
#include "platform/music_lib.h"

#include <cstring>

int music_load_file(const char*, int) { return 0; }
int music_map_channel(int, int) { return 1; }
void music_start() {}
void music_stop() {}
void music_unload() {}
void music_mix(short* out, int frames) {
    if (out && frames > 0) std::memset(out, 0, sizeof(short) * 2 * size_t(frames));
}
