// Writing songs for the kit: a grid of rows filled from note names and short melody texts.
#pragma once
#include <string>
#include <vector>

#include "kit/song_samples.h"
#include "tools/songs/song_builder.h"

enum {
    FX_VOLUME = 0, FX_PORTAMENTO = 7, FX_VIBRATO = 9, FX_VIBRATO_SLIDE = 10, FX_ARPEGGIO = 11,
    FX_SLIDE = 14, FX_CUT = 17, FX_SPEED = 18, FX_TREMOLO = 19
};

// The song format's note for a name such as "A4", "C#5" or "Bb3", C3 being note 1; octave
// moves the instrument's register (-12 for the bass, +12 for the bell). 0 for a bad name.
int note_of(const std::string& name, int octave = 0);

struct SongWriter {
    SongGrid grid;
    std::vector<SynthSample> samples;  // sample i + 1
    bool ok = true;                    // false once a note fell outside the format's range

    SongWriter(int channels, int rows);
    int add_sample(const SynthSample& s);  // its number
    void put(int row, int channel, int note, int instrument, int effect = -1, int param = 0);
    void effect(int row, int channel, int effect, int param);
    // One token a row from `row` on: a note name plays it, "." leaves the row, "~" starts the
    // vibrato, "v" fades the note away, "/G5" slides to G5, "^" brings the volume back up.
    void line(int row, int channel, int instrument, const std::string& text, int octave = 0, int vibrato = 0x34,
              int fade = 0x02, int glide = 6);
    // The notes of one channel again on another, `delay` rows later and at `volume`; slides
    // and vibrato are echoed as they are.
    void echo(int from, int to, int delay, int volume);
    std::vector<uint8_t> file() const;
};
