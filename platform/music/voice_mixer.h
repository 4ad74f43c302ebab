// One sample voice stepped at its pitch into a float mix, and the mix's way out to 16 bits.
#pragma once
#include <cstdint>

struct SongSample;

// Level changes ramp over 1.5 ms, a note's start over 3 ms, a note cut off fades over 12 ms.
enum { MIX_RATE = 44100, RAMP_FRAMES = 64, ATTACK_FRAMES = 128, RELEASE_FRAMES = 512 };

// How a voice reads between its sample's points: the sound quality's choice.
enum Interpolation { INTERPOLATE_NEAREST, INTERPOLATE_LINEAR, INTERPOLATE_CUBIC };

struct Voice {
    const SongSample* sample = nullptr;  // nullptr: silent
    uint64_t position = 0;  // frames, 32 fractional bits
    uint64_t step = 0;
    float left = 0, right = 0;              // gains now
    float target_left = 0, target_right = 0;
    float step_left = 0, step_right = 0;    // per frame while ramping
    int ramp = 0;                           // frames left in the ramp
    bool starting = false;                  // its first gains come in over ATTACK_FRAMES
    int interpolation = INTERPOLATE_CUBIC;
};

void voice_start(Voice* v, const SongSample* sample, uint32_t offset);  // silent gains
void voice_set_rate(Voice* v, double samples_per_second);
// New gains, reached over `frames` (RAMP_FRAMES unless told) so that no change clicks.
void voice_set_gains(Voice* v, float left, float right, int frames = RAMP_FRAMES);
bool voice_audible(const Voice& v);
// Adds frames of the voice into mix (interleaved stereo); a sample that plays once ends the voice.
void voice_render(Voice* v, float* mix, int frames);
// The cubic's terms at d (d[-1] .. d[2] its neighbours): d[0] and three sums, so that a frame
// costs three products fewer.
void voice_cubic_terms(const float* d, float* terms);
// The mix to 16-bit stereo: unity up to a knee, then a soft curve that never passes full scale.
void mix_to_pcm(const float* mix, int16_t* out, int frames);
