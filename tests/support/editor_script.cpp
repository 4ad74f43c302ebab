/*
 * Builds the text of input scripts that drive the editor by mouse and keyboard. The pieces end in
 * a newline, apart from the bare coordinates of at(), so tests can join them with + in the order
 * they should happen. The waits inside each piece leave time between one input and the next.
 */
#include "support/editor_script.h"

#include <gtest/gtest.h>

#include <cstring>

const int kOptionY[6] = {22, 56, 90, 160, 194, 228};
const char kEsc[] = "key 27\nwait 300\n";
const char kCancelPicker[] = "click 60 410\nwait 400\n";

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::string pick(int kind, int index) {
    // Cells run six to a row, 76 apart across and 88 down: index 8 is column 2, row 1, so the
    // click lands at (212, 170).
    const int cx = 28 + 76 * (index % 6) + 32, cy = 50 + 88 * (index / 6) + 32;
    // The kind indexes kOptionY unchecked, so it must be 0 to 5.
    return "click " + at(580, kOptionY[kind] + 16) + "\nwait 400\nmove " + at(cx, cy) + "\nwait 100\nclick " +
           at(cx, cy) + "\nwait 100\n";
}

std::string option(int kind) { return "click " + at(580, kOptionY[kind] + 16) + "\nwait 400\n"; }

std::string place(int x, int y) { return "move " + at(x, y) + "\nwait 100\nclick " + at(x, y) + "\nwait 200\n"; }

std::string right_click(int x, int y) { return "click " + at(x, y) + " right\nwait 200\n"; }

std::string drag(int from_x, int from_y, int to_x, int to_y) {
    // The pointer stops halfway with the button held, so the drag arrives as two moves.
    return "move " + at(from_x, from_y) + "\nwait 50\ndown\nwait 100\nmove " + at((from_x + to_x) / 2, (from_y + to_y) / 2) +
           "\nwait 100\nmove " + at(to_x, to_y) + "\nwait 100\nup\nwait 200\n";
}

std::string button(const char* name) {
    const struct {
        const char* name;
        int x;
    } buttons[] = {{"Exit", 610}, {"New", 320}, {"Delete", 368}, {"Save", 420}, {"Load", 464}, {"Stereogram", 530}};
    for (const auto& b : buttons)
        if (!std::strcmp(b.name, name)) return "click " + at(b.x, 463) + "\nwait 600\n";
    // An unknown name marks the test as failed but does not stop it; the empty string just adds no
    // click.
    ADD_FAILURE() << name;
    return "";
}

std::string type_name(const std::string& name) { return "type " + name + "\nkey 13\nwait 600\n"; }
std::string save_scene(const std::string& name) { return button("Save") + type_name(name); }
std::string load_scene(const std::string& name) { return button("Load") + type_name(name); }
