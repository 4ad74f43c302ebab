// The options screen's volume acts on the music from its next start.
#include <gtest/gtest.h>

#include "options_fixture.h"
#include "support/wav_reader.h"

namespace {

// Volume down held until it stops at 0, OK, then the music strip: silent. Without the change the
// same song sounds at the default 180.
TEST(OptionsVolume, ZeroChosenOnTheScreenSilencesTheNextSong) {
    double level[2] = {};
    for (int lower = 0; lower < 2; ++lower) {
        TitleRunner t("volume");
        t.write_config("SVGA = YES\nSOUND_SYSTEM = 1\nEND = NULL\n");
        std::string script = open_options();
        if (lower) script += "move 142 277\nwait 100\ndown\nwait 3000\nup\nwait 300\nshot lowered\n";
        script += click_ok();
        script += "wait 500\nclick 639 0\nwait 1500\nclick 1 1\nwait 300\n";
        script += kLeaveFromMainMenu;
        const std::string wav_path = t.root + "/heard.wav";
        const RunResult r = t.run(script, {"--audio=" + wav_path});
        ASSERT_EQ(r.status, 0) << r.err;
        Wav wav;
        ASSERT_TRUE(read_wav(wav_path, &wav));
        level[lower] = wav.rms(0, wav.frames());
        if (lower) {
            EXPECT_EQ(knob_x(t.shot("lowered")), 156);
            EXPECT_NE(t.config().find("VOLUME = 0\r\n"), std::string::npos) << t.config();
        }
    }
    EXPECT_GT(level[0], 300);
    EXPECT_EQ(level[1], 0);
}

}  // namespace
