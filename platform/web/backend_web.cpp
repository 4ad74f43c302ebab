// The web backend: a canvas in the page, the browser's clock, its mouse, keys, touch and sound.
// The page's script (site/vantapolis.js) owns the DOM; this side asks it through Module.vtp.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/music_lib.h"
#include "platform/sdl_keymap.h"
#include "platform/sdl_view.h"
#include "platform/web/web_keymap.h"

// clang-format off
EM_JS(void, js_show_frame, (const uint8_t* rgba, int w, int h), {
    Module.vtp.showFrame(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(void, js_hide_frame, (), { Module.vtp.hideFrame(); });
// The box in the device's pixels; the page divides by its pixel ratio.
EM_JS(void, js_place_canvas, (int x, int y, int w, int h), { Module.vtp.placeCanvas(x, y, w, h); });
// The next queued event into out[0..3] and its key name into name; 0 when there is none.
EM_JS(int, js_next_event, (int* out, char* name, int name_size), {
    const q = Module.vtp.events;
    if (!q.length) return 0;
    const e = q.shift();
    for (let i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = e[i] | 0;
    stringToUTF8(String(e[4] || ""), name, name_size);
    return 1;
});
// Frames of sound the page has scheduled ahead of now; -1 while the browser allows no sound.
EM_JS(int, js_audio_queued, (), { return Module.vtp.audioQueued(); });
EM_JS(void, js_audio_play, (const int16_t* frames, int count), {
    Module.vtp.audioPlay(HEAP16.subarray(frames >> 1, (frames >> 1) + count * 2), count);
});
EM_JS(void, js_opened, (), { Module.vtp.opened(); });
// clang-format on

namespace {

enum {
    EVENT_MOVE = 1,     // x, y in page pixels
    EVENT_DOWN = 2,     // button bit
    EVENT_UP = 3,       // button bit
    EVENT_KEY = 4,      // -, keymods; the DOM key code as its name
    EVENT_TEXT = 5,     // code point, keymods
    EVENT_RESIZE = 6,   // page width, height (CSS pixels), and the same in the device's pixels
    EVENT_TOUCH_DOWN = 7,  // x, y: the pointer moves there, the press comes at a later poll
    EVENT_TOUCH_UP = 8,
};

struct WebState {
    int page_w = 640, page_h = 480;    // as the page's events count (CSS pixels)
    int output_w = 640, output_h = 480;  // the device's pixels under it
    bool integer_scaling = false;
    ViewRect placed;
    bool placed_once = false;
    int buttons = 0;
    std::vector<uint8_t> rgb, rgba;
    bool sound = false;
    std::vector<int16_t> mix;
    bool closing = false;  // the page goes away: the title's shutdown runs without sleeping
};

WebState g;

const int kMixBlock = 2048;      // frames per Web Audio buffer
const int kMixAhead = 44100 / 6;  // keep a sixth of a second scheduled

void place_canvas() {
    const ViewRect v = picture_box(g.output_w, g.output_h, g.integer_scaling);
    if (g.placed_once && v.x == g.placed.x && v.y == g.placed.y && v.w == g.placed.w && v.h == g.placed.h) return;
    g.placed = v;
    g.placed_once = true;
    js_place_canvas(v.x, v.y, v.w, v.h);
}

// The same mapping as the SDL window's: the page is the window, the device's pixels the output.
void feed_position(int page_x, int page_y) {
    const Framebuffer& fb = framebuffer();
    if (fb.width <= 0 || fb.height <= 0) return;
    int x = 0, y = 0;
    window_point_to_screen(page_x, page_y, g.page_w, g.page_h, g.output_w, g.output_h, fb.width, fb.height, &x, &y,
                           g.integer_scaling);
    host_input_set_position(x, y);
}

void set_buttons(int buttons) {
    if (buttons == g.buttons) return;
    g.buttons = buttons;
    host_input_set_buttons(buttons);
}

void push_text(unsigned cp, int mods) {
    if (!text_allowed(mods)) return;
    char utf8[5] = {};
    if (cp < 0x80) {
        utf8[0] = char(cp);
    } else if (cp < 0x800) {
        utf8[0] = char(0xC0 | (cp >> 6)), utf8[1] = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8[0] = char(0xE0 | (cp >> 12)), utf8[1] = char(0x80 | ((cp >> 6) & 0x3F)), utf8[2] = char(0x80 | (cp & 0x3F));
    } else {
        return;
    }
    int codes[4];
    const int n = cp437_from_utf8(utf8, codes, 4);
    for (int i = 0; i < n; ++i) host_input_push_key(codes[i]);
}

// Sound through the page: the mixer runs here, on the title's thread, a little ahead of the
// browser's playback, so the same player and mixer make the same samples as natively.
void pump_audio() {
    if (!g.sound) return;
    int queued = js_audio_queued();
    if (queued < 0) return;
    while (queued < kMixAhead) {
        g.mix.resize(size_t(kMixBlock) * 2);
        music_mix(g.mix.data(), kMixBlock);
        js_audio_play(g.mix.data(), kMixBlock);
        queued += kMixBlock;
    }
}

void poll_web() {
    int e[4];
    char name[32];
    while (js_next_event(e, name, sizeof name)) {
        switch (e[0]) {
            case EVENT_MOVE: feed_position(e[1], e[2]); break;
            case EVENT_DOWN: set_buttons(g.buttons | (e[1] & 7)); break;
            case EVENT_UP: set_buttons(g.buttons & ~(e[1] & 7)); break;
            case EVENT_KEY: {
                // Alt+Enter gives no codes; the page switches to full screen itself, since a
                // browser allows that only inside the key's own event.
                const KeyPress k = key_press_codes(host_key_from_dom(name), e[2]);
                for (int i = 0; i < k.count; ++i) host_input_push_key(k.codes[i]);
                break;
            }
            case EVENT_TEXT: push_text(unsigned(e[1]), e[2]); break;
            case EVENT_RESIZE:
                g.page_w = e[1] > 0 ? e[1] : 1;
                g.page_h = e[2] > 0 ? e[2] : 1;
                g.output_w = e[3] > 0 ? e[3] : g.page_w;
                g.output_h = name[0] ? std::atoi(name) : g.page_h;
                if (g.output_h <= 0) g.output_h = g.page_h;
                place_canvas();
                break;
            case EVENT_TOUCH_DOWN:
                if (g.buttons & 1) break;
                feed_position(e[1], e[2]);
                // The press follows at the next poll, so the title sees the move first.
                EM_ASM({ Module.vtp.events.unshift([ 2, 1, 0, 0 ]); });
                break;
            case EVENT_TOUCH_UP: set_buttons(g.buttons & ~1); break;
            default: break;
        }
        if (e[0] == EVENT_TOUCH_DOWN) break;  // the rest at the next poll
    }
    pump_audio();
}

void present_web() {
    const Framebuffer& fb = framebuffer();
    if (fb.width <= 0 || fb.height <= 0) {
        js_hide_frame();
        return;
    }
    const size_t n = size_t(fb.width) * fb.height;
    g.rgb.resize(n * 3);
    g.rgba.resize(n * 4);
    framebuffer_to_rgb(fb, g.rgb.data());
    for (size_t i = 0; i < n; ++i) {
        g.rgba[4 * i] = g.rgb[3 * i];
        g.rgba[4 * i + 1] = g.rgb[3 * i + 1];
        g.rgba[4 * i + 2] = g.rgb[3 * i + 2];
        g.rgba[4 * i + 3] = 255;
    }
    js_show_frame(g.rgba.data(), fb.width, fb.height);
}

double start_ms = 0;

double now_web() { return emscripten_get_now() - start_ms; }

// The one place the title hands the page back to the browser: events, painting and sound run
// while it sleeps (ASYNCIFY unwinds the stack here and rewinds it when the timer fires).
void wait_web(double deadline) {
    if (g.closing) return;
    const double left = deadline - now_web();
    if (left <= 0) return;
    emscripten_sleep(unsigned(left < 1.0 ? 1.0 : left));
}

int open_web(const HostOptions& options) {
    g = WebState();
    start_ms = emscripten_get_now();
    g.sound = !options.no_sound;
    g.integer_scaling = options.integer_scaling == 1;
    js_opened();
    place_canvas();
    return 1;
}

void close_web() {
    js_hide_frame();
    g = WebState();
}

}  // namespace

const Backend& backend_web() {
    static const Backend b = {"web", open_web, close_web, poll_web, present_web, now_web, wait_web};
    return b;
}

extern "C" {
// The page is closed or reloaded: the title ends in order, as when the window is closed, at
// once and inside the page's event (there is no later timer), so its Settings are saved.
EMSCRIPTEN_KEEPALIVE void web_page_closing() {
    g.closing = true;
    host_request_quit();
    host_yield();
}

// The page's view of the visible page for tests: the frame as the native screenshot has it.
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return framebuffer().width; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return framebuffer().height; }
// RGB bytes of the visible page, width * height * 3, valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_frame_rgb() {
    static std::vector<uint8_t> rgb;
    const Framebuffer& fb = framebuffer();
    if (fb.width <= 0 || fb.height <= 0) return nullptr;
    rgb.resize(size_t(fb.width) * fb.height * 3);
    framebuffer_to_rgb(fb, rgb.data());
    return rgb.data();
}
}
