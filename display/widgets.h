// Stateless widgets: bevels, buttons, panels, shadow text, the MessageBar.
#pragma once

// Drawing calls that take position, state and label as arguments and return nothing, so a caller
// that wants a control to look pressed, raised or selected draws it again with other arguments.
void draw_bevel(int x1, int y1, int x2, int y2, int pressed);
void draw_button(int x, int y, int width, int height, int pressed, const char* label);
void draw_option_button(int x, int y, int width, int height, int pressed, const char* label, int selected);
void draw_panel(int x1, int y1, int x2, int y2, const char* style);
void draw_sunken_frame(int x1, int y1, int x2, int y2);
void draw_shadow_text(const char* text, int x, int y);
void draw_centred_text(const char* text, int y);
void draw_message_bar(const char* text);
void set_message(const char* text);
