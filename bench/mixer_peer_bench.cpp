// The mixer per channel and second of sound beside libxmp (cubic spline) and libopenmpt (cubic)
// on one busy 8-channel module: every channel's looping tone restarted every four rows, half
// of them with vibrato. The bench writes the module twice, in the title's song format and as a
// ProTracker "8CHN" file the peers read; both hold the same notes, sample and effects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/music/period_table.h"
#include "platform/music/song_player.h"
#include "tools/songs/song_builder.h"

#ifdef VTP_HAVE_XMP
#include <xmp.h>
#endif
#ifdef VTP_HAVE_OPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

namespace {

// FRAMES is one second at 44100 Hz. Rendered in CHUNK steps it takes 44 calls: 43 full ones and a
// last one of 68 frames.
enum { CHANNELS = 8, ROWS = 64, FRAMES = 44100, CHUNK = 1024 };
const int kVibrato = 9;  // the song format's vibrato, speed and depth in the parameter's nibbles

// A square wave of 16 samples at -60 and 16 at 60, eight cycles in all. It starts low and ends
// high, so the jump back at the loop is the same edge as between cycles.
std::vector<int8_t> tone() {
    std::vector<int8_t> t(256);
    for (int i = 0; i < 256; ++i) t[size_t(i)] = int8_t((i / 16) % 2 ? 60 : -60);
    return t;
}

// Gives 1 to 36: row 3, channel 1 is 1 + 22 % 36 = 23. Both song writers call this and note_here,
// which keeps their notes alike.
int note_at(int r, int c) { return 1 + (r * 5 + c * 7) % 36; }
// Staggers the starts along a diagonal, so two of the eight channels begin a note in each row:
// channels 3 and 7 in row 1. As 64 is a multiple of 4, the spacing holds when the song repeats.
bool note_here(int r, int c) { return (r + c) % 4 == 0; }

std::vector<uint8_t> our_song() {
    SongGrid g;
    g.channels = CHANNELS;
    for (int r = 0; r < ROWS; ++r) {
        std::vector<SongCell> row(CHANNELS);
        for (int c = 0; c < CHANNELS; ++c)
            if (note_here(r, c)) row[size_t(c)] = SongCell{note_at(r, c), 1, c % 2 ? -1 : kVibrato, c % 2 ? 0 : 0x34};
        g.rows.push_back(row);
    }
    std::vector<uint8_t> file = song_chunk(g);
    // The 256 and 48 have their counterparts in the first sample header of protracker_module;
    // change them together.
    const std::vector<uint8_t> s = sample_chunk(1, tone(), 0, 256, 48, 0);
    file.insert(file.end(), s.begin(), s.end());
    return file;
}

// Lays the file out in ProTracker's fixed order: 20 bytes of title, 31 headers of 30 bytes, 134
// bytes of order data and tag (1084 so far), then 2048 bytes of pattern and 256 of sample. The
// peers find each part by its offset, so no part may change length.
std::vector<uint8_t> protracker_module() {
    std::vector<uint8_t> m(20, 0);  // title
    for (int i = 0; i < 31; ++i) {
        std::vector<uint8_t> header(30, 0);
        if (i == 0) {
            // Lengths are big-endian and count words of two bytes, so 0, 128 means 256 bytes.
            header[22] = 0, header[23] = 128;  // 128 words
            header[25] = 48;                   // volume
            header[28] = 0, header[29] = 128;  // loop: the whole sample
        } else {
            // A loop length of one word is ProTracker's way of marking a sample without a loop.
            header[29] = 1;
        }
        m.insert(m.end(), header.begin(), header.end());
    }
    m.push_back(1);    // one position
    m.push_back(127);
    std::vector<uint8_t> order(128, 0);
    m.insert(m.end(), order.begin(), order.end());
    // The tag tells the readers there are eight channels, and so that a pattern row takes 32
    // bytes.
    for (char k : {'8', 'C', 'H', 'N'}) m.push_back(uint8_t(k));
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < CHANNELS; ++c) {
            uint8_t cell[4] = {0, 0, 0, 0};
            if (note_here(r, c)) {
                const int period = note_period(note_at(r, c), 0);
                // The period's top four bits share this byte with the sample number's high half,
                // which is 0 for sample 1. A period of 428 (0x1AC) is stored as 0x01, 0xAC.
                cell[0] = uint8_t(period >> 8);
                cell[1] = uint8_t(period & 0xFF);
                cell[2] = uint8_t(1 << 4 | (c % 2 ? 0 : 4));  // sample 1, vibrato
                cell[3] = uint8_t(c % 2 ? 0 : 0x34);
            }
            m.insert(m.end(), cell, cell + 4);
        }
    const std::vector<int8_t> t = tone();
    // The cast keeps the two's complement bits, as the format has signed samples: -60 is stored as
    // 196.
    for (int8_t v : t) m.push_back(uint8_t(v));
    return m;
}

// Valid only where one iteration renders one second. The inverted rate is time / (iterations * 8),
// so 8 ms an iteration shows as 1 ms.
void per_channel_second(benchmark::State& state) {
    state.counters["per_channel_second"] = benchmark::Counter(
        CHANNELS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixerOurs(benchmark::State& state) {
    const std::vector<uint8_t> file = our_song();
    SongBank bank;
    // Both flags are given because the file holds a song chunk followed by a sample chunk.
    song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED);
    std::unique_ptr<Player> p(new Player);
    p->interpolation = INTERPOLATE_CUBIC;
    player_start(p.get(), bank, nullptr);
    std::vector<int16_t> out(2 * CHUNK);
    for (auto _ : state) {
        // The player isn't restarted between iterations, so each one renders the next second of
        // the song. min needs its type spelled out because CHUNK is an enumerator and the other
        // argument an int.
        for (int done = 0; done < FRAMES; done += CHUNK) player_render(p.get(), out.data(), std::min<int>(CHUNK, FRAMES - done));
        benchmark::DoNotOptimize(out.data());
    }
    per_channel_second(state);
    song_bank_free(&bank);
}
BENCHMARK(BM_MixerOurs)->Unit(benchmark::kMicrosecond);

#ifdef VTP_HAVE_XMP
void BM_MixerLibxmpSpline(benchmark::State& state) {
    std::vector<uint8_t> module = protracker_module();
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, module.data(), long(module.size())) != 0) {
        state.SkipWithError("libxmp refused the module");
        xmp_free_context(ctx);
        return;
    }
    xmp_start_player(ctx, 44100, 0);
    // libxmp accepts this setting once the player has been started, so it follows
    // xmp_start_player.
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    std::vector<int16_t> out(2 * CHUNK);
    for (auto _ : state) {
        // The buffer size is in bytes, four for a stereo 16-bit frame, so the last call asks for
        // 272. The final 0 turns off the loop check and lets the module repeat.
        for (int done = 0; done < FRAMES; done += CHUNK)
            xmp_play_buffer(ctx, out.data(), 4 * std::min<int>(CHUNK, FRAMES - done), 0);
        benchmark::DoNotOptimize(out.data());
    }
    per_channel_second(state);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}
BENCHMARK(BM_MixerLibxmpSpline)->Unit(benchmark::kMicrosecond);
#endif

#ifdef VTP_HAVE_OPENMPT
void BM_MixerLibopenmptCubic(benchmark::State& state) {
    std::vector<uint8_t> module = protracker_module();
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod) {
        state.SkipWithError("libopenmpt refused the module");
        return;
    }
    // Repeats without end. At ProTracker's default speed the 64 rows last 7.68 seconds, so without
    // this the eighth iteration would run out of music.
    openmpt_module_set_repeat_count(mod, -1);
    // A filter length of 4 is libopenmpt's cubic interpolation, to match the cubic setting of our
    // player.
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 4);
    std::vector<int16_t> out(2 * CHUNK);
    for (auto _ : state) {
        for (int done = 0; done < FRAMES; done += CHUNK)
            openmpt_module_read_interleaved_stereo(mod, 44100, size_t(std::min<int>(CHUNK, FRAMES - done)), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    per_channel_second(state);
    openmpt_module_destroy(mod);
}
BENCHMARK(BM_MixerLibopenmptCubic)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
