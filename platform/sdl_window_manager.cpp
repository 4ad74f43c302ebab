// Whether a window manager looks after the window (X11 alone can lack one).
#include "platform/sdl_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

// On X11 a window manager announces itself on the root window. Without one SDL's full screen
// asks nobody: SDL then takes the window for the display's size while the X window keeps its own,
// and the picture is drawn for the one and clipped to the other. libX11 is already loaded by SDL.
bool sdl_window_manager_present(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    static void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return true;
    typedef Atom (*InternAtom)(Display*, const char*, Bool);
    typedef int (*GetProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**);
    typedef int (*Free)(void*);
    typedef Window (*RootWindow)(Display*);
    const auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
    const auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
    const auto release = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
    const auto root = reinterpret_cast<RootWindow>(SDL_LoadFunction(x11, "XDefaultRootWindow"));
    if (!intern || !get || !release || !root) return true;
    Display* d = info.info.x11.display;
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = get(d, root(d), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data) ==
                           Success && items > 0;
    if (data) release(data);
    return found;
#else
    return true;
#endif
}

