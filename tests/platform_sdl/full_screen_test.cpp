// The title's sdl window on a bare X server (an Xvfb of the test's own, no window manager): full
// screen after the window was resized elsewhere, integer scaling, and the window kept for the
// next start.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

const int kDisplayW = 1920, kDisplayH = 1080;

// A program of the test's own that ends with the test, however the test ends (a failed
// assertion, a crash): no server or title is left behind. -1 when it cannot be started.
pid_t start_child(const std::vector<std::string>& args, int keep_fd, bool quiet) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

// Windows come and go while the test looks at them: an X error (a window gone between two
// calls) is no reason to end the test, as Xlib's own handler would.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// An Xvfb on a free display number, which it names on a pipe; stopped with the fixture.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start() {
        int ends[2];
        if (pipe(ends) != 0) return false;
        const std::string fd = std::to_string(ends[1]);
        const std::string screen = std::to_string(kDisplayW) + "x" + std::to_string(kDisplayH) + "x24";
        pid = start_child({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"}, ends[1], true);
        close(ends[1]);
        if (pid < 0) {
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

#ifdef VTP_BIN_vantapol
// The title in its window, a process of its own (the display libraries keep memory to the end,
// which is theirs to keep), closed as the user closes a window.
struct Title {
    pid_t pid = -1;
    Display* d = nullptr;
    Window window = 0;
    ~Title() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    bool start(Display* display, const std::string& home, const std::vector<std::string>& more) {
        d = display;
        std::vector<std::string> args = {VTP_BIN_vantapol, "--no-sound", "--drive=C:" + home + "/C", "--start=C:\\"};
        args.insert(args.end(), more.begin(), more.end());
        pid = start_child(args, -1, false);
        if (pid < 0) return false;
        // Up and drawn first: SDL may make its window again for the renderer, and the window to
        // talk to is the one the picture is in.
        for (int i = 0; i < 100 && lit_box(d).x2 < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = find(DefaultRootWindow(d));
        return window != 0;
    }
    Window find(Window w) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            const bool ours = !std::strcmp(name, "Vantapolis");
            XFree(name);
            if (ours) return w;
        }
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) found = find(kids[i]);
        if (kids) XFree(kids);
        return found;
    }
    // WM_DELETE_WINDOW, as a window manager's close button sends it; the exit status.
    int close() {
        int status = -1;
        for (int i = 0; i < 1000; ++i) {
            if (i % 100 == 0) ask_to_close();
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
    }
    void ask_to_close() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        XSendEvent(d, window, False, NoEventMask, &e);
        XSync(d, False);
    }
};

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

// What the screen shows once it shows what is wanted, or after 10 s what it shows then: a busy
// machine may take a while to draw.
// `again` is asked for again every half second meanwhile (a request the window took before it
// was ready for it).
template <class Wanted>
Box box_when(Display* d, Wanted wanted, const std::function<void()>& again = nullptr) {
    Box b = lit_box(d);
    for (int i = 0; i < 100 && !wanted(b); ++i) {
        if (again && i % 5 == 4) again();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        b = lit_box(d);
    }
    return b;
}

bool near(int a, int b) { return std::abs(a - b) <= 6; }

// The loader picture keeps a few black columns and rows at its edges: a box is where it lies
// to within them.
void expect_box(const Box& b, int x1, int y1, int x2, int y2, const char* what) {
    EXPECT_NEAR(b.x1, x1, 6) << what;
    EXPECT_NEAR(b.y1, y1, 6) << what;
    EXPECT_NEAR(b.x2, x2, 6) << what;
    EXPECT_NEAR(b.y2, y2, 6) << what;
}

TEST(SdlWindow, FullScreenWithoutAWindowManagerFillsTheDisplayAndIsKept) {
    if (!fake_key()) GTEST_SKIP() << "no XTest library to press keys with";
    Xvfb x;
    if (!x.start()) GTEST_SKIP() << "no Xvfb to show a window on";
    const std::string home = make_temp_folder("sdl-window");
    make_folders(home + "/C");
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string asan_before = asan ? asan : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    Display* d = XOpenDisplay(x.display.c_str());
    ASSERT_NE(d, nullptr);
    XSetErrorHandler(ignore_x_error);
    {
        Title t;
        ASSERT_TRUE(t.start(d, home, {"--scale=2"}));
        // Resized from outside, as a user's tool would, then Alt+Enter.
        auto resize = [&] {
            XResizeWindow(d, t.window, 1000, 500);
            XSync(d, False);
        };
        resize();
        const Box windowed = box_when(d, [](const Box& b) { return near(b.y2 - b.y1 + 1, 500); }, resize);
        EXPECT_NEAR(windowed.y2 - windowed.y1 + 1, 500, 6);  // the 4:3 box of the 1000 x 500 window
        press_alt_enter(d);
        // The largest 4:3 box of the display, 1440 x 1080 centred: not the old one, nor clipped.
        expect_box(box_when(d, [](const Box& b) { return near(b.x1, 240) && near(b.x2, 1679); }), 240, 0, 1679, 1079,
                   "full screen");
        EXPECT_EQ(t.close(), 0);
    }
    const std::string kept = read_bytes(home + "/config/vantapolis/window.cfg");
    EXPECT_NE(kept.find("width = 1000\nheight = 500\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("full_screen = 1\n"), std::string::npos) << kept;
    {
        // The next start comes back full screen; integer scaling gives twice 640 x 480.
        Title t;
        ASSERT_TRUE(t.start(d, home, {"--integer-scaling"}));
        expect_box(box_when(d, [](const Box& b) { return near(b.x1, 320) && near(b.y1, 60); }), 320, 60, 1599, 1019,
                   "integer scaling");
        // Alt+Enter again: back in a window of the size it was left at.
        press_alt_enter(d);
        const Box back = box_when(d, [](const Box& b) { return b.x2 >= 0 && b.x2 - b.x1 + 1 <= 1000; });
        EXPECT_LE(back.x2 - back.x1 + 1, 1000);
        EXPECT_EQ(t.close(), 0);
    }
    const std::string again = read_bytes(home + "/config/vantapolis/window.cfg");
    EXPECT_NE(again.find("width = 1000\nheight = 500\n"), std::string::npos) << again;
    EXPECT_NE(again.find("full_screen = 0\ninteger_scaling = 1\n"), std::string::npos) << again;
    XCloseDisplay(d);
    unsetenv("DISPLAY");
    unsetenv("XDG_CONFIG_HOME");
    if (asan) setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
}

#endif  // VTP_BIN_vantapol

}  // namespace
