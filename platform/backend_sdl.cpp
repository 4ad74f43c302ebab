// The sdl backend: a window, real time, the host's mouse and keyboard, and sound.
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/music/music_output.h"
#include "platform/music_lib.h"
#include "platform/sdl_keymap.h"
#include "platform/sdl_view.h"
#include "platform/sdl_window_manager.h"
#include "platform/window_settings.h"

namespace {

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the visible page, at the Screen's size
    int texture_w = 0, texture_h = 0;
    bool showing_page = false;       // false in text mode: the window is black
    bool shown_once = false;
    unsigned shown_serial = 0;
    std::vector<uint8_t> rgb;
    int buttons = 0;
    int key_mods = 0;                // as at the last key press: text that follows is judged by them
    double last_pump_ms = -1e9;
    bool full_screen = false;
    bool own_full_screen = false;    // full screen made of a borderless window (no window manager)
    bool integer_scaling = false;
    SDL_Rect windowed = {0, 0, 0, 0};  // the window's place before full screen
    std::string settings_path;
    int drawn_w = 0, drawn_h = 0;    // the output size the last draw used
    SDL_AudioDeviceID audio = 0;
    std::chrono::steady_clock::time_point start;
};

SdlState g;

int key_mods_from(Uint16 m) {
    int k = 0;
    if (m & KMOD_SHIFT) k |= KEYMOD_SHIFT;
    if (m & KMOD_CTRL) k |= KEYMOD_CTRL;
    if (m & KMOD_LALT) k |= KEYMOD_ALT;
    if (m & (KMOD_RALT | KMOD_MODE)) k |= KEYMOD_ALTGR;
    if (m & KMOD_NUM) k |= KEYMOD_NUMLOCK;
    return k;
}

void audio_callback(void*, Uint8* stream, int bytes) {
    music_mix(reinterpret_cast<short*>(stream), bytes / 4);
}

// The libraries under SDL print their own lines on standard error while they look for a device:
// without a sound card ALSA gives eight lines of noise at every start. They speak only while the
// device is looked for and opened, so standard error goes nowhere meanwhile.
struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved >= 0) dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
};

bool open_audio_device() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    SDL_AudioSpec have{};
    g.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device
    if (!g.audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return g.audio != 0;
}

// No sound device is never a failure: the music library then plays to nowhere, with one line.
void open_audio() {
    if (!open_audio_device()) {
        std::fprintf(stderr, "No sound device: the title plays silent.\n");
        return;
    }
    music_output_device(1);
    SDL_PauseAudioDevice(g.audio, 0);
}

// Puts what the window should show on the display: the page in its 4:3 box, black around it.
void draw() {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(g.renderer, &out_w, &out_h);
    g.drawn_w = out_w, g.drawn_h = out_h;
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    if (g.showing_page && g.texture) {
        const ViewRect v = picture_box(out_w, out_h, g.integer_scaling);
        const SDL_Rect dst = {v.x, v.y, v.w, v.h};
        SDL_RenderCopy(g.renderer, g.texture, nullptr, &dst);
    }
    SDL_RenderPresent(g.renderer);
}

bool upload_page(const Framebuffer& fb) {
    if (!g.texture || g.texture_w != fb.width || g.texture_h != fb.height) {
        if (g.texture) SDL_DestroyTexture(g.texture);
        g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      fb.width, fb.height);
        g.texture_w = g.texture ? fb.width : 0;
        g.texture_h = g.texture ? fb.height : 0;
        if (!g.texture) return false;
    }
    const int row_bytes = fb.width * 3;
    g.rgb.resize(size_t(row_bytes) * fb.height);
    framebuffer_to_rgb(fb, g.rgb.data());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g.texture, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < fb.height; ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * pitch, g.rgb.data() + size_t(y) * row_bytes,
                    row_bytes);
    SDL_UnlockTexture(g.texture);
    return true;
}

void present_sdl() {
    const Framebuffer& fb = framebuffer();
    const bool page = fb.width > 0 && fb.height > 0;
    if (g.shown_once && fb.serial == g.shown_serial && page == g.showing_page &&
        (!page || (fb.width == g.texture_w && fb.height == g.texture_h)))
        return;  // nothing visible changed
    g.showing_page = page && upload_page(fb);
    g.shown_serial = fb.serial;
    g.shown_once = true;
    draw();
}

void feed_position(int window_x, int window_y) {
    const Framebuffer& fb = framebuffer();
    if (fb.width <= 0 || fb.height <= 0) return;
    // The box the picture was last drawn in, so the pointer lands where the picture shows it.
    int w = 0, h = 0;
    SDL_GetWindowSize(g.window, &w, &h);
    int x = 0, y = 0;
    window_point_to_screen(window_x, window_y, w, h, g.drawn_w, g.drawn_h, fb.width, fb.height, &x, &y,
                           g.integer_scaling);
    host_input_set_position(x, y);
}

// Without a window manager the switch to full screen resizes the window after the fact and may
// send no event for it: the picture would stay drawn for the old size. So the output size is
// looked at whenever events are fetched, and a change is drawn at once.
void redraw_when_resized() {
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(g.renderer, &out_w, &out_h) == 0 && (out_w != g.drawn_w || out_h != g.drawn_h))
        draw();
}

int button_bit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

void set_full_screen(bool on) {
    if (on == g.full_screen) return;
    if (on) {
        SDL_GetWindowPosition(g.window, &g.windowed.x, &g.windowed.y);
        SDL_GetWindowSize(g.window, &g.windowed.w, &g.windowed.h);
        g.own_full_screen = !sdl_window_manager_present(g.window);
    }
    g.full_screen = on;
    if (!g.own_full_screen) {
        SDL_SetWindowFullscreen(g.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (on) {
        // A borderless window over the display the window is on, placed and sized by us.
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(g.window)), &display) != 0)
            display = {0, 0, g.windowed.w, g.windowed.h};
        SDL_SetWindowBordered(g.window, SDL_FALSE);
        SDL_SetWindowPosition(g.window, display.x, display.y);
        SDL_SetWindowSize(g.window, display.w, display.h);
    } else {
        SDL_SetWindowBordered(g.window, SDL_TRUE);
        SDL_SetWindowSize(g.window, g.windowed.w, g.windowed.h);
        SDL_SetWindowPosition(g.window, g.windowed.x, g.windowed.y);
    }
    draw();
}

void toggle_full_screen() { set_full_screen(!g.full_screen); }

// What the user made of the window, for the next start.
void save_window_settings() {
    if (!g.window || g.settings_path.empty()) return;
    WindowSettings s;
    SDL_Rect r = g.windowed;
    if (!g.full_screen) {
        SDL_GetWindowPosition(g.window, &r.x, &r.y);
        SDL_GetWindowSize(g.window, &r.w, &r.h);
    }
    if (r.w > 0 && r.h > 0) {
        s.width = r.w, s.height = r.h;
        s.x = r.x, s.y = r.y, s.has_position = true;
    }
    s.full_screen = g.full_screen ? 1 : 0;
    s.integer_scaling = g.integer_scaling ? 1 : 0;
    window_settings_save(g.settings_path, s);
}

// A kept place is used only while it lies on a display.
bool on_a_display(int x, int y) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return true;
    }
    return false;
}

double now_sdl();

void poll_sdl() {
    // Asking the display for news costs more than the title's polls are worth: once a
    // millisecond is enough, and what is already queued is read at every poll.
    const double now = now_sdl();
    if (now - g.last_pump_ms >= 4.0) {
        SDL_PumpEvents();
        g.last_pump_ms = now;
        redraw_when_resized();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            case SDL_QUIT: host_request_quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) host_request_quit();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    draw();
                break;
            case SDL_MOUSEMOTION: feed_position(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                feed_position(e.button.x, e.button.y);
                const int bit = button_bit(e.button.button);
                const int buttons = e.type == SDL_MOUSEBUTTONDOWN ? (g.buttons | bit) : (g.buttons & ~bit);
                // Every change goes to the host's queue, which the mouse driver reads one change
                // at a time: a click quicker than the title's loop is still seen pressed.
                if (buttons != g.buttons) {
                    g.buttons = buttons;
                    host_input_set_buttons(buttons);
                }
                break;
            }
            case SDL_KEYDOWN: {
                g.key_mods = key_mods_from(e.key.keysym.mod);
                const KeyPress k = key_press_codes(host_key_from_sdl(e.key.keysym.sym), g.key_mods);
                if (k.toggle_full_screen && !e.key.repeat) toggle_full_screen();
                for (int i = 0; i < k.count; ++i) host_input_push_key(k.codes[i]);
                break;
            }
            case SDL_TEXTINPUT: {
                if (!text_allowed(g.key_mods)) break;
                int codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
                const int n = cp437_from_utf8(e.text.text, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
                for (int i = 0; i < n; ++i) host_input_push_key(codes[i]);
                break;
            }
            default: break;
        }
    }
}

double now_sdl() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g.start).count();
}

// Sleeps in steps of a millisecond at most; a long wait keeps the window's events flowing.
void wait_sdl(double deadline) {
    for (;;) {
        const double now = now_sdl();
        const double left = deadline - now;
        if (left <= 0) return;
        if (now - g.last_pump_ms >= 10.0) {
            SDL_PumpEvents();
            g.last_pump_ms = now;
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(left, 5.0)));
    }
}

void close_sdl() {
    save_window_settings();
    if (g.audio) {
        SDL_CloseAudioDevice(g.audio);
        music_output_device(0);
    }
    if (g.texture) SDL_DestroyTexture(g.texture);
    if (g.renderer) SDL_DestroyRenderer(g.renderer);
    if (g.window) SDL_DestroyWindow(g.window);
    SDL_Quit();
    g = SdlState();
}

int open_sdl(const HostOptions& options) {
    g = SdlState();
    g.start = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the title keeps its own time; vsync would stall it
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    {
        // The display libraries complain on standard error too when they find no display
        // (Wayland's client library without XDG_RUNTIME_DIR); our own line says what matters.
        QuietStderr quiet;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    }
    // Without a display SDL falls back to drivers that show nothing; a window nobody sees is
    // no window, unless the user asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
        (!SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy"))) {
        SDL_Quit();
        return 0;
    }
    g.settings_path = window_settings_path(options.window_name.c_str());
    WindowSettings kept;
    window_settings_load(g.settings_path, &kept);
    g.integer_scaling = options.integer_scaling >= 0 ? options.integer_scaling == 1 : kept.integer_scaling == 1;
    int scale = std::max(1, options.scale);
    int w = 640 * scale, h = 480 * scale;
    SDL_Rect usable;
    const bool have_usable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (have_usable)
        while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) w = 640 * --scale, h = 480 * scale;
    if (!options.scale_given && kept.width > 0) {
        w = kept.width, h = kept.height;
        if (have_usable) w = std::min(w, usable.w), h = std::min(h, usable.h);
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!options.scale_given && kept.has_position && on_a_display(kept.x, kept.y)) x = kept.x, y = kept.y;
    g.window = SDL_CreateWindow(options.window_title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE);
    if (g.window) g.renderer = SDL_CreateRenderer(g.window, -1, 0);
    if (!g.renderer) {
        close_sdl();
        return 0;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the title draws its own pointer
    SDL_StartTextInput();
    if (!options.no_sound) open_audio();
    draw();
    if (options.full_screen >= 0 ? options.full_screen == 1 : kept.full_screen == 1) set_full_screen(true);
    return 1;
}

}  // namespace

const Backend& backend_sdl() {
    static const Backend b = {"sdl", open_sdl, close_sdl, poll_sdl, present_sdl, now_sdl, wait_sdl};
    return b;
}
