// The help screen: its own grey palette, the topic menu and the pages of a topic.
#include <initializer_list>

#include "display/pointer.h"
#include "display/press_feedback.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "help/help.h"
#include "help/help_text.h"

namespace {

// Only the top-left corner is stored; clicked and the drawing calls both take 100 x 16 as the
// size, so the two must change together.
struct Button {
    int x, y;
    const char* label;
};

const Button kMainMenu = {526, 452, "Main Menu"};
const Button kHelpMenu = {526, 452, "Help Menu"};
const Button kPrevious = {16, 452, "<<<<<"};
const Button kNext = {118, 452, ">>>>>"};

int clicked(const Button& b) { return in_region(b.x, b.y, b.x + 100, b.y + 16); }

// Leaves the pointer hidden, so callers must redraw what they need and then call show_pointer
// before the next wait.
void press_feedback(int x, int y, int width, int height) {
    hide_pointer();
    show_button_press(x, y, width, height);
}

// Entries 0 to 15 are greys in steps of 16, from 0 to 240. The rest run from green to red: entry
// 16 is (16, 239, 0), entry 255 is (255, 0, 0).
void set_help_palette() {
    for (int i = 0; i < 16; ++i) g_palette.rgb[i][0] = g_palette.rgb[i][1] = g_palette.rgb[i][2] = 16 * i;
    for (int i = 16; i < 256; ++i) {
        g_palette.rgb[i][0] = i;
        g_palette.rgb[i][1] = 255 - i;
        g_palette.rgb[i][2] = 0;
    }
}

void clear_text_field() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(12, 44, 627, 436);
}

// A character is 8 pixels wide, so half a line is 4 * length: 20 centred characters start at x
// 240.
void draw_page_line(const HelpLine& l, void*) {
    int length = 0;
    while (l.text[length]) ++length;
    draw_text(l.text, l.centred ? 320 - 4 * length : HELP_LINE_X, l.y);
}

// Topics count from 1, so topic 3 is at y 102. Drawing and click test share this, which keeps them
// in step.
int topic_y(int i) { return 56 + 23 * (i - 1); }

// A title runs to its line end; one that the file never ends there is cut where the screen ends.
void copy_title(const char* title, char* out, int columns) {
    // A null title gives an empty string. The NUL comes on top of columns, so out needs at least
    // columns + 1 bytes.
    int n = 0;
    for (; title && title[n] && n < columns; ++n) out[n] = title[n];
    out[n] = '\0';
}

}  // namespace

void help_title(const char* text) {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(12, 12, 627, 28);
    char shown[80];
    // 77 characters of 8 pixels take 616, the width of the strip from x 12 to 627.
    copy_title(text, shown, 77);
    draw_centred_text(shown, 16);
}

// The strip covers the row where the bottom buttons stand and wipes them, so a message must be
// drawn before its buttons.
void help_message(const char* text) {
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(12, 452, 627, 467);
    draw_centred_text(text, 455);
}

// Reads the page table that paginate_topic filled for the current topic; a page without an entry
// leaves the field blank.
void draw_help_page(int k) {
    clear_text_field();
    set_pen(PEN_REPLACE, g_ui.black);
    walk_help_page(g_help, k, draw_page_line, nullptr);
}

// Clicks outside the buttons are ignored. It returns with the pointer hidden, and run_help shows
// it again once the topic is drawn.
int help_menu() {
    clear_text_field();
    help_title("Help Menu");
    for (int i = 1; i <= g_help.topic_count; ++i) {
        draw_button(172, topic_y(i), 20, 20, 0, nullptr);
        set_pen(PEN_REPLACE, g_ui.black);
        char shown[80];
        copy_title(g_help.title[i], shown, 55);
        draw_text(shown, 200, topic_y(i) + 6);
    }
    help_message("Select a topic for help, or click button for main menu...          ");
    draw_button(kMainMenu.x, kMainMenu.y, 100, 16, 0, kMainMenu.label);
    show_pointer();
    for (;;) {
        wait_click();
        if (clicked(kMainMenu)) {
            press_feedback(kMainMenu.x, kMainMenu.y, 100, 16);
            return -1;
        }
        for (int i = 1; i <= g_help.topic_count; ++i)
            if (in_region(172, topic_y(i), 192, topic_y(i) + 20)) {
                press_feedback(172, topic_y(i), 20, 20);
                return i;
            }
    }
}

void run_help() {
    set_help_palette();
    black_out_palette();
    pick_ui_colours();
    build_pointer_images();
    set_pen(PEN_REPLACE, g_ui.black);
    clear_screen();
    // With anything but 256 colours only the first 16 entries, the greys, are sent.
    upload_palette(g_screen.colour_count == 256 ? 256 : 16, g_palette);

    draw_panel(0, 0, 639, 479, "R");
    draw_panel(8, 8, 631, 32, "sn");
    draw_panel(8, 40, 631, 440, "sn");
    draw_panel(8, 448, 631, 471, "sn");

    if (!load_help_text()) {
        help_message("Could not load help text!");
        wait_click();
        return;
    }
    for (;;) {
        const int n = help_menu();
        if (n < 0) break;
        // Must run before draw_help_page, since it fills the page table. A topic without text
        // gives 0 pages: the field stays empty and neither arrow responds.
        const int pages = paginate_topic(&g_help, n);
        help_title(g_help.title[n]);
        draw_help_page(0);
        // Wipes the menu's message and its Main Menu button, whose place Help Menu takes next.
        help_message(" ");
        for (const Button* b : {&kHelpMenu, &kPrevious, &kNext}) draw_button(b->x, b->y, 100, 16, 0, b->label);
        int k = 0;
        show_pointer();
        for (;;) {
            wait_click();
            const Button* b = nullptr;
            // Previous on the first page and next on the last leave b null, so the click has no
            // effect and k stays within the pages.
            if (clicked(kHelpMenu)) b = &kHelpMenu;
            else if (clicked(kPrevious) && k > 0) b = &kPrevious;
            else if (clicked(kNext) && k < pages - 1) b = &kNext;
            if (!b) continue;
            press_feedback(b->x, b->y, 100, 16);
            if (b == &kHelpMenu) break;
            k += b == &kNext ? 1 : -1;
            draw_help_page(k);
            show_pointer();
        }
    }
    // The titles and pages point into this buffer, so it is freed only after the menu loop has
    // ended.
    free_help_text(&g_help);
}
