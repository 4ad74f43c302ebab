// One screen of every widget, written as display-widgets.png in the build folder for a look by eye.
#include <cstdio>

#include "display/dialogs.h"
#include "display/widgets.h"
#include "display_fixture.h"

namespace {

TEST(Look, WidgetsScreenshot) {
    // The script supplies the click that pick_from_list waits for further down; without it the
    // dialog would sit there until the alarm in start_display ends the run.
    start_display("move 300 129\nwait 100\nclick 300 129\n");
    load_ui_colours();
    set_pen(PEN_REPLACE, BACKDROP);
    clear_screen();

    draw_panel(10, 20, 190, 300, "R");
    draw_panel(18, 28, 182, 54, "sn");
    // Seven letters of 8 pixels make 56, so starting 28 left of x = 100 centres the word in the
    // panel that spans 18 to 182.
    draw_shadow_text("Options", 100 - 28, 37);
    draw_shadow_text("Sound System:", 24, 66);
    draw_button(24, 78, 150, 18, 1, "None");
    draw_button(24, 98, 150, 18, 0, "Soundblaster");
    draw_option_button(24, 130, 150, 20, 0, "Colour", 1);
    draw_option_button(24, 152, 150, 20, 0, "Mono", 0);
    draw_sunken_frame(24, 190, 176, 208);
    set_pen(PEN_REPLACE, BLACK);
    draw_text("C:\\WINDOWS", 30, 196);
    draw_button(60, 260, 80, 20, 0, "OK");

    draw_panel(450, 20, 630, 200, "S12");
    draw_bevel(470, 40, 610, 180, 0);
    draw_bevel(490, 60, 590, 160, 1);
    draw_panel(450, 220, 630, 300, "R");
    draw_panel(456, 226, 624, 294, "sn");
    draw_centred_text("Vantapolis", 430);

    draw_message_bar("Click mouse to continue.");

    char titles[12][32];
    for (int i = 0; i < 12; ++i) snprintf(titles[i], sizeof titles[i], "Stereogram %d", i + 1);
    // The expected 3 belongs to the script's click at 300,129, so moving the list on the screen
    // means moving that click as well.
    EXPECT_EQ(pick_from_list(titles, 12, "Select a stereogram...", 40, 0), 3);

    const std::string path = std::string(VTP_BINARY_DIR) + "/display-widgets.png";
    EXPECT_EQ(host_write_screenshot(path.c_str()), 1) << path;
}

}  // namespace
