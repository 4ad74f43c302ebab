// Songs made in a test, played through the real player, and what their sound measures.
#include "music_fixture.h"

#include <cmath>
#include <memory>

#include "platform/music/period_table.h"

// Turns cells and a generated sine into the bytes of a song file, renders them, and measures
// level, peak and pitch. one_channel_song joins a song chunk and a sample chunk, and render_song
// loads both into a bank that lives only for the rendering. The Rendered it returns owns its
// sound, so measuring needs neither bank nor player. Ranges count frames of two values and must
// lie inside the buffer.
std::vector<int8_t> sine_sample(int cycles, int amplitude) {
    std::vector<int8_t> v(static_cast<size_t>(16 * cycles));
    for (size_t i = 0; i < v.size(); ++i) v[i] = int8_t(std::lround(amplitude * std::sin(2 * M_PI * double(i) / 16.0)));
    return v;
}

double Rendered::rms(int from, int count) const {
    double sum = 0;
    for (int i = from; i < from + count; ++i) {
        const double l = pcm[size_t(2 * i)], r = pcm[size_t(2 * i + 1)];
        sum += l * l + r * r;
    }
    // Each frame adds two squares, hence 2 * count: a steady 100 on both sides measures 100.
    return count > 0 ? std::sqrt(sum / (2.0 * count)) : 0;
}

double Rendered::peak(int from, int count) const {
    double m = 0;
    for (int i = 2 * from; i < 2 * (from + count); ++i) m = std::max(m, std::fabs(double(pcm[size_t(i)])));
    return m;
}

double Rendered::frequency(int from, int count) const {
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = from + 1; i < from + count; ++i) {
        const double a = pcm[size_t(2 * (i - 1))] + pcm[size_t(2 * (i - 1) + 1)];
        const double b = pcm[size_t(2 * i)] + pcm[size_t(2 * i + 1)];
        if (a < 0 && b >= 0) {
            // Places the crossing on a straight line between the two frames: a = -30 and b = 10
            // give 0.75 of the way. The divisor is never 0, as a is negative and b is not.
            const double at = (i - 1) + a / (a - b);
            if (first < 0) first = at;
            else ++crossings;
            last = at;
        }
    }
    // Whole cycles between the first and last crossing: at frames 10, 110 and 210 that is 2 cycles
    // in 200 frames, 441 Hz.
    return crossings > 0 ? crossings * 44100.0 / (last - first) : 0;
}

Rendered render_song(const std::vector<uint8_t>& file, int frames, Player* keep) {
    SongBank bank;
    song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED);
    std::unique_ptr<Player> own(new Player);
    Player* p = keep ? keep : own.get();
    player_start(p, bank, nullptr);
    Rendered r;
    r.pcm.resize(size_t(2 * frames));
    player_render(p, r.pcm.data(), frames);
    song_bank_free(&bank);
    // A kept player is read for its settings and state; nothing of it may point into the freed bank.
    if (keep) {
        keep->song = nullptr;
        keep->playing = false;
        for (const SongSample*& sample : keep->samples) sample = nullptr;
        for (PlayerChannel& c : keep->channels) c.sample = c.voice.sample = c.fading.sample = nullptr;
    }
    return r;
}

std::vector<uint8_t> one_channel_song(const std::vector<SongCell>& rows, const std::vector<int8_t>& sample, int volume,
                                      uint32_t loop_start, uint32_t loop_length) {
    SongGrid g;
    g.channels = 1;
    for (const SongCell& c : rows) g.rows.push_back({c});
    std::vector<uint8_t> file = song_chunk(g);
    std::vector<uint8_t> s = sample_chunk(1, sample, loop_start, loop_length, volume, 0);
    file.insert(file.end(), s.begin(), s.end());
    return file;
}

double tone_of_period(int period) { return period_rate(period) / 16.0; }
