// The sdl window on a bare X server (an Xvfb of the test's own, no window manager): full screen
// after the window was resized elsewhere, integer scaling, and the window kept for the next start.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "support/headless_host.h"
#include "support/host_files.h"

extern char** environ;

namespace {

const int kDisplayW = 1920, kDisplayH = 1080;

// An Xvfb on a free display number, which it names on a pipe; stopped with the fixture.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start() {
        int ends[2];
        if (pipe(ends) != 0) return false;
        const std::string fd = std::to_string(ends[1]);
        const std::string screen = std::to_string(kDisplayW) + "x" + std::to_string(kDisplayH) + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (rc != 0) {
            close(ends[0]);
            pid = -1;
            return false;
        }
        char number[16] = {};
        size_t got = 0;
        while (got < sizeof number - 1) {
            const ssize_t n = read(ends[0], number + got, 1);
            if (n <= 0 || number[got] == '\n') break;
            ++got;
        }
        close(ends[0]);
        number[got] = '\0';
        if (!got) return false;
        display = std::string(":") + number;
        return true;
    }
    ~Xvfb() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

struct Box {
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
};

// Where the root window (the whole Xvfb screen) is not black.
Box lit_box(Display* d) {
    XImage* im = XGetImage(d, DefaultRootWindow(d), 0, 0, kDisplayW, kDisplayH, AllPlanes, ZPixmap);
    Box b;
    if (!im) return b;
    for (int y = 0; y < kDisplayH; ++y)
        for (int x = 0; x < kDisplayW; ++x)
            if (XGetPixel(im, x, y) & 0xFFFFFF) {
                if (b.x1 < 0 || x < b.x1) b.x1 = x;
                if (b.y1 < 0) b.y1 = y;
                if (x > b.x2) b.x2 = x;
                b.y2 = y;
            }
    XDestroyImage(im);
    return b;
}

// Real time passes with the title's polling, as while it waits for a click.
void poll_for(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        host_yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void open_window(const HostOptions& options) {
    ASSERT_EQ(host_start(options), 1);
    ASSERT_TRUE(gfx_set_video_mode(GFX_MODE_SVGA256));
    gfx_remap_palette(1, 0x3F3F3FL);  // white, in the library's colour word
    gfx_set_colour(1);
    gfx_rectangle(GFX_FILL, 0, 0, 639, 479);
    poll_for(300);
}

// Keys through the X server, as a keyboard gives them: to the window under the pointer.
typedef int (*FakeKey)(Display*, unsigned, int, unsigned long);
FakeKey fake_key() {
    static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    return xtst ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
}

void press_alt_enter(Display* d) {
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, kDisplayW / 2, 300);
    const unsigned alt = XKeysymToKeycode(d, XK_Alt_L), enter = XKeysymToKeycode(d, XK_Return);
    FakeKey key = fake_key();
    key(d, alt, True, 0);
    key(d, enter, True, 0);
    key(d, enter, False, 0);
    key(d, alt, False, 0);
    XSync(d, False);
}

TEST(SdlWindow, FullScreenWithoutAWindowManagerFillsTheDisplayAndIsKept) {
    Xvfb x;
    if (!fake_key()) GTEST_SKIP() << "no XTest library to press keys with";
    if (!x.start()) GTEST_SKIP() << "no Xvfb to show a window on";
    const std::string home = make_temp_folder("sdl-window");
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    Display* d = XOpenDisplay(x.display.c_str());
    ASSERT_NE(d, nullptr);
    HostOptions options;
    options.no_sound = true;
    options.drives['C' - 'A'] = home;
    options.start = "C:\\";
    open_window(options);
    // Resized from outside, as a user's tool would, then Alt+Enter.
    Window root = DefaultRootWindow(d), parent, *kids = nullptr;
    unsigned count = 0;
    XQueryTree(d, root, &root, &parent, &kids, &count);
    ASSERT_GE(count, 1u);
    const Window window = kids[count - 1];
    XFree(kids);
    XResizeWindow(d, window, 1000, 500);
    XSync(d, False);
    poll_for(400);
    const Box windowed = lit_box(d);
    EXPECT_EQ(windowed.y2 - windowed.y1 + 1, 500);  // the 4:3 box of the 1000 x 500 window
    press_alt_enter(d);
    poll_for(600);
    const Box full = lit_box(d);
    // The largest 4:3 box of the display, 1440 x 1080 centred: not the old one, nor clipped.
    EXPECT_EQ(full.x1, 240);
    EXPECT_EQ(full.x2, 1679);
    EXPECT_EQ(full.y1, 0);
    EXPECT_EQ(full.y2, 1079);
    host_stop();
    const std::string kept = read_bytes(home + "/config/vantapolis/window.cfg");
    EXPECT_NE(kept.find("width = 1000\nheight = 500\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("full_screen = 1\n"), std::string::npos) << kept;

    // The next start comes back full screen; integer scaling gives twice 640 x 480, letterboxed.
    options.integer_scaling = 1;
    open_window(options);
    const Box whole = lit_box(d);
    EXPECT_EQ(whole.x1, 320);
    EXPECT_EQ(whole.x2, 1599);
    EXPECT_EQ(whole.y1, 60);
    EXPECT_EQ(whole.y2, 1019);
    // Alt+Enter again: back in the window as it was left.
    press_alt_enter(d);
    poll_for(600);
    const Box back = lit_box(d);
    EXPECT_LT(back.x2 - back.x1, 1000);
    host_stop();
    const std::string again = read_bytes(home + "/config/vantapolis/window.cfg");
    EXPECT_NE(again.find("width = 1000\nheight = 500\n"), std::string::npos) << again;
    EXPECT_NE(again.find("full_screen = 0\ninteger_scaling = 1\n"), std::string::npos) << again;
    XCloseDisplay(d);
    unsetenv("DISPLAY");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
