// The music library: loads a song file and plays it in the background.
#pragma once

enum { MUSIC_LOAD_SONG = 1, MUSIC_LOAD_SAMPLES = 2 };

// Nonzero (bit 1 song, bit 2 samples) when loaded. The first song loaded stays until unloaded.
int music_load_file(const char* dos_path, int what);
// Plays song channel `channel` on output voice `to` (its place in the stereo field); nonzero on
// success, 0 when either lies beyond the voices the output has.
int music_map_channel(int channel, int to);
// The listener's level 0..255 and the sound quality 0..4, taken by the next music_start: 0 is
// silent and 255 full, the amplitude (level / 255) squared (-6 dB at 180, -12 dB at 128); quality
// 0 reads the samples without interpolation, 1 and 2 linearly, 3 and 4 through a cubic curve.
void music_set_level(int volume, int quality);
void music_start();  // the loaded song from its beginning
void music_stop();
void music_unload();
// Mixer output (44100 Hz stereo, interleaved); silence when nothing plays. Runs in the audio
// callback: no allocation, no file, no waiting on a lock.
void music_mix(short* out, int frames);

// The number of output voices (32 unless told; at least 1). A smaller output is how tests meet
// a library that refuses a channel.
void music_set_voice_limit(int voices);
