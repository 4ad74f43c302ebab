// The player, heard: each effect measured on the mixed sound, the stream read row by row, the
// loop, the mixer's interpolation and headroom.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "music_fixture.h"
#include "platform/music/period_table.h"

namespace {

// Plays small songs through the player and measures the resulting sound, so most effects are
// checked by level or pitch at a chosen tick rather than by the player's fields. A row lasts 6
// ticks at the start, so tick 6 + 1 means the second tick of the second row. Effects that work
// each tick skip the first tick of a row and so act 5 times in it, which explains most expected
// values. The stream test alone reads the player's state, and the Mixer tests look at noise,
// overload and the fade after a stop.
SongCell N(int note, int instrument, int effect = -1, int param = 0) { return SongCell{note, instrument, effect, param}; }
// A cell with nothing in it: the channel waits through the row and a running effect goes on.
const SongCell kEmpty;

// Frames of tick k of a row-aligned song, past the ramp of a new note or level.
int tick_at(int k) { return k * TICK_FRAMES + 150; }
// The window opens 150 frames into a tick and closes 20 before its end: 150 + 712 = 862 of 882.
const int kTickWindow = TICK_FRAMES - 170;

// The level of a full-volume note, rendered once and kept. Dividing by it leaves the mixer's own
// gain out of the comparisons.
double full_level() {
    static const double level = render_song(one_channel_song({N(13, 1)}, sine_sample()), 2 * TICK_FRAMES)
                                    .rms(tick_at(1), kTickWindow);
    return level;
}

TEST(Player, VolumeEffectsSetTheLevel) {
    // For example, effect 14 with 4 takes 4 away on ticks 1 to 5, so 32 becomes 32 - 5 * 4 = 12,
    // and parameter 0 in the next row holds that level for measuring. Through a wait it acts in
    // two rows: 40 - 10 * 2 = 20.
    struct Case {
        const char* what;
        std::vector<SongCell> rows;
        int sample_volume;
        int tick;
        double volume;  // expected, of 64
    } cases[] = {
        {"0 sets", {N(13, 1, 0, 16)}, 64, 1, 16},
        {"0 holds at 64", {N(13, 1, 0, 99)}, 20, 1, 64},
        {"1 raises", {N(13, 1, 1, 16)}, 32, 1, 48},
        {"1 stops at 64", {N(13, 1, 1, 60)}, 32, 1, 64},
        {"2 lowers", {N(13, 1, 2, 16)}, 32, 1, 16},
        {"2 stops at 0", {N(13, 1, 2, 40)}, 32, 1, 0},
        {"14 below 16 lowers each tick", {N(13, 1, 14, 4), N(0, 0, 14, 0)}, 32, 6 + 1, 12},
        {"14 from 16 raises each tick", {N(13, 1, 14, 0x20), N(0, 0, 14, 0)}, 32, 6 + 1, 42},
        {"14 goes on through a wait", {N(13, 1, 14, 2), kEmpty, N(0, 0, 14, 0)}, 40, 12 + 1, 20},
        {"an instrument brings its volume", {N(13, 1, 0, 8), N(0, 1)}, 50, 7, 50},
        {"17 cuts at tick 2", {N(13, 1, 17, 2)}, 64, 3, 0},
        {"17 leaves ticks before", {N(13, 1, 17, 2)}, 64, 1, 64},
        {"17 at 0 cuts at once", {N(13, 1, 17, 0)}, 64, 0, 0},
        {"16 holds the note back", {N(13, 1, 16, 3)}, 64, 2, 0},
        {"16 starts it at tick 3", {N(13, 1, 16, 3)}, 64, 4, 64},
        {"without a note nothing sounds", {N(0, 1, 0, 64)}, 64, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered r = render_song(one_channel_song(c.rows, sine_sample(), c.sample_volume), (c.tick + 2) * TICK_FRAMES);
        // One volume step is 1 / 64, about 0.016, so a level that is off by a single step fails
        // the 0.01 allowed here.
        EXPECT_NEAR(r.rms(tick_at(c.tick), kTickWindow) / full_level(), c.volume / 64.0, 0.01);
    }
}

TEST(Player, PitchEffectsMoveThePeriod) {
    // Slides can be counted in the same way. From 856 to 428 at 16 a tick takes 27 steps, the last
    // one shortened to stop on the note. At 5 steps a row that ends in the sixth sliding row, so
    // tick 6 * 7 must find 428 exactly. For 7 at 0, five steps and then two more make 856 - 16 *
    // 7.
    struct Case {
        const char* what;
        std::vector<SongCell> rows;
        int tick;
        int period;
    } cases[] = {
        {"a note", {N(13, 1)}, 1, 428},
        {"3 lowers the period", {N(13, 1, 3, 28)}, 1, 400},
        {"3 stops at 113", {N(30, 1, 3, 200)}, 1, 113},
        {"4 raises it", {N(13, 1, 4, 28)}, 1, 456},
        {"4 stops at 856", {N(2, 1, 4, 200)}, 1, 856},
        {"5 takes the finetune before the note", {N(13, 1, 5, 8)}, 1, 453},
        {"12 lowers it each tick", {N(13, 1, 12, 4)}, 1, 424},
        {"12 at tick 5", {N(13, 1, 12, 4)}, 5, 408},
        {"13 raises it each tick", {N(13, 1, 13, 4)}, 5, 448},
        {"11 plays the note", {N(13, 1, 11, 0x47)}, 0, 428},
        {"11 then 4 semitones up", {N(13, 1, 11, 0x47)}, 1, 339},
        {"11 then 7", {N(13, 1, 11, 0x47)}, 2, 285},
        {"11 round again", {N(13, 1, 11, 0x47)}, 3, 428},
        {"7 slides toward the note", {N(1, 1), N(13, 0, 7, 16)}, 6 + 1, 840},
        {"7 at tick 5", {N(1, 1), N(13, 0, 7, 16)}, 6 + 5, 776},
        {"7 through the waits, to the note", {N(1, 1), N(13, 0, 7, 16), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
         6 * 7, 428},
        {"7 at 0 keeps its speed", {N(1, 1), N(13, 0, 7, 16), N(25, 0, 7, 0)}, 12 + 2, 856 - 16 * 7},
        {"8 keeps sliding", {N(1, 1), N(13, 0, 7, 16), N(0, 0, 8, 4)}, 12 + 5, 856 - 16 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered r = render_song(one_channel_song(c.rows, sine_sample()), (c.tick + 2) * TICK_FRAMES);
        // The margin grows with the pitch: 0.3 percent is about 1.6 Hz at period 428.
        EXPECT_NEAR(r.frequency(tick_at(c.tick), kTickWindow), tone_of_period(c.period), tone_of_period(c.period) * 0.003);
    }
}

TEST(Player, PortamentoDoesNotRestartTheNote) {
    // A sample that plays once for about two rows: restarted, it would sound again in row 3.
    std::vector<int8_t> short_tone = sine_sample(100);
    // Loop length 0 makes the sample play once. Its 1600 bytes last about 0.19 s, under 10 ticks
    // of 20 ms, so by tick 14, in the third row, only a restarted note can be heard.
    const std::vector<uint8_t> slide = one_channel_song({N(13, 1), kEmpty, N(12, 0, 7, 4), kEmpty}, short_tone, 64, 0, 0);
    const Rendered r = render_song(slide, 24 * TICK_FRAMES);
    EXPECT_LT(r.rms(tick_at(14), kTickWindow), 1.0);
    const std::vector<uint8_t> again = one_channel_song({N(13, 1), kEmpty, N(12, 0), kEmpty}, short_tone, 64, 0, 0);
    // The same song without effect 7: a plain note starts the sample again even with no instrument
    // given. This shows that the silence above comes from the slide.
    EXPECT_GT(render_song(again, 24 * TICK_FRAMES).rms(tick_at(14), kTickWindow), full_level() * 0.5);
}

TEST(Player, SlidesWithVolumeAndVibratoAndTremolo) {
    // 8: the slide goes on while the level falls by 4 a tick (measured where it holds).
    const Rendered slide = render_song(one_channel_song({N(1, 1), N(13, 0, 7, 16), N(0, 0, 8, 4), N(0, 0, 7, 0)}, sine_sample()),
                                       20 * TICK_FRAMES);
    EXPECT_NEAR(slide.rms(tick_at(19), kTickWindow) / full_level(), 44 / 64.0, 0.025);  // at another pitch
    EXPECT_GT(slide.frequency(tick_at(17), kTickWindow), tone_of_period(856 - 16 * 9));
    // 9: the pitch swings about the note, by up to 15 periods at depth 8.
    const Rendered vibrato = render_song(one_channel_song({N(13, 1, 9, 0x48), kEmpty}, sine_sample()), 12 * TICK_FRAMES);
    double low = 1e9, high = 0, sum = 0;
    for (int t = 1; t < 12; ++t) {
        const double f = vibrato.frequency(tick_at(t), kTickWindow);
        low = std::min(low, f), high = std::max(high, f), sum += f;
    }
    EXPECT_LT(low, tone_of_period(428 + 10));
    EXPECT_GT(high, tone_of_period(428 - 10));
    EXPECT_GT(low, tone_of_period(428 + 17));  // and no further than 15 (16 with the rounding down)
    EXPECT_LT(high, tone_of_period(428 - 17));
    // 10: vibrato goes on, the level falls by 2 a tick.
    const Rendered v10 = render_song(one_channel_song({N(13, 1, 9, 0x48), N(0, 0, 10, 2), N(0, 0, 9, 0)}, sine_sample()),
                                     14 * TICK_FRAMES);
    EXPECT_NEAR(v10.rms(tick_at(13), kTickWindow) / full_level(), 54 / 64.0, 0.02);
    EXPECT_NE(std::lround(v10.frequency(tick_at(8), kTickWindow)), std::lround(v10.frequency(tick_at(10), kTickWindow)));
    // 19: the level swings, the pitch stays.
    const Rendered tremolo = render_song(one_channel_song({N(13, 1, 19, 0x48), kEmpty}, sine_sample(), 32), 12 * TICK_FRAMES);
    double quiet = 1e9, loud = 0;
    for (int t = 1; t < 12; ++t) {
        const double level = tremolo.rms(tick_at(t), kTickWindow) / full_level() * 64;
        quiet = std::min(quiet, level), loud = std::max(loud, level);
        EXPECT_NEAR(tremolo.frequency(tick_at(t), kTickWindow), tone_of_period(428), 2.0);
    }
    EXPECT_LT(quiet, 16);
    EXPECT_GT(loud, 48);
    // At depth 4 the level swings by 15 each way (16 down, rounding toward the lower level), no
    // more and no less; ticks 4 and 12 are the wave's crest and trough. The level glides across
    // each tick, so a tick measures a little short of them (depth 2 gives 25 and 39, depth 8 5 and 62).
    const Rendered depth4 = render_song(one_channel_song({N(13, 1, 19, 0x44), kEmpty, kEmpty}, sine_sample(), 32),
                                        15 * TICK_FRAMES);
    quiet = 1e9, loud = 0;
    for (int t = 1; t < 14; ++t) {
        const double level = depth4.rms(tick_at(t), kTickWindow) / full_level() * 64;
        quiet = std::min(quiet, level), loud = std::max(loud, level);
    }
    EXPECT_NEAR(quiet, 18, 1.5);
    EXPECT_NEAR(loud, 46.5, 1.5);
}

// Effect 18: a parameter up to 31 sets the ticks of a row, from 32 on the tempo.
TEST(Player, SpeedTakesTicksBelow32AndTheTempoFrom32) {
    const struct {
        int param, ticks_per_row, tempo;
    } cases[] = {{1, 1, 125}, {31, 31, 125}, {32, 6, 32}, {33, 6, 33}, {255, 6, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        std::unique_ptr<Player> p(new Player);
        render_song(one_channel_song({N(13, 1, 18, c.param)}, sine_sample()), 1, p.get());
        EXPECT_EQ(p->ticks_per_row, c.ticks_per_row);
        EXPECT_EQ(p->tempo, c.tempo);
    }
}

TEST(Player, OffsetRetriggerAndRowLength) {
    // 6: a sample that begins with 256 silent bytes sounds at once when started past them.
    std::vector<int8_t> late(256, 0);
    const std::vector<int8_t> tone = sine_sample(64);
    late.insert(late.end(), tone.begin(), tone.end());
    // The 256 silent bytes last about 31 ms, longer than the 20 ms rendered, so nothing is heard
    // unless the start is moved.
    EXPECT_LT(render_song(one_channel_song({N(13, 1)}, late, 64, 0, 0), TICK_FRAMES).rms(100, 700), 1.0);
    EXPECT_GT(render_song(one_channel_song({N(13, 1, 6, 1)}, late, 64, 0, 0), TICK_FRAMES).rms(100, 700), full_level() * 0.9);
    // The offset counts in steps of 256 bytes: 9 * 256 = 2304 lies beyond the sample's 256 + 1024
    // = 1280 bytes, and the note stays silent.
    EXPECT_LT(render_song(one_channel_song({N(13, 1, 6, 9)}, late, 64, 0, 0), TICK_FRAMES).rms(100, 700), 1.0);  // past the end
    // 15: a sound shorter than two ticks, started again every second tick.
    const std::vector<int8_t> blip = sine_sample(12);
    // 12 cycles are 192 bytes, about 23 ms: longer than one tick and shorter than two. At ticks 2
    // and 4 the sound is therefore over unless it was started again just then.
    const Rendered once = render_song(one_channel_song({N(13, 1)}, blip, 64, 0, 0), 6 * TICK_FRAMES);
    const Rendered again = render_song(one_channel_song({N(13, 1, 15, 2)}, blip, 64, 0, 0), 6 * TICK_FRAMES);
    for (int t : {2, 4}) {
        EXPECT_LT(once.rms(tick_at(t), 100), 1.0) << t;
        EXPECT_GT(again.rms(tick_at(t), 100), full_level() * 0.9) << t;
    }
    // 18: three ticks a row, or ticks of half the length; 0 changes nothing.
    struct Case {
        // With 3 ticks a row the second note begins at tick 3, so it sounds at tick 4. With 250,
        // twice the starting tempo, ticks are half as long and the second row begins at frame 6 *
        // 882 / 2 = 2646. For 0 and 6 the row still has 6 ticks, so tick 4 belongs to the first
        // note.
        int param, frame, note;
    } cases[] = {{3, 4 * TICK_FRAMES, 25}, {250, 6 * TICK_FRAMES / 2 + 600, 25}, {0, 4 * TICK_FRAMES, 13}, {6, 4 * TICK_FRAMES, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        const Rendered r = render_song(one_channel_song({N(13, 1, 18, c.param), N(25, 1)}, sine_sample()), 8 * TICK_FRAMES);
        EXPECT_NEAR(r.frequency(c.frame, 400), tone_of_period(note_period(c.note, 0)), 3.0);
    }
}

TEST(Player, ReadsTheStreamAsTheFormatSays) {
    // Channel 0 waits through rows 1 and 2; channel 1 reads note 5, sample 10, effect 7, 32, then
    // in row 2 the item after it.
    const std::vector<uint8_t> stream = {0x81, 0x05, 0x0A, 0x07, 0x20, 0x0D, 0x8A, 0x01, 0x8A, 0x80, 0x80};
    std::vector<uint8_t> file = song_chunk(2, 0, uint32_t(stream.size()), stream);
    std::unique_ptr<Player> p(new Player);
    SongBank bank;
    ASSERT_EQ(song_bank_load(&bank, file.data(), file.size(), SONG_LOADED), SONG_LOADED);
    player_start(p.get(), bank, nullptr);
    int16_t pcm[2 * TICK_FRAMES];
    // A row is read when its first tick starts, so a single frame is enough to have the first row
    // read.
    player_render(p.get(), pcm, 1);
    EXPECT_EQ(p->channels[0].wait, 1);
    EXPECT_FALSE(p->channels[0].event_row);
    // A reference and not a copy, so the checks further down see what later rows put into the
    // channel.
    const PlayerChannel& c1 = p->channels[1];
    EXPECT_TRUE(c1.event_row);
    EXPECT_EQ(c1.note, 5);
    EXPECT_EQ(c1.instrument, 10);
    EXPECT_EQ(c1.effect, 7);
    EXPECT_EQ(c1.param, 32);
    // The position shows how much each row took: 5 bytes here, 2 for the next row, in which
    // channel 0 reads nothing, and 3 for the last one.
    EXPECT_EQ(p->position, 5u);
    // Six ticks after that one frame lead just past the start of the next row. The buffer holds
    // one tick and is written over each time.
    for (int t = 0; t < 6; ++t) player_render(p.get(), pcm, TICK_FRAMES);
    EXPECT_EQ(p->channels[0].wait, 0);
    EXPECT_FALSE(p->channels[0].event_row);
    EXPECT_EQ(c1.note, 13);
    EXPECT_EQ(c1.effect, -1);
    EXPECT_EQ(p->position, 7u);
    for (int t = 0; t < 6; ++t) player_render(p.get(), pcm, TICK_FRAMES);
    EXPECT_TRUE(p->channels[0].event_row);  // row 3: both read again
    EXPECT_EQ(p->channels[0].note, 1);
    EXPECT_EQ(p->position, 10u);
    song_bank_free(&bank);
}

TEST(Player, WrapsFromTheEndToTheLoopAndStaysInsideCutStreams) {
    SongGrid g;
    g.channels = 1;
    g.rows = {{N(1, 1)}, {N(13, 1)}, {N(25, 1)}};
    // The song goes back to its second row, so note 1 sounds once while 13 and 25 alternate.
    g.loop_row = 1;
    std::vector<uint8_t> file = song_chunk(g);
    const std::vector<uint8_t> s = sample_chunk(1, sine_sample(), 0, 16, 64, 0);
    file.insert(file.end(), s.begin(), s.end());
    const Rendered r = render_song(file, 36 * TICK_FRAMES);
    const int notes[] = {1, 13, 25, 13, 25, 13};
    for (int row = 0; row < 6; ++row)
        EXPECT_NEAR(r.frequency(tick_at(6 * row + 2), kTickWindow), tone_of_period(note_period(notes[row], 0)), 3.0) << row;
    // An event cut off by the stream's end is not read, and the song goes on from its loop.
    const std::vector<uint8_t> cut = {0x0D, 0x01, 0x0B, 0x47, 0x19};
    std::vector<uint8_t> file2 = song_chunk(1, 0, 5, cut);
    file2.insert(file2.end(), s.begin(), s.end());
    const Rendered r2 = render_song(file2, 14 * TICK_FRAMES);
    // 339 is note 13 raised by 4 semitones, as effect 11 plays it on tick 1. Had the cut event
    // been read, its own note would sound instead.
    EXPECT_NEAR(r2.frequency(tick_at(6 + 1), kTickWindow), tone_of_period(339), 3.0);  // row 1 holds row 0's
    EXPECT_NEAR(r2.frequency(tick_at(12 + 1), kTickWindow), tone_of_period(339), 3.0);  // row 2 reads it again
}

// What is left after the best-fitting sine at pitch f, in dB of the whole: noise, loop seams,
// interpolation.
double off_sine_db(const Rendered& r, int from, int count, double f) {
    double cs = 0, sn = 0, total = 0, rest = 0;
    const double w = 2 * M_PI * f / 44100;
    for (int i = from; i < from + count; ++i) {
        const double x = r.pcm[size_t(2 * i)];
        cs += x * std::cos(w * i), sn += x * std::sin(w * i), total += x * x;
    }
    const double a = 2 * cs / count, b = 2 * sn / count;
    for (int i = from; i < from + count; ++i) {
        const double e = r.pcm[size_t(2 * i)] - a * std::cos(w * i) - b * std::sin(w * i);
        rest += e * e;
    }
    return 10 * std::log10(rest / total);
}

TEST(Mixer, ASineSoundsCleanThroughLoopsAndPitches) {
    for (int note : {1, 13, 20, 36}) {
        SCOPED_TRACE(note);
        std::vector<SongCell> rows(8);
        rows[0] = N(note, 1);
        const Rendered r = render_song(one_channel_song(rows, sine_sample(), 64, 0, 1024), 30 * TICK_FRAMES);
        const int from = TICK_FRAMES, count = 28 * TICK_FRAMES;
        const double f = r.frequency(from, count);
        EXPECT_NEAR(f, tone_of_period(note_period(note, 0)), 0.5);
        EXPECT_LT(off_sine_db(r, from, count, f), -40.0);
    }
}

// The listener's level is a gain on every channel; the sound quality picks how samples are read
// between their points, each choice cleaner than the one below it.
TEST(Mixer, GainScalesTheLevelAndInterpolationTheCleanness) {
    std::vector<SongCell> rows(8);
    rows[0] = N(20, 1);
    const std::vector<uint8_t> song = one_channel_song(rows, sine_sample(), 64, 0, 1024);
    const int from = TICK_FRAMES, count = 28 * TICK_FRAMES;
    double level[2], off[3];
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Player> p(new Player);
        p->interpolation = i;
        const Rendered r = render_song(song, 30 * TICK_FRAMES, p.get());
        off[i] = off_sine_db(r, from, count, tone_of_period(note_period(20, 0)));
        if (i == INTERPOLATE_CUBIC) level[0] = r.rms(from, count);
    }
    std::unique_ptr<Player> quiet(new Player);
    quiet->gain = 0.25f;
    level[1] = render_song(song, 30 * TICK_FRAMES, quiet.get()).rms(from, count);
    EXPECT_NEAR(level[1] / level[0], 0.25, 0.005);
    EXPECT_LT(off[INTERPOLATE_CUBIC], off[INTERPOLATE_LINEAR] - 6);
    EXPECT_LT(off[INTERPOLATE_LINEAR], off[INTERPOLATE_NEAREST] - 6);
    EXPECT_LT(off[INTERPOLATE_NEAREST], -10.0);  // still the tone, only rougher
}

// Voices 0 and 3 sit left of the middle, 1 and 2 right (pan 0.3 and 0.7, at equal power), and
// each side carries its own gain.
TEST(Mixer, EachVoiceSitsOnItsOwnSide) {
    const std::vector<uint8_t> file = one_channel_song({N(13, 1)}, sine_sample());
    for (int voice = 0; voice < 8; ++voice) {
        SCOPED_TRACE(voice);
        SongBank bank;
        ASSERT_EQ(song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED), SONG_LOADED | SAMPLES_LOADED);
        uint8_t voice_of[SONG_MAX_CHANNELS] = {};
        voice_of[0] = uint8_t(voice);
        std::unique_ptr<Player> p(new Player);
        player_start(p.get(), bank, voice_of);
        std::vector<int16_t> pcm(size_t(2 * 2 * TICK_FRAMES));
        player_render(p.get(), pcm.data(), 2 * TICK_FRAMES);
        double left = 0, right = 0;
        for (int i = tick_at(1); i < tick_at(1) + kTickWindow; ++i) {
            left += double(pcm[size_t(2 * i)]) * pcm[size_t(2 * i)];
            right += double(pcm[size_t(2 * i + 1)]) * pcm[size_t(2 * i + 1)];
        }
        const bool on_left = (voice & 3) == 0 || (voice & 3) == 3;
        EXPECT_NEAR(std::sqrt(left / right), on_left ? std::sqrt(0.7 / 0.3) : std::sqrt(0.3 / 0.7), 0.01);
        EXPECT_NEAR(std::sqrt((left + right) / (2.0 * kTickWindow)), full_level(), full_level() * 0.01);
        song_bank_free(&bank);
    }
}

TEST(Mixer, ThirtyTwoLoudChannelsBendButNeverWrap) {
    SongGrid g;
    g.channels = 32;
    // All 32 channels play the same note in step, so their waves add up fully and overload the mix
    // as much as this sample can.
    g.rows.assign(1, std::vector<SongCell>(32, N(13, 1)));
    std::vector<uint8_t> file = song_chunk(g);
    const std::vector<uint8_t> s = sample_chunk(1, sine_sample(), 0, 16, 64, 0);
    file.insert(file.end(), s.begin(), s.end());
    const Rendered all = render_song(file, 2 * TICK_FRAMES);
    const Rendered one = render_song(one_channel_song({N(13, 1)}, sine_sample()), 2 * TICK_FRAMES);
    int opposite = 0;
    // The single channel gives the sign the mix must have; a sum that wrapped round would turn it
    // over. Values within 2000 of zero are passed over.
    for (int i = 2 * tick_at(1); i < 2 * (tick_at(1) + kTickWindow); ++i)
        if ((one.pcm[size_t(i)] > 2000 && all.pcm[size_t(i)] < 0) || (one.pcm[size_t(i)] < -2000 && all.pcm[size_t(i)] > 0)) ++opposite;
    EXPECT_EQ(opposite, 0);
    // The mix must use nearly the whole 16-bit range without leaving it.
    EXPECT_GT(all.peak(tick_at(1), kTickWindow), 30000);
    EXPECT_LE(all.peak(tick_at(1), kTickWindow), 32767);
}

TEST(Mixer, StopFadesOutWithoutAClick) {
    std::unique_ptr<Player> p(new Player);
    const std::vector<uint8_t> file = one_channel_song({N(13, 1)}, sine_sample());
    SongBank bank;
    song_bank_load(&bank, file.data(), file.size(), 3);
    player_start(p.get(), bank, nullptr);
    std::vector<int16_t> pcm(2 * 2000);
    player_render(p.get(), pcm.data(), 1000);
    player_stop(p.get());
    // Two values a frame: an offset of 2000 is frame 1000, where the stop takes effect.
    player_render(p.get(), pcm.data() + 2000, 1000);
    double step = 0;
    // The first step compares frame 1000 with frame 999 and so spans the stop itself.
    for (int i = 1000; i < 1100; ++i) step = std::max(step, std::fabs(double(pcm[size_t(2 * i)]) - pcm[size_t(2 * i - 2)]));
    EXPECT_LT(step, 3000);  // a sine's own steps at this pitch, at this level
    double before = 0, end = 0;
    for (int i = 500; i < 1000; ++i) before = std::max(before, std::fabs(double(pcm[size_t(2 * i)])));
    // This window and the next loop need RELEASE_FRAMES to lie between 40 and 1000, or they would
    // leave the second half of the buffer.
    for (int i = 1000 + RELEASE_FRAMES - 40; i < 1000 + RELEASE_FRAMES; ++i) end = std::max(end, std::fabs(double(pcm[size_t(2 * i)])));
    EXPECT_LT(end, before * 0.1);  // faded, not cut
    // After the release the output must be exactly 0, not merely quiet.
    for (int i = 1000 + RELEASE_FRAMES; i < 2000; ++i) EXPECT_EQ(pcm[size_t(2 * i)], 0) << i;
    song_bank_free(&bank);
}

}  // namespace
