// The framed box with a text that both programs draw over the Screen; it does not wait.
#include "display/message_box.h"

#include "display/screen.h"
#include "display/widgets.h"

void message_box(const char* text) {
    draw_panel(100, 200, 540, 280, "R");
    draw_panel(108, 208, 532, 272, "sn");
    set_pen(PEN_REPLACE, g_ui.white);
    // One character at a time, 51 to a line; no word wrapping and no clipping at the bottom.
    int x = 116, y = 220;
    for (const char* p = text; *p; ++p) {
        const char one[2] = {*p, '\0'};
        draw_text(one, x, y);
        x += 8;
        if (x >= 520) {
            x = 116;
            y += 10;
        }
    }
}
