// The music strip's glue over the music library: no sound, a missing song, a song the library refuses.
#include <gtest/gtest.h>

#include "music/music_glue.h"
#include "tools/songs/song_builder.h"
#include "platform/music_lib.h"
#include "core/settings.h"
#include "shell_fixture.h"

namespace {

// Checks what begin_music returns and which failure text it leaves as loading gets further: sound
// off, file missing, file refused, channel refused, song loaded. Each test sets
// g_settings.sound_system, calls begin_music and pairs it with end_music after failures too,
// except the last. Settings and the music library are global, so TearDown puts both back.
class MusicGlue : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = temp_folder("music");
        start_dos(c_);
        settings_defaults();
    }
    void TearDown() override {
        settings_defaults();
        music_unload();
        // Undoes the limit of 2 set by ALibraryThatRefusesChannelTwo, which would otherwise carry
        // over into later tests.
        music_set_voice_limit(32);
    }
    // The file is a song chunk followed directly by one sample chunk. It goes under VANTINST,
    // where the relative name "music\space1.sng" is looked up.
    void write_song() {
        std::vector<uint8_t> song = song_chunk(4, 0, 2, {0x01, 0x81});
        const std::vector<uint8_t> sample = sample_chunk(1, std::vector<int8_t>(64, 20), 0, 64, 64, 0);
        song.insert(song.end(), sample.begin(), sample.end());
        make_folders(c_ + "/VANTINST/music");
        write_bytes(c_ + "/VANTINST/music/space1.sng", std::string(song.begin(), song.end()));
    }
    std::string c_;
};

TEST_F(MusicGlue, SetUpAndShutDownCannotFail) {
    EXPECT_EQ(sound_set_up(), 1);
    EXPECT_EQ(sound_shut_down(), 1);
}

TEST_F(MusicGlue, WithoutSoundEverythingSucceedsAndNothingIsOpened) {
    // No song file exists here, so returning 1 shows that nothing was opened; any value but 1
    // tried here means no sound.
    for (int system : {0, 2, -1}) {
        g_settings.sound_system = system;
        char failure[64] = "untouched";
        EXPECT_EQ(begin_music("music\\space1.sng", failure, sizeof failure, 0), 1);
        EXPECT_STREQ(failure, "untouched");
        end_music();
    }
}

TEST_F(MusicGlue, MissingSongFile) {
    g_settings.sound_system = 1;
    char failure[64] = "";
    EXPECT_EQ(begin_music("music\\space1.sng", failure, sizeof failure, 0), 0);
    EXPECT_STREQ(failure, "Could not open music .sng file.");
    end_music();
}

TEST_F(MusicGlue, SongTheLibraryRefuses) {
    make_folders(c_ + "/VANTINST/music");
    write_bytes(c_ + "/VANTINST/music/space1.sng", "not a song");
    g_settings.sound_system = 1;
    char failure[64] = "";
    EXPECT_EQ(begin_music("music\\space1.sng", failure, sizeof failure, 0), 0);
    EXPECT_STREQ(failure, "Sound lib could not load music");
    end_music();
}

TEST_F(MusicGlue, ASongLoadsEveryTimeItIsAskedFor) {
    write_song();
    g_settings.sound_system = 1;
    // The second round works only if end_music released what the first one took.
    for (int click = 0; click < 2; ++click) {
        char failure[64] = "";
        EXPECT_EQ(begin_music("music\\space1.sng", failure, sizeof failure, 0), 1) << failure;
        end_music();
    }
}

TEST_F(MusicGlue, ALibraryThatRefusesChannelTwo) {
    write_song();
    // With two voices allowed, channels 0 and 1 are mapped and channel 2 is the first refused.
    music_set_voice_limit(2);
    g_settings.sound_system = 1;
    char failure[64] = "";
    EXPECT_EQ(begin_music("music\\space1.sng", failure, sizeof failure, 0), 0);
    EXPECT_STREQ(failure, "failed to map music channel 2");
    end_music();
}

TEST_F(MusicGlue, FailureTextIsCutToItsBuffer) {
    g_settings.sound_system = 1;
    char failure[12];
    EXPECT_EQ(begin_music("music\\none.sng", failure, sizeof failure, 1), 0);
    // Twelve bytes hold eleven characters and the terminating null.
    EXPECT_STREQ(failure, "Could not o");
}

}  // namespace
