// "music\space1.sng": the main menu's song. Slow chords that swell and fade, a glass lead, bells
// with their echo on the other side, wind rising at the start and the end. About 82 seconds,
// then it goes on from the first theme (bar 4), an E chord leading back into A minor.
#include <string>
#include <vector>

#include "kit/song_compose.h"
#include "kit/songs.h"

namespace {

enum { BARS = 32, ROWS_PER_BAR = 16, LOOP_BAR = 4 };
enum { PAD = 0, BASS = 3, LEAD = 4, BELL = 5, WIND = 6, ECHO = 7, CHANNELS = 8 };

struct Chord {
    const char* pad[3];
    const char* bass;
    const char* bells[4];
    int arpeggio;  // the chord's shape for the pluck's arpeggio
};

const Chord kAm9 = {{"E4", "G4", "B4"}, "A2", {"A5", "C6", "E6", "B5"}, 0x37};
const Chord kFmaj7 = {{"E4", "A4", "C5"}, "F2", {"F5", "A5", "C6", "E6"}, 0x47};
const Chord kCmaj7 = {{"E4", "G4", "B4"}, "C3", {"C6", "G5", "E6", "B5"}, 0x47};
const Chord kG6 = {{"D4", "G4", "B4"}, "G2", {"G5", "B5", "D6", "E6"}, 0x47};
const Chord kEsus = {{"E4", "A4", "B4"}, "E2", {"E5", "A5", "B5", "E6"}, 0x57};
const Chord kE = {{"E4", "G#4", "B4"}, "E2", {"E5", "G#5", "B5", "E6"}, 0x47};
const Chord kDm9 = {{"F4", "A4", "E5"}, "D3", {"F5", "A5", "D6", "E6"}, 0x37};
const Chord kBbmaj7 = {{"D4", "F4", "A4"}, "Bb2", {"F5", "A5", "Bb5", "D6"}, 0x47};
const Chord kE7 = {{"D4", "G#4", "B4"}, "E2", {"E5", "G#5", "B5", "D6"}, 0x47};

// One chord a bar; a bar of Esus turns to E half way.
const Chord* const kBars[BARS] = {
    &kAm9,  &kAm9,  &kFmaj7, &kFmaj7,                                   // intro
    &kAm9,  &kAm9,  &kFmaj7, &kFmaj7, &kCmaj7,  &kCmaj7,  &kG6, &kEsus,  // theme
    &kDm9,  &kDm9,  &kAm9,   &kAm9,   &kBbmaj7, &kBbmaj7, &kEsus, &kE7,  // second theme
    &kAm9,  &kAm9,  &kFmaj7, &kFmaj7, &kCmaj7,  &kCmaj7,  &kG6, &kEsus,  // theme again
    &kFmaj7, &kG6,  &kAm9,   &kEsus,                                    // the way back
};

const char* const kTheme[8] = {
    "E5 . . . . . ~ . D5 . C5 . B4 . ~ .",
    "A4 . . . . . ~ . . . . . v . . .",
    ". . . . C5 . D5 . E5 . . . ~ . . .",
    "/G5 . . . . . ~ . E5 . . . v . . .",
    "G5 . . . ~ . . . E5 . D5 . E5 . . .",
    "B4 . . . . . ~ . . . . . v . . .",
    ". . . . D5 . E5 . G5 . . . ~ . . .",
    "A5 . . . ~ . . . /G#5 . . . ~ . v .",
};
const char* const kSecondTheme[8] = {
    "F5 . . . ~ . . . E5 . . . D5 . . .",
    "A5 . . . . . ~ . . . . . v . . .",
    ". . . . E5 . . . G5 . . . ~ . . .",
    "/E5 . . . . . ~ . . . . . v . . .",
    "D5 . . . F5 . . . A5 . . . ~ . . .",
    "/G5 . . . ~ . . . F5 . . . E5 . . .",
    "E5 . . . ~ . . . . . . . v . . .",
    "D5 . . . . . . . B4 . . . G#4 . ~ .",
};
// The theme's second time ends higher, and leaves room for the way back.
const char* const kThemeEnd[2] = {
    ". . . . D5 . E5 . B5 . . . ~ . . .",
    "A5 . . . ~ . . . . . . . v . . .",
};

bool same_chord(int a, int b) { return a >= 0 && kBars[a] == kBars[b]; }

void pads(SongWriter& w, int pad) {
    for (int bar = 0; bar < BARS; ++bar) {
        const int row = bar * ROWS_PER_BAR;
        const Chord& c = *kBars[bar];
        int span = 1;
        while (bar + span < BARS && same_chord(bar, bar + span)) ++span;
        if (!same_chord(bar - 1, bar) || bar == LOOP_BAR) {
            for (int v = 0; v < 3; ++v) {
                w.put(row, PAD + v, note_of(c.pad[v]), pad, FX_SLIDE, 0x10);  // swells in
                w.effect(row + 2 + v, PAD + v, FX_SLIDE, 0);                   // and holds
                const int end = row + span * ROWS_PER_BAR;
                const bool outro = bar >= 28;
                if (outro) w.effect(row + 8, PAD + v, FX_TREMOLO, 0x23 + 0x10 * v);
                w.effect(end - 5, PAD + v, FX_SLIDE, 0x01);  // fades before the next chord
            }
        }
        // Suspended fourth to third: the middle voice glides down a semitone.
        if (&c == &kEsus && bar != 18) {
            const Chord& to = kE;
            w.put(row + 8, PAD + 1, note_of(to.pad[1]), 0, FX_PORTAMENTO, 2);
            w.effect(row + 11, PAD + 1, FX_SLIDE, 0x01);
        }
    }
}

void bass(SongWriter& w, int bass) {
    for (int bar = 0; bar < BARS; ++bar) {
        if (bar < 2) continue;  // it comes in with the second chord of the intro
        const int row = bar * ROWS_PER_BAR;
        const Chord& c = *kBars[bar];
        const bool second_theme = bar >= 12 && bar < 20;
        if (second_theme && !same_chord(bar - 1, bar) && bar != 12) {
            w.put(row, BASS, note_of(c.bass, -12), 0, FX_PORTAMENTO, 3);  // glides into the chord
            w.effect(row + 4, BASS, FX_VOLUME, 52);
        } else {
            w.put(row, BASS, note_of(c.bass, -12), bass);
        }
        if (!second_theme) w.effect(row + 12, BASS, FX_SLIDE, 0x01);
        if (bar % 2 == 1 && !second_theme) {
            w.put(row + 12, BASS, note_of(c.bass, -12) + 7, bass, FX_VOLUME, 34);  // a quiet fifth
            w.effect(row + 14, BASS, FX_SLIDE, 0x01);
        }
    }
}

void lead(SongWriter& w, int glass) {
    for (int bar = 0; bar < 8; ++bar) {
        w.line((LOOP_BAR + bar) * ROWS_PER_BAR, LEAD, glass, kTheme[bar]);
        w.line((12 + bar) * ROWS_PER_BAR, LEAD, glass, kSecondTheme[bar]);
        w.line((20 + bar) * ROWS_PER_BAR, LEAD, glass, bar < 6 ? kTheme[bar] : kThemeEnd[bar - 6]);
    }
}

void bells(SongWriter& w, int bell, int pluck) {
    static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 2; bar < BARS; ++bar) {
        const int row = bar * ROWS_PER_BAR;
        const Chord& c = *kBars[bar];
        if (bar >= 12 && bar < 20) {
            // The second theme: a plucked chord every half bar, its notes spun by the arpeggio.
            for (int half = 0; half < 2; ++half) {
                w.put(row + 8 * half, BELL, note_of(c.bells[half ? 2 : 0], 0) - 12, pluck, FX_ARPEGGIO, c.arpeggio);
                w.put(row + 8 * half + 3, ECHO, note_of(c.bells[half ? 2 : 0], 0) - 12, pluck, FX_VOLUME, 12);
            }
            continue;
        }
        const int steps = bar < 4 ? 4 : 8;  // sparser in the intro
        for (int s = 0; s < steps; ++s) {
            const int r = row + s * (16 / steps);
            const int n = note_of(c.bells[kPattern[s]], 12);
            w.put(r, BELL, n, bell, FX_VOLUME, s == 0 ? 34 : s % 2 ? 20 : 27);
            if (r + 3 < BARS * ROWS_PER_BAR) w.put(r + 3, ECHO, n, bell, FX_VOLUME, 13);
        }
    }
}

void wind(SongWriter& w, int wind) {
    // It rises out of nothing in the intro and again on the way back, and is gone by the theme.
    for (int bar : {0, 28}) {
        const int row = bar * ROWS_PER_BAR;
        w.put(row, WIND, 13, wind, FX_SLIDE, 0x10);
        w.put(row + 4, WIND, 20, 0, FX_PORTAMENTO, 1);
        w.effect(row + 2 * ROWS_PER_BAR, WIND, FX_VIBRATO, 0x18);
        w.effect(row + 3 * ROWS_PER_BAR, WIND, FX_SLIDE, 0x02);
    }
    w.effect(LOOP_BAR * ROWS_PER_BAR, WIND, FX_VOLUME, 0);
}

}  // namespace

std::vector<uint8_t> space_song(bool* ok) {
    SongWriter w(CHANNELS, BARS * ROWS_PER_BAR);
    const int pad = w.add_sample(synth_pad()), glass = w.add_sample(synth_glass()), bass_sample = w.add_sample(synth_bass());
    const int bell = w.add_sample(synth_bell()), pluck = w.add_sample(synth_pluck()), wind_sample = w.add_sample(synth_wind());
    w.grid.loop_row = LOOP_BAR * ROWS_PER_BAR;
    w.put(0, ECHO, 0, 0, FX_SPEED, 8);  // rows of 8 ticks: a bar of 16 rows lasts 2.56 s
    pads(w, pad);
    bass(w, bass_sample);
    lead(w, glass);
    bells(w, bell, pluck);
    wind(w, wind_sample);
    *ok = w.ok;
    return w.file();
}
