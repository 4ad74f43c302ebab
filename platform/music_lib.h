// The music library: loads a song file and plays it in the background.
#pragma once

enum { MUSIC_LOAD_SONG = 1, MUSIC_LOAD_SAMPLES = 2 };

int music_load_file(const char* dos_path, int what);  // nonzero when loaded
int music_map_channel(int channel, int to);           // nonzero on success
void music_start();
void music_stop();
void music_unload();
// Mixer output (44100 Hz stereo, interleaved); silence when nothing plays.
void music_mix(short* out, int frames);
