// The shared look: bevels, button frames, panels, shadow text and the MessageBar.
#include "display/widgets.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "display/screen.h"

namespace {

// Builds the raised and sunken look from lines and triangles in the g_ui colours: white at the top
// left with dark grey at the bottom right looks raised, and the swap looks pressed. line_in and
// triangle_in set the pen, and the plain draw_line and fill_triangle calls after them go on in
// that colour, so their order must be kept. Text is placed at 8 pixels per character, which makes
// 4 * text_length half its width. draw_message_bar draws the bar with its frame, and set_message
// later replaces just the text inside.
int text_length(const char* text) { return text ? (int)strlen(text) : 0; }

void line_in(int colour, int x1, int y1, int x2, int y2) {
    set_pen(PEN_REPLACE, colour);
    draw_line(x1, y1, x2, y2);
}

void triangle_in(int colour, int x1, int y1, int x2, int y2, int x3, int y3) {
    set_pen(PEN_REPLACE, colour);
    fill_triangle(x1, y1, x2, y2, x3, y3);
}

void button_frame(int x, int y, int width, int height, int pressed) {
    // The last column and row are inclusive: x 100 with width 70 ends at 169. The black outline
    // skips the four corner pixels, which rounds the button.
    const int r = x + width - 1, b = y + height - 1;
    set_pen(PEN_REPLACE, g_ui.black);
    draw_line(x + 1, y, r - 1, y);
    draw_line(x, y + 1, x, b - 1);
    draw_line(x + 1, b, r - 1, b);
    draw_line(r, y + 1, r, b - 1);

    const int outer_top = pressed ? g_ui.dark_grey : g_ui.white;
    const int inner_top = pressed ? g_ui.dark_grey : g_ui.light_grey;
    const int outer_bottom = pressed ? g_ui.white : g_ui.dark_grey;
    const int inner_bottom = pressed ? g_ui.light_grey : g_ui.dark_grey;
    line_in(outer_top, x + 1, b - 1, x + 1, y + 1);
    draw_line(x + 1, y + 1, r - 1, y + 1);
    line_in(inner_top, x + 2, b - 2, x + 2, y + 2);
    draw_line(x + 2, y + 2, r - 2, y + 2);
    // Drawn after the top and left lines, so the bottom colour takes the two corners that the
    // sides share.
    line_in(outer_bottom, x + 1, b - 1, r - 1, b - 1);
    draw_line(r - 1, b - 1, r - 1, y + 1);
    line_in(inner_bottom, x + 2, b - 2, r - 2, b - 2);
    draw_line(r - 2, b - 2, r - 2, y + 2);
}

}  // namespace

// Each side is a strip three pixels wide made of two triangles, with slanted ends that meet at the
// corners. The inside is not painted.
void draw_bevel(int x1, int y1, int x2, int y2, int pressed) {
    const int first = pressed ? g_ui.dark_grey : g_ui.white;
    const int second = pressed ? g_ui.white : g_ui.dark_grey;
    triangle_in(first, x1 + 1, y1 + 1, x1 + 3, y1 + 3, x1 + 3, y2 - 3);
    fill_triangle(x1 + 1, y1 + 1, x1 + 3, y2 - 3, x1 + 1, y2 - 1);
    fill_triangle(x1 + 1, y1 + 1, x2 - 1, y1 + 1, x2 - 3, y1 + 3);
    fill_triangle(x1 + 1, y1 + 1, x2 - 3, y1 + 3, x1 + 3, y1 + 3);
    triangle_in(second, x2 - 1, y1 + 1, x2 - 1, y2 - 1, x2 - 3, y2 - 3);
    fill_triangle(x2 - 1, y1 + 1, x2 - 3, y2 - 3, x2 - 3, y1 + 3);
    fill_triangle(x1 + 1, y2 - 1, x1 + 3, y2 - 3, x2 - 3, y2 - 3);
    fill_triangle(x1 + 1, y2 - 1, x2 - 3, y2 - 3, x2 - 1, y2 - 1);
}

void draw_button(int x, int y, int width, int height, int pressed, const char* label) {
    button_frame(x, y, width, height, pressed);
    // Without a label only the frame is redrawn, which lets callers switch between pressed and
    // raised under a text already there.
    if (label) {
        set_pen(PEN_REPLACE, g_ui.black);
        // For width 70, height 30 and "Yes" the text starts at x + 23, y + 11.
        draw_text(label, x + width / 2 - 4 * text_length(label), y + height / 2 - 4);
    }
}

void draw_option_button(int x, int y, int width, int height, int pressed, const char* label, int selected) {
    button_frame(x, y, width, height, pressed);
    if (label) {
        set_pen(PEN_REPLACE, g_ui.black);
        // The label sits 10 pixels right of centre to make room for the 8 by 8 mark at x + 10,
        // which is white when selected and black otherwise.
        draw_text(label, x + width / 2 - 4 * text_length(label) + 10, y + height / 2 - 4);
    }
    set_pen(PEN_REPLACE, selected ? g_ui.white : g_ui.black);
    fill_rect(x + 10, y + height / 2 - 4, x + 17, y + height / 2 + 3);
}

// The first letter of style sets the look: 'R' raised and filled, 'r' raised only, 'S' sunken and
// filled, anything else sunken only. An 'n' anywhere leaves out the black outline, so "sn" is a
// bare sunken border.
void draw_panel(int x1, int y1, int x2, int y2, const char* style) {
    if (!style) style = "";
    const bool raised = style[0] == 'R' || style[0] == 'r';
    const bool filled = style[0] == 'R' || style[0] == 'S';
    const bool outlined = strchr(style, 'n') == nullptr;
    const int first = raised ? g_ui.white : g_ui.dark_grey;
    const int second = raised ? g_ui.dark_grey : g_ui.white;

    if (filled) {
        // Digits right after the letter name the fill colour, and atoi stops at the first other
        // character: "S7n" fills with 7 and has no outline. Reading style[1] is valid because
        // filled means style[0] is not the terminator.
        const int inside = isdigit((unsigned char)style[1]) ? atoi(style + 1) : g_ui.light_grey;
        set_pen(PEN_REPLACE, inside);
        // Starts 3 pixels in, since the border takes up offsets 1 and 2.
        fill_rect(x1 + 3, y1 + 3, x2 - 3, y2 - 3);
    }
    triangle_in(first, x1 + 1, y1 + 1, x1 + 2, y1 + 2, x1 + 2, y2 - 2);
    fill_triangle(x1 + 1, y1 + 1, x1 + 2, y2 - 2, x1 + 1, y2 - 1);
    fill_triangle(x1 + 1, y1 + 1, x2 - 1, y1 + 1, x2 - 2, y1 + 2);
    fill_triangle(x1 + 1, y1 + 1, x2 - 2, y1 + 2, x1 + 2, y1 + 2);
    triangle_in(second, x1 + 1, y2 - 1, x1 + 2, y2 - 2, x2 - 2, y2 - 2);
    fill_triangle(x1 + 1, y2 - 1, x2 - 2, y2 - 2, x2 - 1, y2 - 1);
    fill_triangle(x2 - 1, y2 - 1, x2 - 2, y2 - 2, x2 - 2, y1 + 2);
    fill_triangle(x2 - 1, y2 - 1, x2 - 2, y1 + 2, x2 - 1, y1 + 1);
    if (outlined) {
        set_pen(PEN_REPLACE, g_ui.black);
        draw_line(x1, y2 - 1, x1, y1 + 1);
        draw_line(x1 + 1, y1, x2 - 1, y1);
        draw_line(x2, y1 + 1, x2, y2 - 1);
        draw_line(x1 + 1, y2, x2 - 1, y2);
    }
}

void draw_sunken_frame(int x1, int y1, int x2, int y2) {
    line_in(g_ui.dark_grey, x1, y2, x1, y1);
    draw_line(x1, y1, x2, y1);
    // White comes second and so owns the bottom left and top right corners.
    line_in(g_ui.white, x1, y2, x2, y2);
    draw_line(x2, y2, x2, y1);
}

void draw_shadow_text(const char* text, int x, int y) {
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, x, y + 1);
    draw_text(text, x + 1, y);
    set_pen(PEN_REPLACE, g_ui.white);
    // White has to come last, over the black copies one pixel down and one to the right. The
    // shadow makes the text one column and one row larger, which counts when clearing it.
    draw_text(text, x, y);
}

void draw_centred_text(const char* text, int y) { draw_shadow_text(text, 320 - 4 * text_length(text), y); }

void draw_message_bar(const char* text) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(1, 447, 299, 478);
    line_in(g_ui.dark_grey, 10, 452, 293, 452);
    draw_line(10, 452, 10, 473);
    line_in(g_ui.white, 10, 473, 293, 473);
    draw_line(293, 473, 293, 452);
    if (text) {
        set_pen(PEN_REPLACE, g_ui.black);
        // Up to 34 characters stay inside the frame: they run from column 19 to 290, and the
        // inside ends at 292.
        draw_text(text, 155 - 4 * text_length(text), 458);
    }
}

void set_message(const char* text) {
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    // Clears just the inside of the frame, so draw_message_bar must have been called before. A
    // null text leaves the bar empty.
    fill_rect(11, 453, 292, 472);
    if (text) {
        set_pen(PEN_REPLACE, g_ui.black);
        draw_text(text, 155 - 4 * text_length(text), 458);
    }
}
