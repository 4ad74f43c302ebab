// The song file loader: chunks, their checks, the first song staying, and the period table.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/songs/song_builder.h"
#include "platform/music/period_table.h"
#include "platform/music/song_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kStream = {0x01, 0x81, 0x80};  // note 1 with sample 1, then a wait

struct Bank {
    SongBank b;
    ~Bank() { song_bank_free(&b); }
    int load(const Bytes& file, int what = SONG_LOADED | SAMPLES_LOADED) {
        return song_bank_load(&b, file.data(), file.size(), what);
    }
};

std::vector<int8_t> ramp(int n) {
    std::vector<int8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = int8_t(i - 64);
    return v;
}

// Only a count above 32 fails; a song of 0 channels loads and plays nothing.
TEST(SongFile, ChannelCountsUpToThirtyTwo) {
    for (int channels : {0, 1, 32, 33, 1000}) {
        SCOPED_TRACE(channels);
        Bank bank;
        const bool ok = channels <= 32;
        EXPECT_EQ(bank.load(song_chunk(channels, 0, 3, kStream)), ok ? SONG_LOADED : 0);
        EXPECT_EQ(bank.b.song != nullptr, ok);
    }
}

TEST(SongFile, ReadsTheSongAndItsSamples) {
    Bank bank;
    const Bytes file = song_chunk(4, 1, 3, kStream) + sample_chunk(1, ramp(100), 10, 50, 40, 9) +
                       sample_chunk(256, ramp(8), 0, 0, 64, 0);
    ASSERT_EQ(bank.load(file), SONG_LOADED | SAMPLES_LOADED);
    const Song& s = *bank.b.song;
    EXPECT_EQ(s.channels, 4);
    EXPECT_EQ(s.loop_position, 1u);
    EXPECT_EQ(s.end_position, 3u);
    ASSERT_EQ(s.stream_length, 3u);
    EXPECT_EQ(s.stream[1], 0x81);
    const SongSample& one = *bank.b.samples[1];
    EXPECT_EQ(one.volume, 40);
    EXPECT_EQ(one.finetune, 9);
    EXPECT_EQ(one.loop_start, 10);
    EXPECT_EQ(one.loop_length, 50);
    EXPECT_EQ(one.length, 60);  // what lies past the loop never plays
    EXPECT_EQ(one.data[0], -64.0f);
    EXPECT_EQ(one.data[59], -5.0f);
    EXPECT_EQ(one.data[60], one.data[10]);  // the loop's start follows its end
    EXPECT_EQ(one.data[61], one.data[11]);
    ASSERT_NE(bank.b.samples[256], nullptr);
    EXPECT_EQ(bank.b.samples[256]->loop_length, 0);
    EXPECT_EQ(bank.b.samples[256]->data[8], 0.0f);  // silence after a sample that plays once
}

TEST(SongFile, LoopRuleFinetuneAndVolume) {
    struct Case {
        uint32_t start, length;
        int volume, finetune;
        int want_start, want_length, want_volume, want_finetune;
    } cases[] = {
        {0, 4, 64, 0, 0, 0, 64, 0},      // start + length 4: plays once
        {0, 5, 64, 0, 0, 5, 64, 0},      // 5: loops
        {3, 2, 64, 0, 3, 2, 64, 0},
        {90, 50, 64, 0, 90, 10, 64, 0},  // past the end: cut at the end
        {100, 8, 64, 0, 0, 0, 64, 0},    // starts at the end: plays once
        {0, 0xFFFFFFFFu, 64, 0, 0, 100, 64, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 64, 0, 0, 0, 64, 0},
        {0, 0, 65, 0x1F, 0, 0, 64, 15},  // volume held at 64, finetune a nibble
        {0, 0, 0, 8, 0, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.length);
        Bank bank;
        ASSERT_EQ(bank.load(sample_chunk(7, ramp(100), c.start, c.length, c.volume, c.finetune)), SAMPLES_LOADED);
        const SongSample& s = *bank.b.samples[7];
        EXPECT_EQ(s.loop_start, c.want_start);
        EXPECT_EQ(s.loop_length, c.want_length);
        EXPECT_EQ(s.volume, c.want_volume);
        EXPECT_EQ(s.finetune, c.want_finetune);
    }
}

TEST(SongFile, OtherChunksAreSkippedByTheirLength) {
    Bank bank;
    const Bytes file = raw_chunk("JUNK", Bytes(13, 0xEE)) + raw_chunk("BEEP", Bytes(40, 1)) +
                       song_chunk(2, 0, 3, kStream) + raw_chunk("song", Bytes(3, 0)) + sample_chunk(3, ramp(10), 0, 0, 9, 0);
    EXPECT_EQ(bank.load(file), SONG_LOADED | SAMPLES_LOADED);
    EXPECT_EQ(bank.b.song->channels, 2);
    EXPECT_NE(bank.b.samples[3], nullptr);
}

TEST(SongFile, OnlyWhatIsAskedForIsRead) {
    const Bytes file = song_chunk(2, 0, 3, kStream) + sample_chunk(3, ramp(10), 0, 0, 9, 0);
    Bank songs, samples;
    EXPECT_EQ(songs.load(file, SONG_LOADED), SONG_LOADED);
    EXPECT_EQ(songs.b.samples[3], nullptr);
    EXPECT_EQ(samples.load(file, SAMPLES_LOADED), SAMPLES_LOADED);
    EXPECT_EQ(samples.b.song, nullptr);
}

TEST(SongFile, TheFirstSongAndTheFirstSampleOfANumberStay) {
    Bank bank;
    const Bytes first = song_chunk(3, 0, 3, kStream) + sample_chunk(1, ramp(10), 0, 0, 10, 0);
    ASSERT_EQ(bank.load(first), SONG_LOADED | SAMPLES_LOADED);
    const Song* song = bank.b.song;
    const SongSample* sample = bank.b.samples[1];
    // Loading it again is not a failure, and changes nothing.
    EXPECT_EQ(bank.load(first), SONG_LOADED | SAMPLES_LOADED);
    EXPECT_EQ(bank.b.song, song);
    EXPECT_EQ(bank.b.samples[1], sample);
    // A second song, in another file or the same, is passed over.
    EXPECT_EQ(bank.load(song_chunk(5, 0, 3, kStream) + song_chunk(6, 0, 3, kStream) + sample_chunk(1, ramp(20), 0, 0, 50, 0)),
              SONG_LOADED | SAMPLES_LOADED);
    EXPECT_EQ(bank.b.song->channels, 3);
    EXPECT_EQ(bank.b.samples[1]->volume, 10);
}

TEST(SongFile, MalformedChunksFail) {
    const Bytes song = song_chunk(2, 0, 3, kStream);
    Bytes short_song = song;
    short_song.resize(song.size() - 1);  // its length promises a byte more than the file has
    Bytes tiny = raw_chunk("JUNK", {});
    tiny[4] = 7;  // a length that does not reach past its own header
    Bytes tiny_song = raw_chunk("SONG", Bytes(8, 0));
    tiny_song[4] = 19;
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"song cut short", short_song},
        {"sample number 0", sample_chunk(0, ramp(4), 0, 0, 9, 0)},
        {"sample number 257", sample_chunk(257, ramp(4), 0, 0, 9, 0)},
        {"sample chunk shorter than its header", raw_chunk("SMPL", Bytes(19, 1))},
        {"chunk length below 8", tiny},
        {"song chunk shorter than its header", tiny_song},
        {"loop position past the stream", song_chunk(2, 4, 3, kStream)},
        {"end position past the stream", song_chunk(2, 0, 4, kStream)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bank bank;
        EXPECT_EQ(bank.load(c.file), 0);
    }
}

// A sample whose length runs past its chunk keeps the chunk's bytes; the chunks after it load.
TEST(SongFile, ASampleLongerThanItsChunkIsCutAtTheChunksEnd) {
    for (uint32_t claimed : {11u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(claimed);
        Bytes sample = sample_chunk(2, ramp(10), 4, 100, 9, 0);
        for (int i = 0; i < 4; ++i) sample[size_t(12 + i)] = uint8_t(claimed >> (8 * i));
        Bank bank;
        EXPECT_EQ(bank.load(sample + song_chunk(2, 0, 3, kStream) + sample_chunk(3, ramp(5), 0, 0, 9, 0)),
                  SONG_LOADED | SAMPLES_LOADED);
        ASSERT_NE(bank.b.samples[2], nullptr);
        const SongSample& s = *bank.b.samples[2];
        EXPECT_EQ(s.length, 10);
        EXPECT_EQ(s.loop_start, 4);
        EXPECT_EQ(s.loop_length, 6);  // the loop cut at the sample's new end
        EXPECT_EQ(s.data[9], -55.0f);
        EXPECT_EQ(s.data[10], s.data[4]);  // the guard after the end is the loop's start again
        EXPECT_NE(bank.b.song, nullptr);
        EXPECT_NE(bank.b.samples[3], nullptr);
    }
}

TEST(SongFile, TheFileEndsWhereAHeaderNoLongerFits) {
    Bank bank;
    // Seven stray bytes, and a skipped chunk running past the end: the end of the file.
    EXPECT_EQ(bank.load(song_chunk(2, 0, 3, kStream) + Bytes(7, 'x')), SONG_LOADED);
    Bank other;
    Bytes runs_on = raw_chunk("JUNK", Bytes(4, 0));
    runs_on[4] = 200;
    EXPECT_EQ(other.load(sample_chunk(4, ramp(3), 0, 0, 9, 0) + runs_on), SAMPLES_LOADED);
    Bank empty;
    EXPECT_EQ(empty.load({}), 0);
}

TEST(PeriodTable, EntriesAndTheirLimits) {
    EXPECT_EQ(note_period(1, 0), 856);
    EXPECT_EQ(note_period(36, 0), 113);
    EXPECT_EQ(note_period(13, 0), 428);
    EXPECT_EQ(note_period(10, 0), 508);
    EXPECT_EQ(note_period(1, 1), 850);
    EXPECT_EQ(note_period(5, 1), 674);   // one of the entries no formula gives
    EXPECT_EQ(note_period(6, 9), 675);   // finetune -7
    EXPECT_EQ(note_period(24, 7), 216);
    EXPECT_EQ(note_period(2, 8), 856);   // -8 is the note below at 0
    EXPECT_EQ(note_period(1, 8), 856);   // 907, held at 856
    EXPECT_EQ(note_period(36, 7), 113);  // 108, held at 113
    EXPECT_EQ(note_period(0, 0), 0);
    EXPECT_EQ(note_period(37, 0), 0);
    EXPECT_EQ(nearest_note(430, 0), 13);
    EXPECT_EQ(nearest_note(900, 0), 1);
    // Every row falls by a semitone a note; each finetune step is an eighth of one.
    for (int f = 0; f < 16; ++f)
        for (int n = 2; n <= 35; ++n) {
            const int tune = f < 8 ? f : f - 16;
            const double ideal = 856.0 * std::pow(2.0, -((n - 1) + tune / 8.0) / 12.0);
            EXPECT_NEAR(note_period(n, f), ideal, 2.5) << n << " " << f;
        }
}

}  // namespace
