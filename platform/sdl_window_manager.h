// Whether a window manager looks after the window: without one (a bare X server) full screen is
// the backend's own borderless window over the display.
#pragma once

struct SDL_Window;

bool sdl_window_manager_present(SDL_Window* window);
