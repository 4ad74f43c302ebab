// Mixing a second of song at 44100 Hz stereo: four channels (the title's own songs have six and
// eight) and thirty-two, the most the format allows. A second of sound must cost far less than
// a second of one core: the audio callback has to keep up while the title draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tools/songs/song_builder.h"
#include "platform/music/song_player.h"

namespace {

// A looping soft square, chords with vibrato, a slide and an arpeggio on every channel.
std::vector<uint8_t> busy_song(int channels) {
    SongGrid g;
    g.channels = channels;
    const int effects[4][2] = {{9, 0x34}, {14, 0x01}, {11, 0x47}, {7, 0x08}};
    for (int r = 0; r < 64; ++r) {
        std::vector<SongCell> row(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
            if ((r + c) % 4 == 0) row[size_t(c)] = SongCell{1 + (r * 5 + c * 7) % 36, 1, effects[c % 4][0], effects[c % 4][1]};
        g.rows.push_back(row);
    }
    std::vector<uint8_t> file = song_chunk(g);
    std::vector<int8_t> tone(256);
    for (int i = 0; i < 256; ++i) tone[size_t(i)] = int8_t((i / 16) % 2 ? 60 : -60);
    const std::vector<uint8_t> s = sample_chunk(1, tone, 0, 256, 48, 0);
    file.insert(file.end(), s.begin(), s.end());
    return file;
}

void BM_MixOneSecond(benchmark::State& state) {
    const std::vector<uint8_t> file = busy_song(int(state.range(0)));
    SongBank bank;
    song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED);
    std::unique_ptr<Player> p(new Player);
    player_start(p.get(), bank, nullptr);
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        // As the audio callback asks for it: 1024 frames at a time.
        for (int done = 0; done < 44100; done += 1024) player_render(p.get(), out.data(), std::min(1024, 44100 - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of sound");
    song_bank_free(&bank);
}
BENCHMARK(BM_MixOneSecond)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
