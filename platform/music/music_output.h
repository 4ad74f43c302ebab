// Where the music library's sound goes: the host's side of it (backends and host core).
#pragma once

// At start-up: a WAV file to write what plays into (empty or nullptr: none). 1 ok.
int music_output_open(const char* wav_host_path);
// The sdl backend opened a device whose callback calls music_mix (1), or closed it (0).
void music_output_device(int attached);
// Every host yield: without a device, the player runs on the title's clock and its output goes
// to the WAV file; with one, what the device played is copied there.
void music_output_pump();
// At the end of the run: the rest written and the WAV file finished.
void music_output_close();
