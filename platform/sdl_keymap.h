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

// The keys that mean something to the BIOS keyboard beyond the text they type.
enum HostKey {
    HOSTKEY_OTHER = 0,  // printable and modifier keys: their characters come as text
    HOSTKEY_RETURN, HOSTKEY_KP_ENTER, HOSTKEY_ESCAPE, HOSTKEY_BACKSPACE, HOSTKEY_TAB,
    HOSTKEY_DELETE, HOSTKEY_HOME, HOSTKEY_END, HOSTKEY_PAGEUP, HOSTKEY_PAGEDOWN, HOSTKEY_INSERT,
    HOSTKEY_UP, HOSTKEY_LEFT, HOSTKEY_RIGHT, HOSTKEY_DOWN,
    HOSTKEY_F1, HOSTKEY_F2, HOSTKEY_F3, HOSTKEY_F4, HOSTKEY_F5, HOSTKEY_F6,
    HOSTKEY_F7, HOSTKEY_F8, HOSTKEY_F9, HOSTKEY_F10, HOSTKEY_F11, HOSTKEY_F12,
    HOSTKEY_KP_0, HOSTKEY_KP_1, HOSTKEY_KP_2, HOSTKEY_KP_3, HOSTKEY_KP_4,
    HOSTKEY_KP_5, HOSTKEY_KP_6, HOSTKEY_KP_7, HOSTKEY_KP_8, HOSTKEY_KP_9, HOSTKEY_KP_PERIOD,
};

// The HostKey of an SDL keycode (HOSTKEY_OTHER for every key not named above).
int host_key_from_sdl(int sdl_keycode);

// A key going down (or repeating). Printable keys give nothing here: their characters come
// as text, so the user's keyboard layout holds.
KeyPress key_press_codes(int host_key, int keymods);

// Whether typed text is taken while these modifiers are held.
bool text_allowed(int keymods);

// The Unicode code point a code page 437 character 128..255 stands for; 0 outside that range.
unsigned unicode_from_cp437(int code);

// The code page 437 character for a Unicode code point; -1 when it has none.
int cp437_from_unicode(unsigned code_point);

// Typed UTF-8 text as code page 437 characters, at most max of them; characters without one
// (and malformed bytes) are dropped. Returns how many were written.
int cp437_from_utf8(const char* text, int* out, int max);
