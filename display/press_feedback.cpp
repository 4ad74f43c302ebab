// The feedback every clickable button gives: pressed until the release, then raised again.
#include "display/press_feedback.h"

#include "display/pointer.h"
#include "display/widgets.h"

void show_button_press(int x, int y, int width, int height, int after_tenths) {
    draw_button(x, y, width, height, 1, nullptr);
    wait_release();
    delay_tenths(1);
    draw_button(x, y, width, height, 0, nullptr);
    delay_tenths(after_tenths);
}
