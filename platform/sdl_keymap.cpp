// Key presses and typed text to the codes the BIOS keyboard gives.
#include "platform/sdl_keymap.h"

#include <SDL_keycode.h>

namespace {

// Unicode for the code page 437 characters 128..255.
const unsigned short kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters a keyboard or input method gives that the code page lacks, taken to the nearest
// character it has: Latin-1 letters lose their accent, look-alike signs share a glyph.
struct Fallback {
    unsigned short from;
    unsigned char to;
};
const Fallback kFallbacks[] = {
    {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'}, {0x00C8, 'E'}, {0x00CA, 'E'},
    {0x00CB, 'E'}, {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'}, {0x00D0, 'D'},
    {0x00D2, 'O'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D7, 'x'}, {0x00D8, 'O'},
    {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'}, {0x00DD, 'Y'}, {0x00E3, 'a'}, {0x00F0, 'd'},
    {0x00F5, 'o'}, {0x00F8, 0xED}, {0x00FD, 'y'}, {0x00A6, '|'}, {0x00AD, '-'}, {0x00B4, '\''},
    {0x00B9, '1'}, {0x00B3, '3'},
    {0x03B2, 0xE1},  // beta
    {0x03BC, 0xE6},  // mu
    {0x2126, 0xEA},  // ohm
    {0x2205, 0xED},  // empty set
    {0x2208, 0xEE},  // element of
    {0x2211, 0xE4},  // n-ary sum
    {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2013, '-'}, {0x2014, '-'},
    {0x2212, '-'},
};

struct Extended {
    int keycode;
    int scan;
};
const Extended kExtended[] = {
    {HOSTKEY_DELETE, 0x53}, {HOSTKEY_HOME, 0x47},   {HOSTKEY_END, 0x4F},    {HOSTKEY_PAGEUP, 0x49},
    {HOSTKEY_PAGEDOWN, 0x51}, {HOSTKEY_INSERT, 0x52}, {HOSTKEY_UP, 0x48},   {HOSTKEY_LEFT, 0x4B},
    {HOSTKEY_RIGHT, 0x4D},  {HOSTKEY_DOWN, 0x50},   {HOSTKEY_F1, 0x3B},     {HOSTKEY_F2, 0x3C},
    {HOSTKEY_F3, 0x3D},     {HOSTKEY_F4, 0x3E},     {HOSTKEY_F5, 0x3F},     {HOSTKEY_F6, 0x40},
    {HOSTKEY_F7, 0x41},     {HOSTKEY_F8, 0x42},     {HOSTKEY_F9, 0x43},     {HOSTKEY_F10, 0x44},
    {HOSTKEY_F11, 0x85},    {HOSTKEY_F12, 0x86},
};

// The keypad's second meaning, as with Num Lock off on the PC.
const Extended kKeypad[] = {
    {HOSTKEY_KP_7, 0x47}, {HOSTKEY_KP_8, 0x48}, {HOSTKEY_KP_9, 0x49}, {HOSTKEY_KP_4, 0x4B}, {HOSTKEY_KP_6, 0x4D},
    {HOSTKEY_KP_1, 0x4F}, {HOSTKEY_KP_2, 0x50}, {HOSTKEY_KP_3, 0x51}, {HOSTKEY_KP_0, 0x52}, {HOSTKEY_KP_PERIOD, 0x53},
};

KeyPress one(int code) {
    KeyPress k;
    k.count = 1;
    k.codes[0] = code;
    return k;
}

KeyPress extended(int scan) {
    KeyPress k;
    k.count = 2;
    k.codes[1] = scan;
    return k;
}

}  // namespace

int host_key_from_sdl(int sdl_keycode) {
    static const struct {
        int sdl, host;
    } kKeys[] = {
        {SDLK_RETURN, HOSTKEY_RETURN},     {SDLK_KP_ENTER, HOSTKEY_KP_ENTER}, {SDLK_ESCAPE, HOSTKEY_ESCAPE},
        {SDLK_BACKSPACE, HOSTKEY_BACKSPACE}, {SDLK_TAB, HOSTKEY_TAB},         {SDLK_DELETE, HOSTKEY_DELETE},
        {SDLK_HOME, HOSTKEY_HOME},         {SDLK_END, HOSTKEY_END},           {SDLK_PAGEUP, HOSTKEY_PAGEUP},
        {SDLK_PAGEDOWN, HOSTKEY_PAGEDOWN}, {SDLK_INSERT, HOSTKEY_INSERT},     {SDLK_UP, HOSTKEY_UP},
        {SDLK_LEFT, HOSTKEY_LEFT},         {SDLK_RIGHT, HOSTKEY_RIGHT},       {SDLK_DOWN, HOSTKEY_DOWN},
        {SDLK_F11, HOSTKEY_F11},           {SDLK_F12, HOSTKEY_F12},           {SDLK_KP_0, HOSTKEY_KP_0},
        {SDLK_KP_PERIOD, HOSTKEY_KP_PERIOD},
    };
    for (const auto& k : kKeys)
        if (k.sdl == sdl_keycode) return k.host;
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F10) return HOSTKEY_F1 + (sdl_keycode - SDLK_F1);
    if (sdl_keycode >= SDLK_KP_1 && sdl_keycode <= SDLK_KP_9) return HOSTKEY_KP_1 + (sdl_keycode - SDLK_KP_1);
    return HOSTKEY_OTHER;
}

KeyPress key_press_codes(int keycode, int keymods) {
    const bool alt = keymods & (KEYMOD_ALT | KEYMOD_ALTGR);
    switch (keycode) {
        case HOSTKEY_RETURN:
        case HOSTKEY_KP_ENTER:
            if (alt) {
                KeyPress k;
                k.toggle_full_screen = true;
                return k;
            }
            return one(13);
        case HOSTKEY_ESCAPE: return one(27);
        case HOSTKEY_BACKSPACE: return one(8);
        case HOSTKEY_TAB: return (keymods & KEYMOD_SHIFT) ? extended(0x0F) : one(9);
        default: break;
    }
    for (const Extended& e : kExtended)
        if (e.keycode == keycode) return extended(e.scan);
    if (!(keymods & KEYMOD_NUMLOCK))
        for (const Extended& e : kKeypad)
            if (e.keycode == keycode) return extended(e.scan);
    return KeyPress();
}

// The right Alt is AltGr on most European layouts, where it types "@", "{" or "\".
bool text_allowed(int keymods) { return !(keymods & (KEYMOD_CTRL | KEYMOD_ALT)); }

unsigned unicode_from_cp437(int code) { return code >= 128 && code < 256 ? kCp437High[code - 128] : 0; }

int cp437_from_unicode(unsigned cp) {
    if (cp >= 0x20 && cp < 0x7F) return int(cp);
    if (cp == 0 || cp > 0xFFFF) return -1;
    // The symbols at 1..31 and 127 stay out of reach: typed, they would arrive as control keys
    // (a typed arrow sign as Esc).
    for (int i = 0; i < 128; ++i)
        if (kCp437High[i] == cp) return 128 + i;
    for (const Fallback& f : kFallbacks)
        if (f.from == cp) return f.to;
    return -1;
}

int cp437_from_utf8(const char* text, int* out, int max) {
    if (!text || !out) return 0;
    int n = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s && n < max) {
        unsigned cp;
        int extra;
        if (*s < 0x80) cp = *s, extra = 0;
        else if ((*s & 0xE0) == 0xC0) cp = *s & 0x1F, extra = 1;
        else if ((*s & 0xF0) == 0xE0) cp = *s & 0x0F, extra = 2;
        else if ((*s & 0xF8) == 0xF0) cp = *s & 0x07, extra = 3;
        else {
            ++s;  // a stray continuation byte or an invalid lead
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            if ((*s & 0xC0) != 0x80) {  // cut short: the next byte starts afresh (NUL included)
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
            ++s;
        }
        static const unsigned kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kLeast[extra]) continue;  // overlong forms are not characters
        // Control characters in text are not typed keys: Enter, Tab and the rest come as presses.
        if (cp < 0x20 || cp == 0x7F) continue;
        int c = cp437_from_unicode(cp);
        if (c >= 0) out[n++] = c;
    }
    return n;
}
