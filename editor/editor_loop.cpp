// The editor's command loop: buttons, kind options, selecting with the right button, dragging.
#include <cstdio>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/object_picker.h"
#include "editor/scene.h"
#include "editor/scene_file.h"

namespace {

// Runs the editor from loading to leaving. run_editor draws the screen, loads the library and
// enters editor_loop, which handles one click per turn: buttons first, then kind options, then the
// work area, where the left button drags the selection and the right one picks another item. After
// a delete or a drag the depth map is cleared and rebuilt before the scene is shown. The pointer
// is hidden before drawing starts.
enum { LEFT_BUTTON = 1, RIGHT_BUTTON = 2 };

int clamp(int v, int low, int high) {
    if (v < low) v = low;
    if (v > high) v = high;
    return v;
}

bool on_button(int b) {
    // x2 is not x + width: Exit is drawn 40 pixels wide from 587 but takes clicks up to 639.
    const EditorButton& k = kEditorButtons[b];
    return in_region(k.x, EDITOR_BUTTON_Y, k.x2, EDITOR_BUTTON_Y + EDITOR_BUTTON_HEIGHT);
}

// Pressed, released, 100 ms, raised: the start of every button's feedback.
void press_button(int b) {
    // Returns with the pointer hidden and the button still drawn down; the caller draws it raised.
    hide_pointer();
    draw_editor_button(b, 1);
    wait_release();
    delay_tenths(1);
}

int kind_option_at() {
    for (int k = 0; k < CYO_PACKS; ++k)
        if (in_region(529, kKindOptionY[k], 639, kKindOptionY[k] + 32)) return k;
    return -1;
}

}  // namespace

void drag_selected_item(CyoEditor* e) {
    const int i = e->selected;
    int w, h, x, y;
    if (!scene_item_size(*e, i, &w, &h) || !scene_item_position(*e, i, &x, &y)) return;
    int last_x = x + w / 2, last_y = y + h / 2;
    // The item follows the pointer by its centre, so the pointer is moved there first: for a 50 x
    // 40 item at (100, 60) that is (125, 80).
    set_pointer_position(last_x, last_y);
    // The pointer arrives at the centre with the next poll.
    g_pointer.x = last_x;
    g_pointer.y = last_y;
    while (g_pointer.buttons != 0) {
        if (g_pointer.x != last_x || g_pointer.y != last_y) {
            char text[32];
            snprintf(text, sizeof text, "(%d, %d)", last_x, last_y);
            set_message(text);
        }
        // Keeps the item in the work area: with w = 50, cx runs from 25 to 494 and the left edge
        // from 0 to 469.
        const int cx = clamp(g_pointer.x, w / 2, WORK_AREA_WIDTH - 1 - w / 2);
        const int cy = clamp(g_pointer.y, h / 2, WORK_AREA_HEIGHT - 1 - h / 2);
        if (cx != last_x || cy != last_y) {
            wait_retrace();
            // outline_item is given only the item's number, so the old place has to be outlined
            // before the move and the new one after it.
            outline_item(*e, i);
            move_scene_item(e, i, cx - w / 2, cy - h / 2);
            outline_item(*e, i);
        }
        poll_mouse();
        last_x = cx;
        last_y = cy;
    }
    set_message(" ");
    clear_depth_map(e);
    build_depth_map(e);
    show_scene(*e);
}

void editor_loop(CyoEditor* e) {
    // Loading has put thumbnail colours in g_saved_palette since the screen was drawn, so the
    // working palette is copied and uploaded again.
    g_palette = g_saved_palette;
    upload_palette(g_screen.colour_count, g_palette);
    int kind = 0, scroll = 0, placement = 0;
    draw_message_bar("Ready!");
    show_pointer();

    for (;;) {
        // A click left pending by place_objects is handled as this turn's click instead of waiting
        // for a new one; the reset below makes that happen once.
        if (placement != PLACE_CLICK_PENDING) wait_click();
        placement = 0;

        if (on_button(BUTTON_EXIT)) {
            press_button(BUTTON_EXIT);
            draw_editor_button(BUTTON_EXIT, 0);
            delay_tenths(2);
            return;
        }
        if (on_button(BUTTON_NEW)) {
            hide_pointer();
            draw_editor_button(BUTTON_NEW, 1);
            clear_scene(e);
            show_scene(*e);
            wait_release();
            delay_tenths(1);
            draw_editor_button(BUTTON_NEW, 0);
            delay_tenths(2);
            show_pointer();
            continue;
        }
        if (on_button(BUTTON_DELETE)) {
            press_button(BUTTON_DELETE);
            draw_editor_button(BUTTON_DELETE, 0);
            delay_tenths(2);
            const int selected = selected_item(*e);
            if (selected >= 0) {
                delete_scene_item(e, selected);
                clear_depth_map(e);
                build_depth_map(e);
                show_scene(*e);
            }
            show_pointer();
            continue;
        }
        if (on_button(BUTTON_SAVE) || on_button(BUTTON_LOAD)) {
            const int b = on_button(BUTTON_SAVE) ? BUTTON_SAVE : BUTTON_LOAD;
            press_button(b);
            if (b == BUTTON_SAVE)
                save_scene_command(e);
            else
                load_scene_command(e);
            draw_message_bar(" ");
            draw_editor_button(b, 0);
            delay_tenths(2);
            show_pointer();
            continue;
        }
        if (on_button(BUTTON_STEREOGRAM)) {
            press_button(BUTTON_STEREOGRAM);
            draw_editor_button(BUTTON_STEREOGRAM, 0);
            delay_tenths(1);
            make_stereogram(e);
            draw_kind_options(kind);
            show_scene(*e);
            show_pointer();
            continue;
        }
        const int option = kind_option_at();
        if (option >= 0) {
            hide_pointer();
            // Has to run before kind changes, as it draws the old option unselected.
            if (option != kind) draw_option_button(529, kKindOptionY[kind], 102, 32, 0, nullptr, 0);
            kind = option;
            scroll = 0;
            draw_kind_option(kind, 1, kind);
            wait_release();
            delay_tenths(1);
            draw_kind_option(kind, 0, kind);
            delay_tenths(1);
            const int index = pick_object(e, kind, &scroll);
            // An object whose data are no usable GIF is offered by its icon but never placed.
            if (index >= 0 && object_usable(*e, kind * 256 + index)) placement = place_objects(e, kind, index);
            continue;
        }
        if (in_region(0, 0, WORK_AREA_WIDTH - 1, WORK_AREA_HEIGHT - 1)) {
            if (g_pointer.buttons == LEFT_BUTTON) {
                if (point_in_item(*e, e->selected, g_pointer.x, g_pointer.y)) {
                    hide_pointer();
                    drag_selected_item(e);
                    show_at_once();
                }
            } else if (g_pointer.buttons == RIGHT_BUTTON) {
                // Read before item_at, which gets the record non-const and may change the
                // selection.
                const int old = selected_item(*e);
                const int now = item_at(e, g_pointer.x, g_pointer.y);
                if (now != old) {
                    hide_pointer();
                    wait_retrace();
                    outline_item(*e, old);
                    outline_item(*e, now);
                    show_at_once();
                }
            }
        }
    }
}

void run_editor() {
    // No line buffer of our own: the in-memory GIF reader keeps one.
    CyoEditor* e = create_cyo_editor(g_screen.colour_count);
    if (!e) return;
    set_editor_palette();
    draw_button_bar();
    draw_side_panel();
    draw_kind_options(0);
    draw_message_bar("Loading, please wait...");
    // The library is loaded after the screen is drawn, because load_cyo_library copies the still
    // black work area as the empty depth map. A failed load skips the loop, and the record is
    // freed either way.
    if (load_cyo_library(e)) editor_loop(e);
    destroy_cyo_editor(e);
}
