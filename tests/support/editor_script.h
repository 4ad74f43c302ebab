// Script pieces for the editor's screens: picking and placing objects, its buttons, file names.
#pragma once
#include <string>

std::string at(int x, int y);  // "X Y"
// Presses a kind option and picks the object in cell `index` of the picker's first page.
std::string pick(int kind, int index);
std::string option(int kind);  // presses a kind option only
std::string place(int x, int y);
std::string right_click(int x, int y);
std::string drag(int from_x, int from_y, int to_x, int to_y);
// The editor's buttons: Exit, New, Delete, Save, Load, Stereogram.
std::string button(const char* name);
// A file name typed into the dialog a button opened, and Enter.
std::string type_name(const std::string& name);
std::string save_scene(const std::string& name);
std::string load_scene(const std::string& name);

extern const char kEsc[];           // Esc, and time for the editor to take it
extern const char kCancelPicker[];  // the picker's Cancel
extern const int kOptionY[6];       // the kind options' tops
