// What the host core asks of a backend. Only the backends know SDL or the script.
#pragma once
#include <cstddef>

struct HostOptions;

struct Backend {
    const char* name;
    int (*open)(const HostOptions& options);  // 1 ok
    void (*close)();
    void (*poll_input)();            // one input poll: events or the script's next commands
    void (*present)();               // the visible page changed
    double (*now_ms)();              // monotonic
    void (*wait_until_ms)(double t); // sleeps (sdl) or moves the virtual clock (headless)
};

const Backend& backend_sdl();
const Backend& backend_headless();
const Backend& backend_web();  // the browser build's (platform/web/)
// The headless script's parser on its own (fuzzing): how many commands the text makes, or -1
// when a line cannot be read (reported on stderr, as a run would).
int headless_parse_script(const char* text, size_t size);

// For the host's polls in the headless backend: until the time given, a poll of the script
// does nothing (the last poll found the script waiting on its clock), so the host may skip it
// and only step the clock, which it may move forward in place.
double headless_quiet_until_ms();
double* headless_clock_ms();

// The input state the backends feed and the mouse driver and keyboard read.
void host_input_set_position(int x, int y);   // Screen pixels, before the driver's limits
void host_input_set_buttons(int buttons);
void host_input_push_key(int code);           // 0..255; an extended key is two pushes (0, scan)
int host_input_key_room();                    // free places in the 16-key buffer
void host_request_quit();                     // the window was closed
