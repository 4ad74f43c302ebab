// The object picker dialog with its grid, scroll bar and auto-repeating arrows.
#include "editor/object_picker.h"

#include <cstdio>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/scene.h"

namespace {

// Lets the user pick one object of a pack from a scrolling grid laid over the work area.
// pick_object draws the dialog, polls the mouse until a cell, Cancel or a spot outside is clicked,
// then has the scene redrawn and returns the object's index or -1. The scroll value counts
// objects, not rows, and moves by 6; the grid, bar and arrows are all drawn from it and the pack's
// count.
enum { GRID_ROWS = 4, GRID_COLUMNS = 6, GRID_CELLS = 24, REPEAT_DELAY_RETRACES = 25 };

// Icons are 64 pixels wide and sit 76 apart across and 88 down, so the last column starts at 408.
// frame_cell repeats these steps with its own offsets, so both have to change together.
int cell_x(int c) { return 28 + 76 * c; }
int cell_y(int r) { return 50 + 88 * r; }

void frame_cell(int cell, int colour) {
    const int r = cell / GRID_COLUMNS, c = cell % GRID_COLUMNS;
    set_pen(PEN_REPLACE, colour);
    frame_rect(25 + 76 * c, 47 + 88 * r, 95 + 76 * c, 117 + 88 * r);
}

int hovered_cell(const CyoEditor& e, int kind, int scroll) {
    for (int cell = 0; cell < GRID_CELLS; ++cell) {
        // Cells past the pack's end cannot be hit: 28 objects scrolled to 6 leave cells 22 and 23
        // dead.
        if (scroll + cell >= e.pack_counts[kind]) break;
        const int x = cell_x(cell % GRID_COLUMNS), y = cell_y(cell / GRID_COLUMNS);
        if (in_region(x, y, x + 63, y + 63)) return cell;
    }
    return -1;
}

void draw_title(int kind) {
    char title[64];
    snprintf(title, sizeof title, "Select a '%s' item to add...", kKindLabels[kind]);
    const int x = 261 - 4 * int(std::strlen(title));
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(title, x, 22);
    draw_text(title, x, 21);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(title, x - 1, 21);
}

// Steps while the button stays down: once at once, then after 25 retraces once a retrace.
void repeat_scroll(const CyoEditor& e, int kind, int* scroll, int step) {
    auto can_step = [&] { return step < 0 ? *scroll > 0 : *scroll + GRID_CELLS < e.pack_counts[kind]; };
    auto do_step = [&] {
        *scroll += step;
        wait_retrace();
        draw_scroll_bar(e, kind, *scroll);
        draw_object_grid(e, kind, *scroll);
    };
    // The first step is not tested, so callers check beforehand that one is possible.
    do_step();
    int waited = 0;
    for (;;) {
        poll_mouse();
        if (g_pointer.buttons == 0 || !can_step()) break;
        if (waited < REPEAT_DELAY_RETRACES) {
            wait_retrace();
            ++waited;
            continue;
        }
        // waited stays at its limit, so later turns come straight here; do_step waits for a
        // retrace itself, which sets the pace.
        do_step();
    }
}

}  // namespace

void draw_object_grid(const CyoEditor& e, int kind, int scroll) {
    const int count = e.pack_counts[kind];
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            const int index = scroll + GRID_COLUMNS * r + c;
            if (index < count) {
                draw_menu_icon(e, kind, index, cell_x(c), cell_y(r));
            } else {
                set_pen(PEN_REPLACE, g_ui.black);
                fill_rect(cell_x(c), cell_y(r), cell_x(c) + 63, cell_y(r) + 63);
            }
        }
        // Later rows are left untouched: they are empty only when the pack has at most 18 objects,
        // too few to scroll, and pick_object has already blacked them.
        if (scroll + GRID_COLUMNS * (r + 1) >= count) break;
    }
}

void draw_scroll_bar(const CyoEditor& e, int kind, int scroll) {
    // Counting at least one object avoids dividing by zero below for an empty pack.
    const int n = e.pack_counts[kind] > 0 ? e.pack_counts[kind] : 1;
    const int end = scroll + 23 < n ? scroll + 23 : n;
    set_pen(PEN_REPLACE, g_ui.dark_grey);
    fill_rect(486, 49, 496, 381);
    // The track is 330 pixels long: 48 objects at scroll 12 give t = 82 and b = 35 x 330 / 48 =
    // 240.
    const int t = scroll * 330 / n, b = end * 330 / n;
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(488, t + 51, 494, b + 49);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(487, t + 50, 495, b + 50);
}

void draw_scroll_up(const CyoEditor&, int, int scroll, int pressed, int with_arrow) {
    draw_button(400, 400, 50, 22, pressed, nullptr);
    if (!with_arrow) return;
    set_pen(PEN_REPLACE, scroll == 0 ? g_ui.dark_grey : g_ui.black);
    fill_triangle(405, 416, 425, 406, 444, 416);
}

void draw_scroll_down(const CyoEditor& e, int kind, int scroll, int pressed, int with_arrow) {
    draw_button(450, 400, 50, 22, pressed, nullptr);
    if (!with_arrow) return;
    // Grey by the same test that stops repeat_scroll going down: no object lies beyond the 24
    // cells.
    set_pen(PEN_REPLACE, scroll + GRID_CELLS >= e.pack_counts[kind] ? g_ui.dark_grey : g_ui.black);
    fill_triangle(455, 406, 494, 406, 475, 416);
}

int pick_object(CyoEditor* editor, int kind, int* scroll) {
    const CyoEditor& e = *editor;
    draw_panel(10, 10, 510, 430, "R");
    draw_panel(20, 14, 500, 34, "sn");
    draw_title(kind);
    draw_sunken_frame(20, 38, 500, 392);
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(21, 39, 499, 391);
    draw_button(20, 400, 80, 22, 0, "Cancel");
    draw_scroll_bar(e, kind, *scroll);
    draw_scroll_up(e, kind, *scroll, 0, 1);
    draw_scroll_down(e, kind, *scroll, 0, 1);
    draw_object_grid(e, kind, *scroll);
    show_pointer();
    // The kind options lie at x 529 and beyond, so a button still held from there would count as a
    // click outside the dialog and close it at once.
    wait_release();

    int hovered = -1, result = -1;
    for (;;) {
        poll_mouse();
        const bool down = g_pointer.buttons != 0;
        if (down && !in_region(10, 10, 510, 430)) {
            hide_pointer();
            break;
        }
        if (down && in_region(20, 400, 100, 420)) {
            hide_pointer();
            draw_button(20, 400, 80, 22, 1, "Cancel");
            wait_release();
            delay_tenths(1);
            draw_button(20, 400, 80, 22, 0, "Cancel");
            delay_tenths(1);
            break;
        }
        if (down && in_region(400, 400, 450, 422)) {
            if (*scroll == 0) continue;
            hide_pointer();
            draw_scroll_up(e, kind, *scroll, 1, 0);
            repeat_scroll(e, kind, scroll, -GRID_COLUMNS);
            draw_scroll_up(e, kind, *scroll, 0, 1);
            draw_scroll_down(e, kind, *scroll, 0, 1);
            show_at_once();
            continue;
        }
        if (down && in_region(450, 400, 500, 422)) {
            if (*scroll + GRID_CELLS >= e.pack_counts[kind]) continue;
            hide_pointer();
            draw_scroll_down(e, kind, *scroll, 1, 0);
            repeat_scroll(e, kind, scroll, GRID_COLUMNS);
            draw_scroll_up(e, kind, *scroll, 0, 1);
            draw_scroll_down(e, kind, *scroll, 0, 1);
            show_at_once();
            continue;
        }
        const int now = hovered_cell(e, kind, *scroll);
        if (now != hovered) {
            hide_pointer();
            if (hovered >= 0) frame_cell(hovered, g_ui.black);
            if (now >= 0) frame_cell(now, g_ui.white);
            show_at_once();
            hovered = now;
        }
        if (hovered >= 0 && down) {
            hide_pointer();
            // hovered was refreshed in this same turn, so the click takes the cell now under the
            // pointer: scroll 6 and cell 3 give object 9.
            result = *scroll + hovered;
            break;
        }
    }
    // Every way out of the loop arrives with the pointer hidden, so the scene is repainted over
    // the dialog before the pointer returns.
    show_scene(e);
    show_pointer();
    return result;
}
