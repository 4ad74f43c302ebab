// Placing copies of the picked object under a flashing outline that follows the pointer.
#include <cstdio>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/editor_screen.h"
#include "editor/object_picker.h"
#include "editor/scene.h"

namespace {

// Lets the user drop copies of one object into the scene until Esc or a click meant for the
// caller. The outer loop runs once per copy; the inner one moves the outline with the pointer and
// polls keys and buttons. The outline is XORed, so it has to be drawn again at the same place and
// in the same colour before the Screen changes. Outline and mouse pointer take turns, inside and
// outside the work area.
int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

bool pointer_in_work_area() { return g_pointer.x < WORK_AREA_WIDTH && g_pointer.y < WORK_AREA_HEIGHT; }

struct Outline {
    int w1, h1;
    int first_colour, last_colour;
    int colour;
    // XOR, so drawing it again in the same colour takes it away.
    void draw(int px, int py, int with_colour) const {
        set_pen(PEN_XOR, with_colour);
        frame_rect(px - w1, py - h1, px, py);
    }
    // Wraps at the end of the range: 11, 12, 13, 14, 15, then 11 again at 16 colours.
    void advance() { colour = colour == last_colour ? first_colour : colour + 1; }
};

}  // namespace

int place_objects(CyoEditor* editor, int kind, int index) {
    CyoEditor& e = *editor;
    int w, h;
    object_size(e, kind, index, &w, &h);
    // The frame's corners are inclusive, so a 40 x 30 object needs offsets of 39 and 29 from (px,
    // py), its lower right corner.
    Outline outline{w - 1, h - 1, 0, 0, 0};
    if (e.colours == 16) {
        outline.first_colour = 11;
        outline.last_colour = 15;
    } else {
        outline.first_colour = 48;
        outline.last_colour = 63;
    }
    int px = clamp(g_pointer.x, outline.w1, WORK_AREA_WIDTH - 1);
    int py = clamp(g_pointer.y, outline.h1, WORK_AREA_HEIGHT - 1);
    hide_pointer();
    show_preview(e, kind, index);
    outline.colour = outline.first_colour;

    int result = 0;
    for (;;) {
        bool inside = pointer_in_work_area();
        int shown = outline.colour;  // the colour the outline on the Screen was drawn in
        if (inside)
            outline.draw(px, py, shown);
        else
            show_pointer();
        // A button held on entry must be seen up before a press counts, or one long press would
        // place copy after copy.
        bool released = false, confirm = false;
        result = 0;
        for (;;) {
            if (confirm) break;
            const bool now = pointer_in_work_area();
            if (inside && !now) {
                outline.draw(px, py, shown);
                show_at_once();
                inside = false;
            } else if (!inside && now) {
                hide_pointer();
                px = g_pointer.x;
                py = g_pointer.y;
                shown = outline.colour;
                outline.draw(px, py, shown);
                inside = true;
            }
            const int nx = clamp(g_pointer.x, outline.w1, WORK_AREA_WIDTH - 1);
            const int ny = clamp(g_pointer.y, outline.h1, WORK_AREA_HEIGHT - 1);
            // The corner is held to (w1, h1) at least, so the object stays inside the work area.
            if (now && (g_pointer.x < outline.w1 || g_pointer.y < outline.h1))
                set_pointer_position(g_pointer.x > outline.w1 ? g_pointer.x : outline.w1,
                                     g_pointer.y > outline.h1 ? g_pointer.y : outline.h1);
            if (inside) {
                outline.advance();
                wait_retrace();
                // Taken away in the old colour, since advance() has already changed
                // outline.colour.
                outline.draw(px, py, shown);
                px = nx;
                py = ny;
                shown = outline.colour;
                outline.draw(px, py, shown);
                char text[32];
                snprintf(text, sizeof text, "(%d, %d)", px, py);
                set_message(text);
                set_pen(PEN_XOR, outline.colour);
            }
            poll_mouse();
            if (poll_key() == 27) {
                result = PLACE_ENDED_BY_ESC;
                break;
            }
            if (g_pointer.buttons == 0) {
                released = true;
            } else if (released && g_pointer.buttons == 2) {
                result = PLACE_CLICK_PENDING;
                break;
            } else if (released && pointer_in_work_area()) {
                // Acted on at the top of the next pass, before px and py change, so the copy lands
                // where the outline was last drawn.
                confirm = true;
            } else if (released) {
                result = PLACE_CLICK_PENDING;
                break;
            }
        }
        if (inside)
            outline.draw(px, py, shown);
        else
            hide_pointer();
        if (result != 0) break;
        // From the lower right corner back to the top left: (39, 29) with a 40 x 30 object gives
        // (0, 0).
        add_scene_item(&e, kind, index, px - outline.w1, py - outline.h1);  // refused when full
        build_depth_map(&e);
        show_scene(e);
        wait_release();
    }
    // After a pending click there is no wait: the caller has to find the press still unhandled.
    if (result == PLACE_ENDED_BY_ESC) wait_release();
    show_preview(e, -1, -1);
    set_message(" ");
    show_pointer();
    return result;
}
