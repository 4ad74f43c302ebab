// The kit's songs, played by the title's own player: their shape, their effects, and how they sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "disc_fixture.h"
#include "platform/music/song_player.h"
#include "support/headless_host.h"
#include "support/host_files.h"
#include "support/wav_reader.h"

namespace {

struct Heard {
    int channels = 0;
    uint32_t loop_position = 0, end_position = 0;
    std::set<int> effects, instruments;
    std::set<int> missing_samples;
    double loop_seconds = -1;
    long seam = -1;  // the frame from which the loop is heard
    std::vector<int16_t> pcm;  // once through and ten seconds past the loop
};

Heard hear(const std::string& rel) {
    Heard h;
    const std::vector<uint8_t> file = file_bytes(disc_file(rel));
    SongBank bank;
    EXPECT_EQ(song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED), SONG_LOADED | SAMPLES_LOADED);
    if (!bank.song) return h;
    const Song& s = *bank.song;
    h.channels = s.channels;
    h.loop_position = s.loop_position;
    h.end_position = s.end_position;
    // Every item says its own length, so the stream can be walked without playing it.
    for (uint32_t at = 0; at < s.stream_length;) {
        if (s.stream[at] & 0x80) {
            ++at;
            continue;
        }
        const int instrument = s.stream[at + 1] & 127;
        if (instrument) {
            h.instruments.insert(instrument);
            if (!bank.samples[instrument]) h.missing_samples.insert(instrument);
        }
        if (s.stream[at + 1] & 0x80) {
            at += 2;
        } else {
            h.effects.insert(s.stream[at + 2]);
            at += 4;
        }
    }
    std::unique_ptr<Player> p(new Player);
    player_start(p.get(), bank, nullptr);
    int16_t block[2 * 441];
    long wrap = -1;
    bool wrapped = false;  // counted as the last row begins; the loop is heard from the next row
    while (h.pcm.size() < size_t(2 * 44100 * 200) && (wrap < 0 || long(h.pcm.size() / 2) < wrap + 10 * 44100)) {
        int n = 441;
        if (wrapped && wrap < 0) {
            if (p->tick == 0 && p->frames_to_tick == 0) wrap = long(h.pcm.size() / 2);
            else n = std::min(n, p->frames_to_tick > 0 ? p->frames_to_tick : 1);
        }
        const unsigned before = p->wraps;
        player_render(p.get(), block, n);
        if (p->wraps != before) wrapped = true;
        h.pcm.insert(h.pcm.end(), block, block + 2 * n);
    }
    h.seam = wrap;
    h.loop_seconds = wrap / 44100.0;
    song_bank_free(&bank);
    return h;
}

// Both arguments are in frames; left and right samples are pooled into one level, hence the
// division by twice the frames.
double window_rms(const std::vector<int16_t>& pcm, long from, long frames) {
    double sum = 0;
    for (long i = 2 * from; i < 2 * (from + frames); ++i) sum += double(pcm[size_t(i)]) * pcm[size_t(i)];
    return std::sqrt(sum / (2.0 * frames));
}

void expect_pleasant(const Heard& h) {
    ASSERT_FALSE(h.pcm.empty());
    const long frames = long(h.pcm.size() / 2);
    // Loud enough, never near the mixer's knee, let alone full scale.
    int peak = 0;
    for (int16_t v : h.pcm) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 24000);
    const double level = 20 * std::log10(window_rms(h.pcm, 0, frames) / 32768.0);
    EXPECT_GT(level, -24.0);
    EXPECT_LT(level, -10.0);
    // No gap: every half second holds sound (above -45 dBFS).
    for (long at = 0; at + 22050 <= frames; at += 22050) EXPECT_GT(window_rms(h.pcm, at, 22050), 180.0) << at / 44100.0 << " s";
    // The loop's seam steps no further than the music itself does: the 1.5 ms on either side of it,
    // as song2wav looks (the notes of the loop's first row follow soon after).
    const long seam = h.seam;
    std::vector<double> steps;
    for (long i = 1; i < frames; ++i) steps.push_back(std::fabs(double(h.pcm[size_t(2 * i)]) - h.pcm[size_t(2 * i - 2)]));
    const double at_seam = *std::max_element(steps.begin() + seam - 65, steps.begin() + seam + 64);
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 0.999), steps.end());
    EXPECT_LE(at_seam, steps[size_t(steps.size() * 0.999)]);
}

TEST(DiscSongs, TheMainMenusSong) {
    const Heard h = hear("music/space1.sng");
    EXPECT_GE(h.channels, 4);
    EXPECT_GE(h.loop_seconds, 60.0);
    EXPECT_LE(h.loop_seconds, 120.0);
    EXPECT_GT(h.loop_position, 0u);  // it loops inside the song, past its introduction
    EXPECT_LT(h.loop_position, h.end_position);
    for (int fx : {14, 7, 9, 11}) EXPECT_TRUE(h.effects.count(fx)) << "effect " << fx;  // slides, portamento, vibrato, arpeggio
    EXPECT_TRUE(h.missing_samples.empty());
    EXPECT_GE(h.instruments.size(), 5u);
    expect_pleasant(h);
}

TEST(DiscSongs, TheOutsideGamesSong) {
    const Heard h = hear("games.sng");
    EXPECT_GE(h.channels, 4);
    EXPECT_GE(h.loop_seconds, 30.0);
    EXPECT_LE(h.loop_seconds, 90.0);
    EXPECT_GT(h.loop_position, 0u);
    for (int fx : {14, 7, 9, 11}) EXPECT_TRUE(h.effects.count(fx)) << "effect " << fx;
    EXPECT_TRUE(h.missing_samples.empty());
    expect_pleasant(h);
}

TEST(DiscSongs, Song2wavRendersWhatThePlayerPlays) {
    const std::string dir = make_temp_folder("song2wav");
    const std::string out = dir + "/space.wav";
    RunResult r = run_program({VTP_BIN_vantatool, "song2wav", disc_file("music/space1.sng"), out, "--seconds", "3"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("8 channels"), std::string::npos) << r.out;
    Wav wav;
    ASSERT_TRUE(read_wav(out, &wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.frames(), 3 * 44100);
    // Measures the middle one of the three seconds, so a file of the right length but silent
    // fails.
    EXPECT_GT(wav.rms(44100, 44100), 180.0);
    // Not a song: refused with a line, and nothing written.
    write_bytes(dir + "/bad.sng", "SMPL");
    r = run_program({VTP_BIN_vantatool, "song2wav", dir + "/bad.sng", dir + "/bad.wav"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no song"), std::string::npos) << r.err;
    EXPECT_FALSE(host_file_exists(dir + "/bad.wav"));
}

// Four rows of one channel that bring nothing new, looping to the first: the stream's end is
// reached as row 3 is read, and the loop is heard from row 4 on, 4 x 6 ticks x 882 frames in.
TEST(DiscSongs, Song2wavPutsTheSeamWhereTheLoopIsHeard) {
    const std::string dir = make_temp_folder("song2wav-seam");
    std::string song = std::string("SONG") + std::string("\x1c\0\0\0", 4) + std::string("\x01\0\0\0", 4) +
                       std::string(4, '\0') + std::string("\x08\0\0\0", 4);
    for (int row = 0; row < 4; ++row) song += std::string("\0\x80", 2);
    write_bytes(dir + "/rows.sng", song);
    const RunResult r = run_program({VTP_BIN_vantatool, "song2wav", dir + "/rows.sng", dir + "/rows.wav"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("loops after 0.5 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("loop seam at 0.48 s"), std::string::npos) << r.out;
}

// A FIFO is refused as the other commands refuse one, never waited on for ever.
TEST(DiscSongs, Song2wavRefusesAFifo) {
    const std::string dir = make_temp_folder("song2wav-fifo");
    const std::string fifo = dir + "/pipe.sng";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const RunResult r = run_program({"/usr/bin/timeout", "20", VTP_BIN_vantatool, "song2wav", fifo, dir + "/pipe.wav"}, dir);
    EXPECT_EQ(r.status, 1) << r.err;  // 124 when it waited
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    EXPECT_FALSE(host_file_exists(dir + "/pipe.wav"));
}

}  // namespace
