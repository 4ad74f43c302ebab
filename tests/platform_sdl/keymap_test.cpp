// Key presses and typed text as BIOS key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_keymap.h"

namespace {

std::vector<int> press(int keycode, int mods = 0) {
    KeyPress k = key_press_codes(keycode, mods);
    EXPECT_FALSE(k.toggle_full_screen) << keycode;
    return std::vector<int>(k.codes, k.codes + k.count);
}

std::vector<int> typed(const std::string& utf8, int max = 64) {
    std::vector<int> out(size_t(max) + 1, -7);
    int n = cp437_from_utf8(utf8.c_str(), out.data(), max);
    EXPECT_EQ(out[size_t(max)], -7) << "wrote past max";
    out.resize(size_t(n));
    return out;
}

TEST(SdlKeymap, KeyPressesGiveAsciiOrExtendedCodes) {
    struct Case { int keycode, mods; std::vector<int> codes; } cases[] = {
        {HOSTKEY_RETURN, 0, {13}},          {HOSTKEY_KP_ENTER, 0, {13}},       {HOSTKEY_ESCAPE, 0, {27}},
        {HOSTKEY_BACKSPACE, 0, {8}},        {HOSTKEY_TAB, 0, {9}},             {HOSTKEY_TAB, KEYMOD_SHIFT, {0, 0x0F}},
        {HOSTKEY_DELETE, 0, {0, 0x53}},     {HOSTKEY_HOME, 0, {0, 0x47}},      {HOSTKEY_END, 0, {0, 0x4F}},
        {HOSTKEY_PAGEUP, 0, {0, 0x49}},     {HOSTKEY_PAGEDOWN, 0, {0, 0x51}},  {HOSTKEY_INSERT, 0, {0, 0x52}},
        {HOSTKEY_UP, 0, {0, 0x48}},         {HOSTKEY_LEFT, 0, {0, 0x4B}},      {HOSTKEY_RIGHT, 0, {0, 0x4D}},
        {HOSTKEY_DOWN, 0, {0, 0x50}},       {HOSTKEY_F1, 0, {0, 0x3B}},        {HOSTKEY_F10, 0, {0, 0x44}},
        {HOSTKEY_F11, 0, {0, 0x85}},        {HOSTKEY_F12, 0, {0, 0x86}},
        {HOSTKEY_UP, KEYMOD_SHIFT | KEYMOD_CTRL, {0, 0x48}},
        // The keypad without Num Lock moves; with it, its digits come as text.
        {HOSTKEY_KP_8, 0, {0, 0x48}},       {HOSTKEY_KP_PERIOD, 0, {0, 0x53}}, {HOSTKEY_KP_0, 0, {0, 0x52}},
        {HOSTKEY_KP_8, KEYMOD_NUMLOCK, {}}, {HOSTKEY_KP_PERIOD, KEYMOD_NUMLOCK, {}},
        // Printable keys give nothing here: their characters come as text.
        {HOSTKEY_OTHER, 0, {}}, {HOSTKEY_OTHER, KEYMOD_CTRL, {}}, {HOSTKEY_OTHER, KEYMOD_SHIFT, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(press(c.keycode, c.mods), c.codes) << "keycode " << c.keycode;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(press(HOSTKEY_F1 + i), (std::vector<int>{0, 0x3B + i}));
}

TEST(SdlKeymap, AltEnterTogglesFullScreenAndTypesNothing) {
    for (int mods : {int(KEYMOD_ALT), int(KEYMOD_ALTGR), KEYMOD_ALT | KEYMOD_SHIFT}) {
        for (int keycode : {int(HOSTKEY_RETURN), int(HOSTKEY_KP_ENTER)}) {
            KeyPress k = key_press_codes(keycode, mods);
            EXPECT_TRUE(k.toggle_full_screen);
            EXPECT_EQ(k.count, 0);
        }
    }
    EXPECT_FALSE(key_press_codes(HOSTKEY_RETURN, KEYMOD_CTRL).toggle_full_screen);
}

TEST(SdlKeymap, TextIsRefusedWhileAltOrCtrlIsHeld) {
    EXPECT_TRUE(text_allowed(0));
    EXPECT_TRUE(text_allowed(KEYMOD_SHIFT | KEYMOD_NUMLOCK));
    EXPECT_TRUE(text_allowed(KEYMOD_ALTGR));  // composes "@" or "{" on many layouts
    EXPECT_FALSE(text_allowed(KEYMOD_CTRL));
    EXPECT_FALSE(text_allowed(KEYMOD_ALT));
    EXPECT_FALSE(text_allowed(KEYMOD_ALT | KEYMOD_SHIFT));
}

TEST(SdlKeymap, TypedTextBecomesCodePage437) {
    struct Case { const char* utf8; std::vector<int> codes; } cases[] = {
        {"Az 09 ~", {'A', 'z', ' ', '0', '9', ' ', '~'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0x82}},
        {"\xC3\xBC\xC3\x84\xC3\x96\xC3\x9F\xC3\xB1\xC3\x91", {0x81, 0x8E, 0x99, 0xE1, 0xA4, 0xA5}},  // üÄÖßñÑ
        {"\xC2\xA3\xC2\xA5\xC2\xA2\xC2\xBD\xC2\xB0\xC2\xB1\xC2\xB5", {0x9C, 0x9D, 0x9B, 0xAB, 0xF8, 0xF1, 0xE6}},
        {"\xCE\xB1\xCE\xA3\xCF\x80", {0xE0, 0xE4, 0xE3}},                  // Greek
        {"\xE2\x95\x90\xE2\x94\x82\xE2\x96\x88\xE2\x88\x9A", {0xCD, 0xB3, 0xDB, 0xFB}},  // lines, block, root
        {"\xC2\xA0", {0xFF}},
        // Latin-1 letters the code page lacks lose their accent; look-alikes share a glyph.
        {"\xC3\x80\xC3\x8A\xC3\xB5\xC3\xBD", {'A', 'E', 'o', 'y'}},
        {"\xC3\xB8\xCE\xB2\xE2\x80\x9Cx\xE2\x80\x9D", {0xED, 0xE1, '"', 'x', '"'}},
        // The symbols of 1..31 would arrive as control keys: a typed arrow must not be an Esc.
        {"\xE2\x86\x90\xE2\x98\xBA\xE2\x8C\x82", {}},
        {"\xF0\x9F\x98\x80!", {'!'}},                                      // emoji dropped
        {"a\tb\r\x7F", {'a', 'b'}},                                        // control characters are presses
        // Malformed bytes are dropped without eating the characters around them.
        {"\x80" "a\xC3", {'a'}},
        {"\xC3" "a\xE2\x82" "b", {'a', 'b'}},
        {"\xC0\xAF\xE0\x80\xAF/", {'/'}},                                  // overlong forms
        {"\xFF\xFE" "c", {'c'}},
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.utf8), c.codes) << c.utf8;
    EXPECT_EQ(typed("abcdef", 3), (std::vector<int>{'a', 'b', 'c'}));
    EXPECT_EQ(cp437_from_utf8(nullptr, nullptr, 4), 0);
}

// Each upper character maps back to itself: no code point stands for two of them.
TEST(SdlKeymap, UpperHalfRoundTrips) {
    for (int code = 128; code < 256; ++code) {
        const unsigned cp = unicode_from_cp437(code);
        ASSERT_GE(cp, 0xA0u) << code;
        EXPECT_EQ(cp437_from_unicode(cp), code) << code;
    }
    EXPECT_EQ(unicode_from_cp437(65), 0u);
    EXPECT_EQ(cp437_from_unicode('A'), 'A');
    EXPECT_EQ(cp437_from_unicode(0x1F600), -1);
    EXPECT_EQ(cp437_from_unicode(0), -1);
}

}  // namespace
