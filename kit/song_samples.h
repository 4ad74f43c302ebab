// The instruments of the title's songs, synthesised: no recorded sound anywhere.
#pragma once
#include <cstdint>
#include <vector>

struct SynthSample {
    std::vector<int8_t> data;
    uint32_t loop_start = 0, loop_length = 0;  // 0: plays once
    int volume = 64;
};

// Pitched instruments repeat every 32 frames (note 13 sounds near middle C), the bass every 64
// (an octave lower) and the bell every 16 (an octave higher). Drums are pitched for the note
// they are played at: kick 13, snare 25, hat 36.
SynthSample synth_pad();     // three slightly detuned soft saws, a slow chorus in one loop
SynthSample synth_glass();   // a round flute-like lead
SynthSample synth_bass();    // a warm sine-based bass
SynthSample synth_bell();    // inharmonic partials dying away
SynthSample synth_pluck();   // a soft square that fades, for arpeggios
SynthSample synth_wind();    // band-limited noise, seamless in its loop
SynthSample synth_kick();
SynthSample synth_snare();
SynthSample synth_hat();
SynthSample synth_pulse();   // a bright chip-like pulse
SynthSample synth_saw();     // a band-limited saw lead, every 16 frames like the bell
