// The host core: backend choice, the polling yield, input state, mouse driver, keyboard, clocks.
#include "platform/host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dos_setup.h"
#include "platform/framebuffer.h"
#include "platform/printer_port.h"
#include "platform/input.h"
#include "platform/music/music_output.h"

namespace {

struct KeyEntry {
    uint8_t ascii, scan;
};

struct HostState {
    HostOptions options;
    const Backend* backend = nullptr;
    bool started = false;
    // Input as the backend last reported it.
    int raw_x = 320, raw_y = 240, buttons = 0;
    // Button changes the mouse driver has not read yet, oldest first: a press and its release
    // between two reads (a poll of the keyboard in between, a 1 ms click) are both seen.
    int pending_buttons[32];
    int pending_count = 0;
    int x_low = 0, x_high = 639, y_low = 0, y_high = 479;
    int speed_h = 8, speed_v = 16, speed_threshold = 64;
    KeyEntry keys[16];
    int key_head = 0, key_count = 0;
    bool extended_pending = false;  // a 0 was pushed; the scan code follows
    int scan_pending = -1;          // an extended key was read: its scan code is next
    // Clocks.
    double start_of_day_ms = 0;  // time of day at start-up
    double last_yield_ms = -1;
    double last_input_ms = 0;  // when the user last moved, pressed or typed
    double last_present_ms = -1e9;
    unsigned presented_serial = ~0u;
    bool page_presented = false;  // a graphics page was the last thing presented
    bool pump_music = false;  // a sound file is written: the mixer runs at every poll
    double* headless_now = nullptr;  // the headless backend's clock
    double quiet_until = 0;          // before this, a poll of the script finds nothing to do
    bool quit_requested = false;
    bool in_quit = false;
    void (*quit_handler)() = nullptr;
};

HostState& state() {
    static HostState* s = new HostState();
    return *s;
}

const double kTickHz = 18.2065;

// What was last presented in a graphics mode: drawing that leaves the pixels as they were (a
// pointer redrawn where it stood) presents nothing.
struct PresentedPage {
    int width = 0, height = 0, colours = 0;
    uint32_t palette_words[256] = {};
    uint8_t pixels[FB_MAX_WIDTH * FB_MAX_HEIGHT] = {};
};

// Whether the visible page is what p holds; p takes it when it is not.
bool same_as_presented(const Framebuffer& fb, PresentedPage& p) {
    const size_t count = size_t(fb.width) * size_t(fb.height);
    const uint8_t* visible = fb.pixels[fb.visual_page];
    const bool same = fb.width == p.width && fb.height == p.height && fb.colours == p.colours &&
                      std::memcmp(fb.palette_words, p.palette_words, sizeof p.palette_words) == 0 &&
                      std::memcmp(visible, p.pixels, count) == 0;
    if (!same) {
        p.width = fb.width, p.height = fb.height, p.colours = fb.colours;
        std::memcpy(p.palette_words, fb.palette_words, sizeof p.palette_words);
        std::memcpy(p.pixels, visible, count);
    }
    return same;
}

void present_if_changed(bool force) {
    HostState& s = state();
    const Framebuffer& fb = framebuffer();
    double now = s.backend->now_ms();
    if (fb.serial == s.presented_serial) return;
    if (!force && now - s.last_present_ms < 1000.0 / 60.0) return;
    static PresentedPage* presented = new PresentedPage();
    bool unchanged = false;
    if (fb.width > 0 && fb.height > 0) {
        if (!s.page_presented) presented->width = 0;  // text was shown since, or nothing yet
        unchanged = same_as_presented(fb, *presented);
        s.page_presented = true;
    } else {
        s.page_presented = false;
    }
    if (!unchanged) s.backend->present();
    s.presented_serial = fb.serial;
    s.last_present_ms = now;
}

void handle_quit() {
    HostState& s = state();
    if (!s.quit_requested || s.in_quit) return;
    s.in_quit = true;
    if (s.quit_handler) s.quit_handler();
    host_exit(0);
}

// The sleep between two looks at the input: a millisecond while the user is busy, five once
// they have been still for a second (waking a thousand times a second is most of what an idle
// title costs; the first move after a rest is still seen within five milliseconds).
double pause_ms(double now) { return now - state().last_input_ms > 1000.0 ? 5.0 : 1.0; }

// One poll of the input devices: the script or the event queue, then pacing.
void poll_devices() {
    HostState& s = state();
    if (!s.started) return;
#ifndef __EMSCRIPTEN__
    if (s.options.headless) {
        // A poll costs next to nothing while the script waits on its clock (a disc prompt held
        // for minutes is a few hundred thousand polls): the script is not looked at before its
        // next command is due, and the clock steps by its millisecond.
        if (*s.headless_now >= s.quiet_until) {
            s.backend->poll_input();
            s.quiet_until = headless_quiet_until_ms();
        }
        if (s.pump_music) music_output_pump();
        *s.headless_now += 1.0;
        if (s.quit_requested) handle_quit();
        return;
    }
#endif
    s.backend->poll_input();
    music_output_pump();
    // A title waiting for a click polls without pause; a sleep between polls keeps that to a
    // fraction of a percent of a core.
    double now = s.backend->now_ms();
    const double pause = pause_ms(now);
    if (now - s.last_yield_ms < pause) s.backend->wait_until_ms(s.last_yield_ms + pause);
    s.last_yield_ms = s.backend->now_ms();
    present_if_changed(false);
    handle_quit();
}

}  // namespace

int host_start(const HostOptions& options) {
    HostState& s = state();
    s.options = options;
#ifdef __EMSCRIPTEN__
    s.backend = &backend_web();  // the site's only backend
#else
    s.backend = options.headless ? &backend_headless() : &backend_sdl();
#endif
    s.raw_x = 320, s.raw_y = 240, s.buttons = 0;
    s.pending_count = 0;
    s.key_head = s.key_count = 0;
    s.extended_pending = false;
    s.scan_pending = -1;
    s.quit_requested = s.in_quit = false;
    s.presented_serial = ~0u;
    s.page_presented = false;
    if (!dos_set_up_drives(options)) return 0;
    if (options.headless) {
        s.start_of_day_ms = 10.0 * 3600 * 1000;  // 10:00 in the morning, every run alike
    } else {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        s.start_of_day_ms = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0;
    }
    s.pump_music = !options.audio_file.empty();  // else the output has nothing to write
    if (!music_output_open(options.audio_file.c_str())) {
        std::fprintf(stderr, "Cannot write the sound to %s.\n", options.audio_file.c_str());
        return 0;
    }
#ifndef __EMSCRIPTEN__
    s.headless_now = headless_clock_ms();
    s.quiet_until = 0;
#endif
    if (!s.backend->open(options)) {
        if (!options.headless)
            std::fprintf(stderr, "Cannot open a window here; run with --headless to use no display.\n");
        return 0;
    }
    s.started = true;
    return 1;
}

void host_stop() {
    HostState& s = state();
    if (!s.started) return;
    music_output_close();
    lpt_shut_down();
    s.backend->close();
    s.started = false;
}

void host_exit(int status) {
    std::fflush(stdout);
    host_stop();
    std::exit(status);
}

void host_yield() { poll_devices(); }
bool host_is_headless() { return state().options.headless; }
const HostOptions& host_options() { return state().options; }
void host_set_quit_handler(void (*handler)()) { state().quit_handler = handler; }
void host_request_quit() { state().quit_requested = true; }

// --- input fed by the backends ---

static void note_input() {
    HostState& s = state();
    if (s.started) s.last_input_ms = s.backend->now_ms();
}

void host_input_set_position(int x, int y) {
    if (x != state().raw_x || y != state().raw_y) note_input();
    state().raw_x = x;
    state().raw_y = y;
}

void host_input_set_buttons(int buttons) {
    HostState& s = state();
    note_input();
    buttons &= 7;
    const int last = s.pending_count ? s.pending_buttons[s.pending_count - 1] : s.buttons;
    if (buttons == last) return;
    if (s.pending_count == 32) {
        s.pending_buttons[31] = buttons;  // a flood the title cannot follow: its latest state
        return;
    }
    s.pending_buttons[s.pending_count++] = buttons;
}

void host_input_push_key(int code) {
    HostState& s = state();
    note_input();
    code &= 255;
    if (!s.extended_pending && code == 0) {
        s.extended_pending = true;
        return;
    }
    KeyEntry e{uint8_t(s.extended_pending ? 0 : code), uint8_t(s.extended_pending ? code : 0)};
    s.extended_pending = false;
    if (s.key_count == 16) return;  // the BIOS buffer is full: the key is lost, as on the PC
    s.keys[(s.key_head + s.key_count) % 16] = e;
    ++s.key_count;
}

int host_input_key_room() { return 16 - state().key_count; }

// --- mouse driver ---

void mouse_read(int* x, int* y, int* buttons) {
    poll_devices();
    HostState& s = state();
    // One change a read, so every press is seen down by at least one read before its release.
    if (s.pending_count) {
        s.buttons = s.pending_buttons[0];
        --s.pending_count;
        for (int i = 0; i < s.pending_count; ++i) s.pending_buttons[i] = s.pending_buttons[i + 1];
    }
    s.raw_x = std::clamp(s.raw_x, s.x_low, std::max(s.x_low, s.x_high));
    s.raw_y = std::clamp(s.raw_y, s.y_low, std::max(s.y_low, s.y_high));
    if (x) *x = s.raw_x;
    if (y) *y = s.raw_y;
    if (buttons) *buttons = s.buttons;
}

void mouse_set_position(int x, int y) {
    HostState& s = state();
    s.raw_x = std::clamp(x, s.x_low, std::max(s.x_low, s.x_high));
    s.raw_y = std::clamp(y, s.y_low, std::max(s.y_low, s.y_high));
}

void mouse_set_x_limits(int low, int high) {
    state().x_low = std::min(low, high);
    state().x_high = std::max(low, high);
}

void mouse_set_y_limits(int low, int high) {
    state().y_low = std::min(low, high);
    state().y_high = std::max(low, high);
}

void mouse_set_speed(int horizontal, int vertical, int threshold) {
    HostState& s = state();
    s.speed_h = horizontal, s.speed_v = vertical, s.speed_threshold = threshold;
}

void mouse_get_speed(int* horizontal, int* vertical, int* threshold) {
    HostState& s = state();
    if (horizontal) *horizontal = s.speed_h;
    if (vertical) *vertical = s.speed_v;
    if (threshold) *threshold = s.speed_threshold;
}

// --- keyboard ---

int kbd_key_waiting() {
    poll_devices();
    HostState& s = state();
    return (s.scan_pending >= 0 || s.key_count > 0) ? 1 : 0;
}

int kbd_read_key() {
    HostState& s = state();
    while (s.scan_pending < 0 && s.key_count == 0) {
        poll_devices();
        if (!s.started) return 27;  // no input will ever come
    }
    if (s.scan_pending >= 0) {
        int scan = s.scan_pending;
        s.scan_pending = -1;
        return scan;
    }
    KeyEntry e = s.keys[s.key_head];
    s.key_head = (s.key_head + 1) % 16;
    --s.key_count;
    if (e.ascii == 0) s.scan_pending = e.scan;
    return e.ascii;
}

// --- clocks ---

double clock_now_ms() {
    HostState& s = state();
    return s.started ? s.backend->now_ms() : 0.0;
}

void clock_delay_ms(int milliseconds) {
    HostState& s = state();
    if (!s.started || milliseconds <= 0) return;
    double deadline = s.backend->now_ms() + milliseconds;
    if (s.options.headless) {
        s.backend->wait_until_ms(deadline);
        return;
    }
    while (s.backend->now_ms() < deadline) {
        s.backend->poll_input();
        present_if_changed(false);
        const double now = s.backend->now_ms();
        s.backend->wait_until_ms(std::min(deadline, now + pause_ms(now)));
        handle_quit();
    }
}

void clock_wait_retrace() {
    HostState& s = state();
    if (!s.started) return;
    const double period = 1000.0 / (framebuffer().height == 350 ? 70.0 : 60.0);
    double now = s.backend->now_ms();
    double next = (std::floor(now / period) + 1.0) * period;
    if (s.options.headless) {
        s.backend->wait_until_ms(next);
        return;
    }
    present_if_changed(true);
    while (s.backend->now_ms() < next) {
        s.backend->poll_input();
        const double now = s.backend->now_ms();
        s.backend->wait_until_ms(std::min(next, now + pause_ms(now)));
    }
    handle_quit();
}

// Reading a clock is a poll too: a program that busy-waits on it must see time pass.
static double polled_clock() {
    HostState& s = state();
    if (!s.started) return 0;
    if (s.options.headless) {
        s.backend->wait_until_ms(s.backend->now_ms() + 1.0);
    } else {
        poll_devices();
    }
    return s.backend->now_ms();
}

unsigned clock_bios_ticks() {
    double ms = state().start_of_day_ms + polled_clock();
    return unsigned(std::llround(std::floor(ms * kTickHz / 1000.0))) & 0xFFFFu;
}

long clock_time_of_day_hundredths() {
    double ms = state().start_of_day_ms + polled_clock();
    return long(std::floor(ms / 10.0)) % 8640000L;
}
