// Drawing the editor screen and setting its palette.
#include "editor/editor_screen.h"

#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/scene.h"

// Sets the editor's grey palette and draws the fixed parts around the work area. A palette
// function has to run first, since it clears the screen and picks the g_ui colours the drawing
// functions use. The button table is indexed by the BUTTON_ constants, so its order has to match
// them. The button bar starts at y 446 and the side panel at x 520, which leaves 520 x 446 pixels
// for the scene.
const EditorButton kEditorButtons[EDITOR_BUTTONS] = {
    {"Exit", 587, 40, 639},  {"New", 304, 32, 336},  {"Delete", 340, 56, 396},
    {"Save", 400, 40, 440},  {"Load", 444, 40, 484}, {"Stereogram", 488, 88, 576},
};

const int kKindOptionY[6] = {22, 56, 90, 160, 194, 228};

namespace {

void fill_editor_palette(bool keep_thumbnails) {
    const bool sixteen = g_screen.colour_count == 16;
    // The brightest grey is 15 x 16 = 240 in 16 colours and 63 x 4 = 252 in 256.
    const int greys = sixteen ? 16 : 64, step = sixteen ? 16 : 4;
    for (int i = 0; i < 256; ++i) {
        if (i < greys) {
            for (int c = 0; c < 3; ++c) g_saved_palette.rgb[i][c] = step * i;
        } else if (!keep_thumbnails || i < 64) {
            // Entries between the greys and 64 go black in either case; those from 64 up hold the
            // colours load_background wrote.
            for (int c = 0; c < 3; ++c) g_saved_palette.rgb[i][c] = 0;
        }
    }
    g_palette = g_saved_palette;
    // The colours are picked before g_ui.black is used, and the palette is uploaded last, once the
    // screen is cleared.
    pick_ui_colours();
    black_out_palette();
    build_pointer_images();
    set_pen(PEN_REPLACE, g_ui.black);
    clear_screen();
    upload_palette(g_screen.colour_count, g_palette);
}

void heading(const char* text, int y) {
    // Centres the text on x 580 at 8 pixels a letter: "Graphics" starts at 580 - 32 = 548.
    const int x = 580 - 4 * int(std::strlen(text));
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, x, y + 1);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(text, x, y);
}

}  // namespace

void set_editor_palette() { fill_editor_palette(false); }

void restore_editor_palette() { fill_editor_palette(true); }

void draw_editor_button(int button, int pressed) {
    const EditorButton& b = kEditorButtons[button];
    draw_button(b.x, EDITOR_BUTTON_Y, b.width, EDITOR_BUTTON_HEIGHT, pressed, b.label);
}

void draw_button_bar() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(0, 446, 639, 479);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(0, 446, 639, 479);
    frame_rect(3, 449, 636, 476);
    draw_line(300, 449, 300, 476);
    draw_line(580, 449, 580, 476);
    // The MessageBar's sunken edge, as draw_message_bar draws it.
    set_pen(PEN_REPLACE, g_ui.dark_grey);
    draw_line(10, 452, 293, 452);
    draw_line(10, 452, 10, 473);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_line(10, 473, 293, 473);
    draw_line(293, 473, 293, 452);
    for (int b = 0; b < EDITOR_BUTTONS; ++b) draw_editor_button(b, 0);
}

void draw_side_panel() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(520, 0, 639, 445);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(520, 0, 639, 445);
    frame_rect(523, 3, 636, 442);
    draw_sunken_frame(526, 6, 633, 124);
    heading("Graphics", 10);
    draw_sunken_frame(526, 144, 633, 262);
    heading("Text", 148);
    draw_sunken_frame(544, 292, 616, 364);
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(545, 293, 615, 363);
}

void draw_kind_option(int kind, int pressed, int current_kind) {
    draw_option_button(529, kKindOptionY[kind], 102, 32, pressed, kKindLabels[kind], kind == current_kind);
}

void draw_kind_options(int current_kind) {
    for (int k = 0; k < 6; ++k) draw_kind_option(k, 0, current_kind);
}

void show_preview(const CyoEditor& e, int kind, int index) {
    if (kind < 0) {
        set_pen(PEN_REPLACE, g_ui.black);
        fill_rect(545, 293, 615, 363);
        return;
    }
    // The 64-pixel icon covers x 548 to 611, inside the box's 545 to 615.
    draw_menu_icon(e, kind, index, 548, 296);
}
