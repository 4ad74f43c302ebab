// No display to open a window on: our one line on standard error, none of the display libraries'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

// Environment variables set (or, with nullptr, removed) for the child, put back afterwards.
class ChildEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.emplace_back(name, old ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string()));
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ChildEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.first) setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

class SdlNoDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(SdlNoDisplay, SaysSoInOneLineOfItsOwn) {
#ifdef VTP_BIN_vantapol
    const std::string root = make_temp_folder("sdl-video");
    make_folders(root + "/C/VANTINST");
    ChildEnv env;
    // Wayland's client library reports a missing XDG_RUNTIME_DIR on standard error by itself.
    env.set("SDL_VIDEODRIVER", GetParam());
    for (const char* name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "DISPLAY"}) env.set(name, nullptr);
    // Under the sanitizers the display libraries' own leaks would be reported at exit.
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string asan_before = asan ? asan : "";
    env.set("ASAN_OPTIONS", (asan_before + (asan_before.empty() ? "" : ":") + "detect_leaks=0").c_str());
    const RunResult r = run_program({"/usr/bin/timeout", "-s", "TERM", "5", VTP_BIN_vantapol, "--drive=C:" + root + "/C"},
                                    root);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Cannot open a window here; run with --headless to use no display.\n");
#else
    GTEST_SKIP() << "no vantapol binary";
#endif
}

// Wayland named, and no driver named at all (SDL then tries each and ends at the invisible ones).
INSTANTIATE_TEST_SUITE_P(Drivers, SdlNoDisplay, ::testing::Values("wayland", nullptr),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param ? i.param : "none_named");
                         });

}  // namespace
