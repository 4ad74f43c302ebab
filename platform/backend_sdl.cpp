// The sdl backend: a real window, real time, mouse, keyboard and sound.
#include "platform/backend.h"

namespace {

// No window yet: the core then says to use --headless.
int open_sdl(const HostOptions&) { return 0; }
void close_sdl() {}
void poll_sdl() {}
void present_sdl() {}
double now_sdl() { return 0; }
void wait_sdl(double) {}

}  // namespace

const Backend& backend_sdl() {
    static const Backend b = {"sdl", open_sdl, close_sdl, poll_sdl, present_sdl, now_sdl, wait_sdl};
    return b;
}
