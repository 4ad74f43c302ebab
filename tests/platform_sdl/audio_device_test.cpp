// The sdl backend's sound device, through SDL's own file-writing audio driver: the audio callback
// mixes the song, and --audio copies what the device played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/songs/song_builder.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/music_lib.h"
#include "support/headless_host.h"
#include "support/host_files.h"
#include "support/wav_reader.h"

namespace {

std::string chord_song() {
    SongGrid g;
    g.channels = 4;
    g.rows = {{{13, 1}, {17, 1}, {20, 1}, {25, 1}}, {}};
    std::vector<uint8_t> file = song_chunk(g);
    std::vector<int8_t> tone(64);
    for (int i = 0; i < 64; ++i) tone[size_t(i)] = int8_t(i < 32 ? 60 : -60);
    const std::vector<uint8_t> s = sample_chunk(1, tone, 0, 64, 40, 0);
    file.insert(file.end(), s.begin(), s.end());
    return std::string(file.begin(), file.end());
}

TEST(SdlAudio, TheDeviceCallbackPlaysTheSong) {
    const std::string dir = make_temp_folder("sdl-audio");
    write_bytes(dir + "/SONG.SNG", chord_song());
    const std::string raw = dir + "/device.raw";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);  // the window kept there, not in the user's
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    HostOptions options;
    options.drives['C' - 'A'] = dir;
    options.start = "C:\\";
    options.audio_file = dir + "/heard.wav";
    ASSERT_EQ(host_start(options), 1);
    ASSERT_TRUE(music_load_file("C:\\song.sng", MUSIC_LOAD_SONG | MUSIC_LOAD_SAMPLES));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(music_map_channel(i, i));
    music_start();
    clock_delay_ms(1000);
    music_stop();
    clock_delay_ms(400);
    host_stop();
    music_unload();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = read_bytes(raw);
    if (bytes.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
    // 16-bit stereo as the device was opened: the song, then silence after the stop.
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    int loud = 0;
    for (int16_t v : pcm) loud += std::abs(int(v)) > 1000;
    EXPECT_GT(loud, 44100);  // over half a second of both channels sounding
    EXPECT_EQ(pcm.back(), 0);
    Wav wav;
    ASSERT_TRUE(read_wav(dir + "/heard.wav", &wav));
    EXPECT_GT(wav.frames(), 44100);
    EXPECT_GT(wav.rms(0, wav.frames()), 500.0);
}

}  // namespace
