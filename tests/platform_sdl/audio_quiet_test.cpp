// A window without a sound device: the audio library's own lines stay off standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

TEST(SdlAudio, NoSoundDeviceGivesOneShortLineAtMost) {
#ifdef VTP_BIN_vantapol
    const std::string root = make_temp_folder("sdl-audio");
    make_folders(root + "/C/VANTINST");
    // A window SDL draws nowhere, and ALSA asked for a card this machine may not have: either a
    // device opens (no line) or none does (one line of ours, none of the library's).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", (root + "/no-alsa.conf").c_str(), 1);
    // Under the sanitizers the display and sound libraries' own leaks would be reported at exit.
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string asan_before = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asan_before + (asan_before.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const RunResult r = run_program({"/usr/bin/timeout", "-s", "TERM", "2", VTP_BIN_vantapol, "--drive=C:" + root + "/C"},
                                    root);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("ALSA_CONFIG_PATH");
    if (asan) setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(r.status, 124) << r.err;  // still running at the loader when timeout ended it
    EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.empty() || r.err == "No sound device: the title plays silent.\n") << r.err;
#else
    GTEST_SKIP() << "no vantapol binary";
#endif
}

}  // namespace
