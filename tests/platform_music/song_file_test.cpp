// The song file loader: chunks, their checks, the first song staying, and the period table.
#include <gtest/gtest.h>

#include <algorithm>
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

// The tracker table typed out again on its own, by signed finetune from -8 to +7 (the code keeps
// the nibble's order): every entry, held within 113..856, and the nearest note of each.
const int kTrackerPeriods[16][36] = {
    {907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339,
     320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114},
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 239, 225, 213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 224, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
};

TEST(PeriodTable, EveryEntryAsTheTrackerTableHasIt) {
    for (int tune = -8; tune <= 7; ++tune)
        for (int note = 1; note <= 36; ++note) {
            const int period = kTrackerPeriods[tune + 8][note - 1];
            EXPECT_EQ(note_period(note, tune & 15), std::clamp(period, 113, 856)) << "finetune " << tune << " note " << note;
            // Neighbouring entries differ, so each entry is its own nearest note.
            EXPECT_EQ(nearest_note(period, tune & 15), note) << "finetune " << tune << " note " << note;
        }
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
