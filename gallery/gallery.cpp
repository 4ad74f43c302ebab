// The stereogram gallery: list picker, viewer, second pictures and printing.
#include "gallery/gallery.h"

#include <cstdio>
#include <new>

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/screen.h"
#include "gallery/gallery_bar.h"
#include "gallery/picture_index.h"
#include "pictures/picture_loaders.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "printing/print_dialog.h"

namespace {

// Runs the viewer as two loops: the outer one loads the current picture and draws the bar around
// it, the inner one takes clicks until one asks for a reload. Previous, next and list change the
// entry, the eyes button switches between the entry's two pictures, and printing leaves both alone
// and stays in the inner loop. Buttons hide the pointer while they are redrawn, and it comes back
// once the new picture and bar are up.
struct BarButton {
    int x, width;
    int hot_x2;  // the hot region's right edge (the exit region reaches 640)
};

// The hot edge is kept apart from the width because the two do not always agree: previous is drawn
// on columns 9 to 32 with its edge at 33, list on 33 to 66 with its edge at 66.
const BarButton kExit = {EXIT_X, SMALL_BUTTON_WIDTH, 640};
const BarButton kPrevious = {PREVIOUS_X, SMALL_BUTTON_WIDTH, 33};
const BarButton kNext = {NEXT_X, SMALL_BUTTON_WIDTH, 91};
const BarButton kList = {LIST_X, LIST_BUTTON_WIDTH, 66};
const BarButton kEyes = {EYES_X, SMALL_BUTTON_WIDTH, 574};
const BarButton kPrint = {PRINT_X, SMALL_BUTTON_WIDTH, 598};

int clicked(const BarButton& b) { return in_region(b.x, BAR_BUTTON_Y, b.hot_x2, BAR_BUTTON_Y + BAR_BUTTON_HEIGHT - 1); }

// Only the borders are redrawn, so the glyph inside survives. The pointer is left hidden for the
// caller to show again.
void press_feedback(const BarButton& b) {
    hide_pointer();
    draw_bar_button(b.x, BAR_BUTTON_Y, b.width, BAR_BUTTON_HEIGHT, 1);
    wait_release();
    delay_tenths(1);
    draw_bar_button(b.x, BAR_BUTTON_Y, b.width, BAR_BUTTON_HEIGHT, 0);
    delay_tenths(2);
}

int pick_stereogram() {
    return pick_from_list(g_stereogram_index.title, g_stereogram_index.count, "Select a stereogram...", 40, 0);
}

// Expects the pointer hidden and shows it at the end. One copy of the picture area serves both as
// the source for printing and to repair the screen afterwards. If there is no memory for it, a
// message takes the title's place until a click.
void print_picture(const char* title) {
    const long size = gfx_image_size(0, 0, 639, 445);
    uint8_t* picture = new (std::nothrow) uint8_t[size];
    if (!picture) {
        bar_message("Insufficient memory to print!");
        wait_click();
        bar_message(title);
    } else {
        gfx_get_image(0, 0, 639, 445, picture);
        ScreenPicture source = {picture, &g_palette};
        print_dialog(&source, screen_pixel_source(g_screen.colour_count), 170, 70);
        // The copy puts back the picture the dialog was drawn over.
        gfx_put_image(0, 0, picture, GFX_REPLACE);
        delete[] picture;
    }
    show_pointer();
}

// Nothing to pick from: the list picker would wait for ever.
void no_stereograms() {
    bar_message("No stereograms are installed.");
    show_pointer();
    wait_click();
    hide_pointer();
}

}  // namespace

int show_gallery_picture(const char* stem, int second_on, int* second_exists) {
    const bool colours256 = g_screen.colour_count == 256;
    char second[40], path[40];
    snprintf(second, sizeof second, colours256 ? "ggrams\\%s.gif" : "ggrams16\\%s.gif", stem);
    // Opened only to see whether the file is there, and whatever second_on says, because the
    // caller needs the answer to decide if the eyes button works.
    DosFile* f = dos_open(second, "rb");
    *second_exists = f != nullptr;
    if (f) dos_close(f);
    if (second_on && *second_exists) snprintf(path, sizeof path, "%s", second);
    else snprintf(path, sizeof path, colours256 ? "ograms\\%s.gif" : "ograms16\\%s.gif", stem);
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(0, 0, 639, 445);
    // In 16 colours the picture stays hidden until the caller uploads g_palette.
    return colours256 ? show_gif(path, g_palette) : show_gif16_hidden(path, g_palette);
}

void run_gallery() {
    pick_ui_colours();
    load_ui_colours();
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(0, 0, 639, 479);
    draw_gallery_bar(-1, "", 0, 0);
    const int count = g_stereogram_index.count;
    if (count == 0) {
        no_stereograms();
        return;
    }
    int entry = pick_stereogram();
    int second_on = 0, second_exists = 0;
    for (;;) {
        const char* title = g_stereogram_index.title[entry];
        show_gallery_picture(g_stereogram_index.stem[entry], second_on, &second_exists);
        // The new picture may have brought its own palette, so the bar's colours are picked again
        // before it is drawn.
        pick_ui_colours();
        draw_gallery_bar(entry, title, second_on, second_exists);
        // Reveals the hidden picture and the finished bar in one step.
        if (g_screen.colour_count != 256) upload_palette(16, g_palette);
        show_pointer();
        for (bool reload = false; !reload;) {
            wait_click();
            if (clicked(kExit)) {
                press_feedback(kExit);
                return;
            }
            if (clicked(kPrevious)) {
                press_feedback(kPrevious);
                // Wraps round: of five entries, previous goes from 0 to 4 and next from 4 to 0.
                entry = entry == 0 ? count - 1 : entry - 1;
                second_on = 0;
                reload = true;
            } else if (clicked(kNext)) {
                press_feedback(kNext);
                entry = entry == count - 1 ? 0 : entry + 1;
                second_on = 0;
                reload = true;
            } else if (clicked(kList)) {
                press_feedback(kList);
                entry = pick_stereogram();
                second_on = 0;
                reload = true;
            } else if (second_exists && clicked(kEyes)) {
                hide_pointer();
                second_on = !second_on;
                // Drawn in its new state before the button is released, and it stays so, unlike
                // the other buttons, which spring back.
                draw_eyes_toggle(second_on);
                wait_release();
                delay_tenths(1);
                reload = true;
            } else if (clicked(kPrint)) {
                press_feedback(kPrint);
                print_picture(title);
            }
        }
    }
}
