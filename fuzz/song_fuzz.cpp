// Fuzzing the song loader and the player over whatever it loads: no read outside the file, the
// event stream or a sample, and no hang, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/music/song_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SongBank bank;
    const int loaded = song_bank_load(&bank, data, size, SONG_LOADED | SAMPLES_LOADED);
    if (loaded && !(loaded & ~(SONG_LOADED | SAMPLES_LOADED)) && bank.song) {
        static std::unique_ptr<Player> player(new Player);
        uint8_t voices[SONG_MAX_CHANNELS];
        for (int i = 0; i < SONG_MAX_CHANNELS; ++i) voices[i] = uint8_t((i * 7) % SONG_MAX_CHANNELS);
        player_start(player.get(), bank, voices);
        // Two seconds in small pieces, the way a callback asks, and a stop that fades.
        static int16_t pcm[2 * 512];
        for (int i = 0; i < 172; ++i) player_render(player.get(), pcm, 512 - (i % 5) * 100);
        player_stop(player.get());
        player_render(player.get(), pcm, 512);
        if (player->position > bank.song->stream_length) __builtin_trap();
    }
    song_bank_free(&bank);
    return 0;
}
