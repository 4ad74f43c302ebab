// The song file: chunks of a song (its event stream) and its samples, read from memory.
#pragma once
#include <cstddef>
#include <cstdint>

enum { SONG_MAX_CHANNELS = 32, SONG_MAX_SAMPLES = 256 };
enum { SONG_LOADED = 1, SAMPLES_LOADED = 2 };  // load results (bits); 0 = failure

struct Song {
    int channels = 0;            // 0..32
    uint32_t loop_position = 0;  // within the event stream, like end_position
    uint32_t end_position = 0;
    const uint8_t* stream = nullptr;  // inside chunk
    uint32_t stream_length = 0;
    uint8_t* chunk = nullptr;    // the whole SONG chunk, header included
};

// A sample ready for the mixer: only the part that ever plays (up to the loop's end when it
// loops), as floats, with guard values so that interpolation never looks outside it.
struct SongSample {
    int length = 0;       // playable frames: the sample's length, or its loop's end
    int loop_start = 0;   // valid when loop_length > 0
    int loop_length = 0;  // 0: plays once
    int volume = 0;       // 0..64
    int finetune = 0;     // 0..15
    float* data = nullptr;  // data[-1] .. data[length + 2] are readable
    // For each frame i below length, the cubic through data[i - 1] .. data[i + 2] as the mixer
    // takes it: data[i] and the three sums of its neighbours, worked out once here.
    const float* cubic = nullptr;
    float* block = nullptr; // what was allocated (data and cubic)
};

struct SongBank {
    Song* song = nullptr;
    SongSample* samples[SONG_MAX_SAMPLES + 1] = {};  // by number; [0] unused
};

// Reads the chunks of a file held in memory into the bank: the first SONG chunk when the bank
// holds no song (what & SONG_LOADED), samples whose numbers are free (what & SAMPLES_LOADED).
// Returns SONG_LOADED | SAMPLES_LOADED bits, or 0 for a malformed chunk or no memory.
int song_bank_load(SongBank* bank, const uint8_t* data, size_t size, int what);
void song_bank_free(SongBank* bank);
