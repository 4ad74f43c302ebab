// The page's keys give the BIOS keyboard what the SDL window's give: KeyboardEvent.code names
// through the same key_press_codes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl_keymap.h"
#include "platform/web/web_keymap.h"

namespace {

std::vector<int> codes(const char* dom, int mods = 0) {
    const KeyPress k = key_press_codes(host_key_from_dom(dom), mods);
    return std::vector<int>(k.codes, k.codes + k.count);
}

TEST(WebKeymap, KeysGiveTheCodesOfTheWindow) {
    const struct {
        const char* dom;
        int mods;
        std::vector<int> want;
    } cases[] = {
        {"Enter", 0, {13}},           {"NumpadEnter", 0, {13}},       {"Escape", 0, {27}},
        {"Backspace", 0, {8}},        {"Tab", 0, {9}},                {"Tab", KEYMOD_SHIFT, {0, 0x0F}},
        {"Delete", 0, {0, 0x53}},     {"Home", 0, {0, 0x47}},         {"End", 0, {0, 0x4F}},
        {"PageUp", 0, {0, 0x49}},     {"PageDown", 0, {0, 0x51}},     {"Insert", 0, {0, 0x52}},
        {"ArrowUp", 0, {0, 0x48}},    {"ArrowLeft", 0, {0, 0x4B}},    {"ArrowRight", 0, {0, 0x4D}},
        {"ArrowDown", 0, {0, 0x50}},  {"F1", 0, {0, 0x3B}},           {"F9", 0, {0, 0x43}},
        {"F10", 0, {0, 0x44}},        {"F11", 0, {0, 0x85}},          {"F12", 0, {0, 0x86}},
        // The keypad: with Num Lock its digits come as text; without, as the PC's extended keys.
        {"Numpad7", 0, {0, 0x47}},    {"Numpad0", 0, {0, 0x52}},      {"NumpadDecimal", 0, {0, 0x53}},
        {"Numpad7", KEYMOD_NUMLOCK, {}}, {"Numpad5", 0, {}},
        // Printable keys type text instead; names that only look like keys are none.
        {"KeyA", 0, {}},              {"Digit1", 0, {}},              {"Space", 0, {}},
        {"F13", 0, {}},               {"F0", 0, {}},                  {"Numpad10", 0, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes(c.dom, c.mods), c.want) << c.dom << " mods " << c.mods;
    EXPECT_EQ(host_key_from_dom(nullptr), HOSTKEY_OTHER);
}

TEST(WebKeymap, AltEnterTogglesFullScreenAndTypesNothing) {
    for (const char* dom : {"Enter", "NumpadEnter"})
        for (int alt : {KEYMOD_ALT, KEYMOD_ALTGR}) {
            const KeyPress k = key_press_codes(host_key_from_dom(dom), alt);
            EXPECT_TRUE(k.toggle_full_screen) << dom;
            EXPECT_EQ(k.count, 0) << dom;
        }
}

}  // namespace
