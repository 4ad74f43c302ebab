// What a key press or typed text gives the BIOS keyboard, as plain integers.
#pragma once

// Modifier flags, taken from SDL's by the backend.
enum {
    KEYMOD_SHIFT = 1,
    KEYMOD_CTRL = 2,
    KEYMOD_ALT = 4,      // the left Alt
    KEYMOD_ALTGR = 8,    // the right Alt: composes characters on many layouts
    KEYMOD_NUMLOCK = 16,
};

struct KeyPress {
    int count = 0;  // codes to push: 0, 1, or 2 for an extended key (0, then the scan code)
    int codes[2] = {0, 0};
    bool toggle_full_screen = false;
};

// A key going down (or repeating), by SDL keycode. Printable keys give nothing here:
// their characters come as text, so the user's keyboard layout holds.
KeyPress key_press_codes(int sdl_keycode, int keymods);

// Whether typed text is taken while these modifiers are held.
bool text_allowed(int keymods);

// The Unicode code point a code page 437 character 128..255 stands for; 0 outside that range.
unsigned unicode_from_cp437(int code);

// The code page 437 character for a Unicode code point; -1 when it has none.
int cp437_from_unicode(unsigned code_point);

// Typed UTF-8 text as code page 437 characters, at most max of them; characters without one
// (and malformed bytes) are dropped. Returns how many were written.
int cp437_from_utf8(const char* text, int* out, int max);
