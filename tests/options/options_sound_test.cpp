// "OK" takes the sound steps only when the sound system changed, each once.
#include <gtest/gtest.h>
#include <unistd.h>

#include "display/pointer.h"
#include "display/screen.h"
#include "options/options.h"
#include "core/settings.h"
#include "support/headless_host.h"

namespace {

// These counters are global because the sound steps are plain functions without arguments. The
// test puts the counting functions in place of the real steps, runs the dialog in this process on
// a scripted host, and compares the counts and the saved system after each case.
int g_set_ups, g_shut_downs, g_system_at_shut_down;

int count_set_up() { return ++g_set_ups, 1; }
int count_shut_down() {
    // The system is noted at the moment of the call, to show whether the setting still names the
    // old card then.
    g_system_at_shut_down = g_settings.sound_system;
    return ++g_shut_downs, 1;
}

TEST(OptionsSound, OkTakesASoundStepOnlyForAChangedSystem) {
    const struct {
        int system_before;
        const char* clicks;
        int set_ups, shut_downs, system_after;
    } cases[] = {
        {0, "", 0, 0, 0},
        {1, "", 0, 0, 1},
        {0, "click 200 219\nwait 400\n", 1, 0, 1},                       // None to Soundblaster
        {1, "click 200 199\nwait 400\n", 0, 1, 0},                       // Soundblaster to None
        {1, "click 200 199\nwait 400\nclick 200 219\nwait 400\n", 0, 0, 1},  // and back again
    };
    // The real steps are kept here and put back after the last case.
    const OptionsSoundSteps real = g_options_sound_steps;
    g_options_sound_steps = {count_set_up, count_shut_down};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks);
        alarm(60);  // a dialog whose script ran out would wait for ever
        start_headless_host(std::string("wait 100\n") + c.clicks + "click 320 413\nwait 400\n");
        ASSERT_EQ(set_screen_mode(SCREEN_16), 1);
        g_ui = {0, 15, 7, 8};
        ASSERT_EQ(init_pointer(), 1);
        // The defaults come first, since they would overwrite the system chosen for the case.
        settings_defaults();
        g_settings.sound_system = c.system_before;
        g_set_ups = g_shut_downs = 0;
        // No case uses -1 as a system, so it marks a shutdown that was not called.
        g_system_at_shut_down = -1;
        run_options();
        EXPECT_EQ(g_set_ups, c.set_ups);
        EXPECT_EQ(g_shut_downs, c.shut_downs);
        if (c.shut_downs) {
            EXPECT_EQ(g_system_at_shut_down, 1) << "the shutdown no longer sees the card";
        }
        EXPECT_EQ(g_settings.sound_system, c.system_after);
        EXPECT_EQ(g_pointer.show_count, -1) << "the dialog returns with the pointer hidden";
    }
    alarm(0);
    g_options_sound_steps = real;
}

}  // namespace
