// The song player: reads the event stream row by row, applies the effects tick by tick, and
// mixes its channels' voices into 44100 Hz stereo.
#pragma once
#include <cstdint>

#include "platform/music/song_file.h"
#include "platform/music/voice_mixer.h"

struct PlayerChannel {
    // As last read from the stream; a wait keeps them.
    int note = 0, instrument = 0, effect = -1, param = 0;
    int wait = 0;           // rows still to pass without reading
    bool event_row = false; // an event was read in this row
    int ticks_since_event = 0;
    // What sounds.
    const SongSample* sample = nullptr;
    int finetune = 0, volume = 0, period = 0;
    int target_period = 0, portamento_speed = 0;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_position = 0;
    int tremolo_speed = 0, tremolo_depth = 0, tremolo_position = 0;
    int delayed_period = 0;  // a note waiting for its tick (effect 16), 0 none
    int voice_number = 0;    // where it sits in the stereo field
    Voice voice, fading;     // fading: the note it cut off, on its way out
};

struct Player {
    const Song* song = nullptr;
    const SongSample* samples[SONG_MAX_SAMPLES + 1] = {};
    PlayerChannel channels[SONG_MAX_CHANNELS];
    bool playing = false;
    uint32_t position = 0;
    int ticks_per_row = 6, tempo = 125, tick = 0;
    int frames_to_tick = 0;  // until the next tick
    int tick_remainder = 0;  // of 110250 / tempo frames a tick
    unsigned wraps = 0;      // times the stream went from its end back to the loop
    float gain = 1.0f;       // the listener's level, in every channel's gains (never per sample)
    int interpolation = INTERPOLATE_CUBIC;
    float mix[2 * 256];
};

// Starts the bank's song from its beginning; channel i sits at voice voice_of[i] (0..31).
// The gain and interpolation (set before) stay as they are.
void player_start(Player* p, const SongBank& bank, const uint8_t* voice_of);
void player_stop(Player* p);  // fades out within a few milliseconds
// Renders frames of 16-bit stereo, silence when nothing plays. No allocation.
void player_render(Player* p, int16_t* out, int frames);
// The stereo position of a voice: 0 left .. 1 right.
float voice_pan(int voice_number);
