// Songs made in a test, played through the real player, and what their sound measures.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/songs/song_builder.h"
#include "platform/music/song_player.h"

enum { TICK_FRAMES = 882 };  // at the starting tempo of 125

// A looping sine of 16 frames a cycle at full scale: at period 428 it sounds at 518.3 Hz.
std::vector<int8_t> sine_sample(int cycles = 64, int amplitude = 127);

// Loads the chunks into a bank, starts it and renders frames of stereo sound.
struct Rendered {
    std::vector<int16_t> pcm;  // interleaved
    int frames() const { return int(pcm.size() / 2); }
    // Root mean square of the left and right channels together over [from, from + count).
    double rms(int from, int count) const;
    double peak(int from, int count) const;
    // The pitch over [from, from + count), from its rising zero crossings (Hz; 0 when none).
    double frequency(int from, int count) const;
};

// A kept player (set up by the caller, read afterwards) is left holding no pointer into the song.
Rendered render_song(const std::vector<uint8_t>& file, int frames, Player* keep = nullptr);
// A one-channel song of these cells, one a row, with sample 1 as given (default volume 64).
std::vector<uint8_t> one_channel_song(const std::vector<SongCell>& rows, const std::vector<int8_t>& sample,
                                      int volume = 64, uint32_t loop_start = 0, uint32_t loop_length = 16);
double tone_of_period(int period);  // the frequency the sine sample sounds at that period
