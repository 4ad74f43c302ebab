// Writing songs for the kit: a grid of rows filled from note names and short melody texts.
#include "kit/song_compose.h"

#include <cctype>
#include <cstdio>
#include <sstream>

// Turns note names and melody texts into cells of a grid, and the grid with its samples into the
// bytes of a song. Samples are added first, since put and line take the numbers add_sample
// returns; line reads its tokens through note_of and hands them to put or effect. echo copies
// cells already written, so it must follow the channel it repeats, and file comes last. Bad input
// clears ok and writing goes on, so callers need to check ok at the end.
int note_of(const std::string& name, int octave) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return 0;
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int n = kSemitone[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') ++n, ++at;
    else if (name[at] == 'b') --n, ++at;
    if (at >= name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) return 0;
    // A4 gives 9 + 12 + 1 = 22, or 10 with octave 12, where the instrument itself sounds an octave
    // higher. The range is left for put to check.
    return n + 12 * (name[at] - '3') + 1 - octave;
}

SongWriter::SongWriter(int channels, int rows) {
    grid.channels = channels;
    grid.rows.assign(size_t(rows), std::vector<SongCell>(size_t(channels)));
}

int SongWriter::add_sample(const SynthSample& s) {
    samples.push_back(s);
    // Numbers start at 1, because 0 in a cell stands for no instrument.
    return int(samples.size());
}

void SongWriter::put(int row, int channel, int note, int instrument, int effect, int param) {
    if (row < 0 || row >= int(grid.rows.size()) || note < 0 || note > 36) {
        std::fprintf(stderr, "vtp_kit: a song note %d at row %d channel %d lies outside the song\n", note, row, channel);
        ok = false;
        return;
    }
    // Replaces the whole cell, including an effect set earlier; effect() changes only the effect
    // and keeps the note. The channel must lie inside the grid.
    grid.rows[size_t(row)][size_t(channel)] = SongCell{note, instrument, effect, param};
}

void SongWriter::effect(int row, int channel, int fx, int param) {
    if (row < 0 || row >= int(grid.rows.size())) {
        ok = false;
        return;
    }
    SongCell& c = grid.rows[size_t(row)][size_t(channel)];
    c.effect = fx;
    c.param = param;
}

void SongWriter::line(int row, int channel, int instrument, const std::string& text, int octave, int vibrato,
                      int fade, int glide) {
    std::istringstream in(text);
    std::string token;
    // The row advances on every token, "." included, so sixteen tokens fill sixteen rows.
    for (int r = row; in >> token; ++r) {
        if (token == ".") continue;
        if (token == "~") effect(r, channel, FX_VIBRATO, vibrato);
        else if (token == "v") effect(r, channel, FX_SLIDE, fade);
        else if (token == "^") effect(r, channel, FX_SLIDE, 0x40);
        else if (token[0] == '/') {
            const int n = note_of(token.substr(1), octave);
            if (!n) ok = false;
            put(r, channel, n, 0, FX_PORTAMENTO, glide);
        } else {
            const int n = note_of(token, octave);
            if (!n) {
                std::fprintf(stderr, "vtp_kit: '%s' is no note\n", token.c_str());
                ok = false;
            }
            put(r, channel, n, instrument);
        }
    }
}

void SongWriter::echo(int from, int to, int delay, int volume) {
    // Runs from the end backwards, so that even with from equal to to a cell is read before its
    // echo overwrites it. Notes in the last delay rows have no room for an echo and are dropped.
    for (int r = int(grid.rows.size()) - 1 - delay; r >= 0; --r) {
        SongCell c = grid.rows[size_t(r)][size_t(from)];
        if (c.empty()) continue;
        // A cell holds one effect, so the echo volume is set only on a struck note that has none.
        if (c.instrument && c.effect < 0) c.effect = FX_VOLUME, c.param = volume;
        // The 0x40 written for "^" is caught here, while fades such as 0x03 stay below 16 and are
        // copied.
        if (c.effect == FX_SLIDE && c.param >= 16) continue;  // an echo never swells back
        grid.rows[size_t(r + delay)][size_t(to)] = c;
    }
}

std::vector<uint8_t> SongWriter::file() const {
    std::vector<uint8_t> out = song_chunk(grid);
    for (size_t i = 0; i < samples.size(); ++i) {
        const SynthSample& s = samples[i];
        const std::vector<uint8_t> chunk = sample_chunk(int(i + 1), s.data, s.loop_start, s.loop_length, s.volume, 0);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}
