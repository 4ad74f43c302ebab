// The headless host: the script's commands, the virtual clock, keys and screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "support/headless_host.h"

namespace {

// Runs short scripts on the headless host and checks what the program's own mouse, keyboard, clock
// and graphics calls report. No real time passes: polling input lets the script go on and moves
// the virtual clock a little, so the number and kind of polls made is part of what is tested. The
// usual order is to start a host with its script, set modes or limits, poll, then compare.
struct Poll {
    int x, y, buttons;
};

Poll poll() {
    Poll p{};
    mouse_read(&p.x, &p.y, &p.buttons);
    return p;
}

TEST(Headless, ClickIsSeenDownThenUpOnSeparatePolls) {
    start_headless_host("click 100 50\n");
    Poll first = poll();
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);
    EXPECT_EQ(first.buttons, 1);
    // Starts at one because the first poll above already saw the button down.
    int polls_down = 1;
    while (poll().buttons) ++polls_down;
    EXPECT_GE(polls_down, 40);  // held for the click's 50 ms, 1 ms a poll
    EXPECT_LE(polls_down, 52);
}

TEST(Headless, OneButtonChangePerPoll) {
    start_headless_host("down right\nup\ndown middle\nup\n");
    EXPECT_EQ(poll().buttons, 2);
    EXPECT_EQ(poll().buttons, 0);
    EXPECT_EQ(poll().buttons, 4);
    EXPECT_EQ(poll().buttons, 0);
}

TEST(Headless, APressAndReleaseBetweenTwoMouseReadsAreBothSeen) {
    // The loader's loop: a key poll, then the mouse. The press arrives at the key poll and its
    // release at the mouse's own poll; the mouse still reads it down first.
    start_headless_host("down\nup\nwait 10\ndown right\nup\n");
    kbd_key_waiting();
    EXPECT_EQ(poll().buttons, 1);
    EXPECT_EQ(poll().buttons, 0);
    // Eleven key polls in all, nine here and two below, outlast the script's wait of 10 with no
    // mouse read between them, and the press must still be seen before the release.
    for (int i = 0; i < 9; ++i) kbd_key_waiting();
    kbd_key_waiting();
    kbd_key_waiting();
    EXPECT_EQ(poll().buttons, 2);
    EXPECT_EQ(poll().buttons, 0);
}

TEST(Headless, WaitsHoldLaterCommandsBack) {
    start_headless_host("wait 200\nmove 10 20\n");
    const double start = clock_now_ms();
    Poll p = poll();
    EXPECT_EQ(p.x, 320);  // not yet
    while (p.x != 10) p = poll();
    EXPECT_GE(clock_now_ms() - start, 200.0);
    // The move may be seen up to 2 ms late, since the script only goes on when it is polled.
    EXPECT_LE(clock_now_ms() - start, 202.0);
}

TEST(Headless, KeysIncludingExtendedAndTypedText) {
    start_headless_host("key 27\nkey 0 83\ntype Ab #1\n");
    poll();
    ASSERT_TRUE(kbd_key_waiting());
    EXPECT_EQ(kbd_read_key(), 27);
    // An extended key takes two reads: a 0, then its code.
    EXPECT_EQ(kbd_read_key(), 0);
    EXPECT_EQ(kbd_read_key(), 83);
    const char* typed = "Ab #1";
    for (const char* c = typed; *c; ++c) EXPECT_EQ(kbd_read_key(), *c);
    EXPECT_FALSE(kbd_key_waiting());
}

TEST(Headless, KeyBufferHoldsSixteenAndScriptKeysWaitForRoom) {
    std::string script;
    // Keys 65 to 84 are four more than the buffer holds, so the last four can only arrive as the
    // loop below makes room.
    for (int i = 0; i < 20; ++i) script += "key " + std::to_string(65 + i) + "\n";
    start_headless_host(script);
    poll();
    EXPECT_EQ(host_input_key_room(), 0);
    int n = 0;
    while (kbd_key_waiting()) {
        EXPECT_EQ(kbd_read_key(), 65 + n);
        ++n;
    }
    EXPECT_EQ(n, 20);
    // A key pushed into a full buffer, as a real keyboard does, is lost.
    for (int i = 0; i < 17; ++i) host_input_push_key('a' + i);
    // The pushes were 'a' to 'q' and the seventeenth, 'q', found no room. Had an older key been
    // dropped instead, the count would be 15.
    n = 0;
    while (kbd_key_waiting()) n += kbd_read_key() != 'q';
    EXPECT_EQ(n, 16);
}

TEST(Headless, TypedTextWaitsForRoomSoAnyLengthArrives) {
    const std::string text = "a line of text much longer than sixteen keys";
    start_headless_host("type " + text + "\nkey 13\n");
    std::string got;
    // The limit of 200 polls turns lost text into a failure instead of an endless loop.
    for (int i = 0; i < 200 && got.size() < text.size() + 1; ++i) {
        poll();
        while (kbd_key_waiting()) got += char(kbd_read_key());
    }
    EXPECT_EQ(got, text + "\r");
}

TEST(Headless, TypedTextIntoABufferNobodyReadsIsLostAfterTwoSeconds) {
    start_headless_host("type " + std::string(20, 'x') + "\nmove 5 6\n");
    Poll p = poll();
    for (int i = 0; i < 3000 && p.x != 5; ++i) p = poll();
    EXPECT_EQ(p.x, 5);  // the script went on
    int n = 0;
    while (kbd_key_waiting()) n += kbd_read_key() == 'x';
    EXPECT_EQ(n, 16);
}

TEST(Headless, DelaysAndRetraceMoveTheVirtualClock) {
    start_headless_host("");
    gfx_set_video_mode(GFX_MODE_VGA16);
    double t0 = clock_now_ms();
    clock_delay_ms(250);
    EXPECT_DOUBLE_EQ(clock_now_ms() - t0, 250.0);
    clock_wait_retrace();
    double t = clock_now_ms();
    // Retraces fall on whole multiples of 1000/60 ms of the virtual clock, wherever the wait
    // began.
    EXPECT_NEAR(std::fmod(t, 1000.0 / 60.0), 0.0, 1e-6);
    clock_wait_retrace();
    EXPECT_NEAR(clock_now_ms() - t, 1000.0 / 60.0, 1e-6);
    // The tick counts 18.2 a second from ten in the morning.
    unsigned a = clock_bios_ticks();
    clock_delay_ms(1000);
    unsigned b = clock_bios_ticks();
    // The mask keeps the difference right when the 16-bit count wraps: from 65530 to 12 gives 18.
    EXPECT_NEAR(double((b - a) & 0xFFFF), 18.2, 1.0);
    long h = clock_time_of_day_hundredths();
    EXPECT_GE(h, 3600L * 10 * 100);
}

TEST(Headless, MouseLimitsClampThePosition) {
    start_headless_host("move 700 500\n");
    mouse_set_x_limits(0, 639);
    mouse_set_y_limits(0, 479);
    Poll p = poll();
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 479);
    mouse_set_speed(10, 20, 30);
    int h, v, t;
    mouse_get_speed(&h, &v, &t);
    // Packs the three speeds into one number, 10 * 10000 + 20 * 100 + 30, so one comparison checks
    // them all.
    EXPECT_EQ(h * 10000 + v * 100 + t, 102030);
}

TEST(Headless, ShotWritesTheVisiblePage) {
    start_headless_host("shot first\n");
    gfx_set_video_mode(GFX_MODE_VGA16);
    gfx_set_colour(15);
    gfx_rectangle(GFX_FILL, 0, 0, 9, 9);
    // The shot is taken as the script runs, so the drawing has to be done before this poll.
    poll();
    std::string path = host_options().shots + "/first.png";
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f.good()) << path;
    char sig[8];
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST(Headless, BadScriptLineIsRefused) {
    host_stop();
    HostOptions o;
    o.headless = true;
    o.script_text = "move ten 20\n";
    // Keeps the test process alive should the script be accepted after all.
    o.script_end_exits = false;
    o.drives[2] = make_temp_folder("c");
    EXPECT_EQ(host_start(o), 0);
}

TEST(HeadlessDeath, ScriptEndEndsTheProcessWithStatusThree) {
    // Made here: the child ends without running its exit handlers, so it would leave its own.
    const std::string c = make_temp_folder("c");
    // script_end_exits keeps its default here, and the end of the script is the only way out of
    // the endless polling.
    EXPECT_EXIT(
        {
            host_stop();
            HostOptions o;
            o.headless = true;
            o.script_text = "move 1 1\n";
            o.drives[2] = c;
            host_start(o);
            for (;;) poll();
        },
        ::testing::ExitedWithCode(3), "script ended");
}

}  // namespace
