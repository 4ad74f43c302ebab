// KeyboardEvent.code names the physical key, as an SDL keycode names the key pressed: the
// characters a key types come as text, so the user's layout holds here as in the window.
#include "platform/web/web_keymap.h"

#include <cstring>

#include "platform/sdl_keymap.h"

int host_key_from_dom(const char* code) {
    if (!code) return HOSTKEY_OTHER;
    static const struct {
        const char* dom;
        int host;
    } kKeys[] = {
        {"Enter", HOSTKEY_RETURN},       {"NumpadEnter", HOSTKEY_KP_ENTER}, {"Escape", HOSTKEY_ESCAPE},
        {"Backspace", HOSTKEY_BACKSPACE}, {"Tab", HOSTKEY_TAB},             {"Delete", HOSTKEY_DELETE},
        {"Home", HOSTKEY_HOME},          {"End", HOSTKEY_END},              {"PageUp", HOSTKEY_PAGEUP},
        {"PageDown", HOSTKEY_PAGEDOWN},  {"Insert", HOSTKEY_INSERT},        {"ArrowUp", HOSTKEY_UP},
        {"ArrowLeft", HOSTKEY_LEFT},     {"ArrowRight", HOSTKEY_RIGHT},     {"ArrowDown", HOSTKEY_DOWN},
        {"F11", HOSTKEY_F11},            {"F12", HOSTKEY_F12},              {"NumpadDecimal", HOSTKEY_KP_PERIOD},
    };
    for (const auto& k : kKeys)
        if (!std::strcmp(k.dom, code)) return k.host;
    // F1..F10 and Numpad0..Numpad9: one digit or two after the prefix.
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        const int n = code[2] == 0 ? code[1] - '0' : (code[1] == '1' && code[2] == '0' && code[3] == 0) ? 10 : 0;
        if (n >= 1 && n <= 10) return HOSTKEY_F1 + n - 1;
    }
    if (!std::strncmp(code, "Numpad", 6) && code[6] >= '0' && code[6] <= '9' && code[7] == 0)
        return HOSTKEY_KP_0 + (code[6] - '0');
    return HOSTKEY_OTHER;
}
