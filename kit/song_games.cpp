// "games.sng": the song of the two outside games. Brighter and quicker than the menu's: drums,
// a bouncing bass, chip chords spun by the arpeggio, a saw lead with its echo. About 50 seconds,
// going on from bar 2 after a two-bar count-in.
#include <string>
#include <vector>

#include "kit/song_compose.h"
#include "kit/songs.h"

namespace {

// Writes the song by filling one grid in passes, one for each part. kBars sets the harmony for
// chords and bass together, while the lead comes from separate texts, so a changed chord needs its
// melody bar looked at too. The samples are registered first because the passes need their
// numbers. The drum, chord, bass and lead passes use different channels and could run in any
// order, but the echo copies the lead and has to come after it.
enum { BARS = 26, ROWS_PER_BAR = 16, LOOP_BAR = 2 };
enum { DRUMS = 0, HATS = 1, CHORDS = 2, BASS = 3, LEAD = 4, ECHO = 5, CHANNELS = 6 };

struct Chord {
    const char* root;  // the chip chord's lowest note
    int shape;         // arpeggio: 0x47 major, 0x37 minor
    const char* bass;
};

const Chord kC = {"C4", 0x47, "C2"}, kG = {"G3", 0x47, "G2"}, kAm = {"A3", 0x37, "A2"}, kF = {"F3", 0x47, "F2"},
            kEm = {"E3", 0x37, "E2"};

// One entry a bar, 2 + 8 + 8 + 8 = 26. A missing entry would be a null pointer, which bass() and
// chords() dereference.
const Chord* const kBars[BARS] = {
    &kC, &kG,                                      // count-in
    &kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF,      // theme
    &kF, &kG, &kEm, &kAm, &kF, &kG, &kC, &kC,      // bridge
    &kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF,      // theme again
};

// Each text holds sixteen tokens, one bar. A longer one would spill into the following bar.
const char* const kTheme[8] = {
    "C5 . E5 . G5 . . . A5 . G5 . E5 . . .",
    "D5 . . . ~ . . . B4 . D5 . G5 . ~ .",
    "A5 . G5 . E5 . . . C5 . D5 . E5 . . .",
    "F5 . . . ~ . . . E5 . D5 . C5 . v .",
    "C5 . E5 . G5 . . . C6 . B5 . G5 . . .",
    "/A5 . . . ~ . . . G5 . F5 . D5 . . .",
    "E5 . . . C5 . E5 . A5 . . . ~ . . .",
    "/G5 . . . . . ~ . . . . . v . . .",
};
const char* const kBridge[8] = {
    "A4 . C5 . F5 . . . A5 . . . G5 . F5 .",
    "G5 . . . ~ . . . D5 . . . B4 . . .",
    "E5 . G5 . B5 . . . ~ . . . A5 . G5 .",
    "A5 . . . ~ . . . . . . . v . . .",
    "F5 . E5 . F5 . A5 . C6 . . . ~ . . .",
    "B5 . A5 . G5 . . . D5 . . . G5 . . .",
    "/C6 . . . ~ . . . . . . . . . . .",
    ". . . . ~ . . . v . . . . . . .",
};
const char* const kThemeEnd[2] = {
    "E5 . . . C5 . E5 . A5 . B5 . C6 . . .",
    "/A5 . . . ~ . . . . . v . G5 . ~ .",
};

void drums(SongWriter& w, int kick, int snare, int hat) {
    for (int bar = 0; bar < BARS; ++bar) {
        const int row = bar * ROWS_PER_BAR;
        // True for bars 9, 17 and 25; the last of these leads back to the loop.
        const bool fill = bar % 8 == 1 && bar > 1;  // the bar before each theme and the bridge
        // Kicks and snares share a channel where a later put replaces the cell, so their rows are
        // kept apart: kicks on 0, 8 and 10, snares on 4, 12 and 14.
        for (int r : {0, 8}) w.put(row + r, DRUMS, 13, kick);
        if (bar % 2 == 1) w.put(row + 10, DRUMS, 13, kick, FX_VOLUME, 40);
        if (bar > 0)
            for (int r : {4, 12}) w.put(row + r, DRUMS, 25, snare);
        if (fill) w.put(row + 14, DRUMS, 25, snare, 15, 2);  // a roll: the snare struck every second tick
        // Hats on rows 0, 4, 8 and 12 play at 24 and those between at 14. Only even rows are used,
        // which leaves row 15 free for the pickup below.
        for (int r = 0; r < 16; r += 2) w.put(row + r, HATS, 36, hat, FX_VOLUME, r % 4 ? 14 : 24);
        if (bar > 1) w.put(row + 15, HATS, 36, hat, FX_VOLUME, 10);
    }
}

void chords(SongWriter& w, int pulse) {
    for (int bar = LOOP_BAR; bar < BARS; ++bar) {
        const int row = bar * ROWS_PER_BAR;
        const Chord& c = *kBars[bar];
        for (int r : {0, 3, 6, 10, 13}) {
            w.put(row + r, CHORDS, note_of(c.root), pulse, FX_ARPEGGIO, c.shape);
            // The cuts fall on rows 2, 5, 8, 12 and 15. None is a row where a chord starts, as the
            // cut would replace that chord's arpeggio.
            w.effect(row + r + 2, CHORDS, FX_CUT, 3);
        }
    }
}

void bass(SongWriter& w, int bass) {
    // Semitones above the root, one for every second row.
    static const int kJump[8] = {0, 0, 12, 0, 7, 0, 12, 10};
    for (int bar = 0; bar < BARS; ++bar) {
        const int row = bar * ROWS_PER_BAR;
        // The bass sample sounds an octave low, so -12 raises the note number: C2 becomes 0 - 12 +
        // 1 + 12 = 1. The highest root, A2, gives 10, and its octave jump 22, well within the
        // limit of 36.
        const int root = note_of(kBars[bar]->bass, -12);
        for (int s = 0; s < 8; ++s) w.put(row + 2 * s, BASS, root + kJump[s], bass, FX_SLIDE, 0x03);  // plucked
    }
}

}  // namespace

std::vector<uint8_t> games_song(bool* ok) {
    SongWriter w(CHANNELS, BARS * ROWS_PER_BAR);
    const int kick = w.add_sample(synth_kick()), snare = w.add_sample(synth_snare()), hat = w.add_sample(synth_hat());
    const int pulse = w.add_sample(synth_pulse()), bass_sample = w.add_sample(synth_bass()), saw = w.add_sample(synth_saw());
    // Row 32, so the count-in is heard only once.
    w.grid.loop_row = LOOP_BAR * ROWS_PER_BAR;
    drums(w, kick, snare, hat);
    chords(w, pulse);
    bass(w, bass_sample);
    for (int bar = 0; bar < 8; ++bar) {
        w.line((LOOP_BAR + bar) * ROWS_PER_BAR, LEAD, saw, kTheme[bar], 12, 0x46, 0x03, 12);
        w.line((10 + bar) * ROWS_PER_BAR, LEAD, saw, kBridge[bar], 12, 0x46, 0x03, 12);
        // The second theme takes its first six bars from kTheme and bars 6 and 7 from kThemeEnd.
        w.line((18 + bar) * ROWS_PER_BAR, LEAD, saw, bar < 6 ? kTheme[bar] : kThemeEnd[bar - 6], 12, 0x46, 0x03, 12);
    }
    // Three rows behind the lead, with plain notes at volume 12.
    w.echo(LEAD, ECHO, 3, 12);
    *ok = w.ok;
    return w.file();
}
