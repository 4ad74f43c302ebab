// The options dialog over the main menu: radio groups, the volume bar, the two text fields.
#include "options/options.h"

#include <cstdio>
#include <cstring>

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/press_feedback.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "gallery/bar_icons.h"
#include "gallery/gallery_bar.h"
#include "gallery/picture_index.h"
#include "music/music_glue.h"
#include "core/shell_calls.h"
#include "core/settings.h"

// Runs the options dialog as one loop that waits for a click, finds the control under it and
// changes g_settings at once, redrawing only the buttons concerned. There is no cancel: OK is the
// only way out, and only then is a changed sound system acted on, through the two function
// pointers here. Drawing takes a movable top, while the click regions are fixed to a top of 120. A
// branch that draws hides the pointer first, and the pointer comes back once the mouse button is
// up.
OptionsSoundSteps g_options_sound_steps = {sound_set_up, sound_shut_down};

namespace {

enum { TOP = 120, BOTTOM = 440 };
// 255 divides evenly by the step of 5, so 51 steps lead from one end of the bar to the other.
enum { VOLUME_MAX = 255, VOLUME_STEP = 5, REPEAT_DELAY_RETRACES = 25 };
enum { LEFT_BUTTON_X = 130, RIGHT_BUTTON_X = 286, VOLUME_BUTTON_Y = 266 };
enum { PATH_TEXT_X = 230, PATH_TEXT_Y = 330, NAME_TEXT_X = 230, NAME_TEXT_Y = 370 };

const char* const kQualityLabels[5] = {"Minimum (Fastest)", "Low", "Medium", "High", "Maximum (Slowest)"};
const char* const kPortLabels[3] = {"LPT 1", "LPT 2", "LPT 3"};

int text_length(const char* text) { return (int)strlen(text); }

// The volume the bar shows and steps: Settings.volume brought into 0..255 when the dialog opens.
// Settings.volume itself changes only when the user steps it, so a value from "vantapol.cfg"
// the bar cannot show is saved back as it was unless the user moved the knob.
int g_shown_volume;

int volume_in_range(int volume) { return volume < 0 ? 0 : volume > VOLUME_MAX ? VOLUME_MAX : volume; }

// Radio buttons: the current one pressed. A value the group does not offer (from a hand-edited
// "vantapol.cfg") has no button to raise or press.
void sound_button(int system, int pressed) {
    if (system != 0 && system != 1) return;
    draw_button(130, 190 + 20 * system, 180, 18, pressed, nullptr);
}

void quality_button(int quality, int pressed) {
    if (quality < 0 || quality > 4) return;
    draw_button(330, 190 + 20 * quality, 180, 18, pressed, nullptr);
}

// Takes any port number, so the old choice can be raised even when the setting holds a port with
// no button here.
void port_button(int port, int pressed) {
    if (port < 0 || port > 2) return;
    draw_button(130, 325 + 20 * port, 64, 18, pressed, nullptr);
}

void draw_volume_bar() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(156, 267, 283, 286);
    draw_button(156 + g_shown_volume * 112 / VOLUME_MAX, 267, 16, 20, 0, nullptr);
}

// A path from "vantapol.cfg" may be longer than the field: its tail is shown, never more.
void draw_field_text(const char* text, int x, int y, int right) {
    // Works on a copy, so shortening the text for display cannot touch the setting itself. Eight
    // pixels a character give the path field room for (509 - 230) / 8 = 34 characters and the name
    // field for 11.
    char shown[96];
    snprintf(shown, sizeof shown, "%s", text);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(x - 5, y - 4, right, y + 12);
    draw_shadow_text(path_for_field(shown, (right - x) / 8), x, y);
}

void press_and_release(int x, int y, int width, int height) { show_button_press(x, y, width, height); }

int step_volume(int delta) {
    const int v = volume_in_range(g_shown_volume + delta);
    g_shown_volume = v;
    g_settings.volume = v;
    wait_retrace();
    draw_volume_bar();
    return delta < 0 ? v > 0 : v < VOLUME_MAX;  // 1 while there is room for another step
}

// Polls first, so that the loops waiting on it notice when the button is let go.
int button_held() {
    poll_mouse();
    return g_pointer.buttons != 0;
}

// One step at once, then after a pause a step at every poll while the button stays down.
void hold_volume_button(int x, int delta) {
    hide_pointer();
    draw_button(x, VOLUME_BUTTON_Y, 24, 22, 1, nullptr);
    int room = step_volume(delta);
    // The pause ends early when the button goes up, and the next loop then finds it up as well, so
    // a short click moves the volume by one step only. At the end of the range both loops are
    // skipped.
    for (int i = 0; i < REPEAT_DELAY_RETRACES && room && button_held(); ++i) wait_retrace();
    while (room && button_held()) room = step_volume(delta);
    wait_release();
    draw_button(x, VOLUME_BUTTON_Y, 24, 22, 0, nullptr);
    show_at_once();
}

// Compares with the setting the dialog opened with, so switching back and forth before OK does
// nothing. Going from 1 to 0 shuts down, and arriving at 1 from any other value sets up.
void finish_sound_change(int system_on_opening) {
    if (g_settings.sound_system == system_on_opening) return;
    if (system_on_opening == 1 && g_settings.sound_system == 0) {
        // The shutdown step looks at the setting, so it must still see the card it shuts down.
        g_settings.sound_system = 1;
        g_options_sound_steps.shut_down();
        g_settings.sound_system = 0;
    } else if (g_settings.sound_system == 1) {
        g_options_sound_steps.set_up();
    }
}

}  // namespace

void draw_options(int top, int bottom, const char* wallpaper_name) {
    const int d = top - TOP;  // the layout is given for a top of 120
    draw_panel(100, top, 540, bottom, "R");
    draw_panel(108, 128 + d, 532, 154 + d, "sn");
    const char* title = "Vantapolis Options";
    const int tx = 321 - 4 * text_length(title);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(title, tx, 138 + d);
    draw_text(title, tx, 137 + d);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(title, tx - 1, 137 + d);

    draw_panel(108, 160 + d, 532, 432 + d, "sn");
    draw_panel(120, 168 + d, 520, 295 + d, "sn");
    draw_panel(120, 300 + d, 204, 395 + d, "sn");
    draw_panel(214, 300 + d, 520, 395 + d, "sn");
    draw_panel(276, 399 + d, 363, 426 + d, "sn");
    draw_button(280, 403 + d, 80, 20, 0, "OK");

    draw_shadow_text("Sound System:", 130, 178 + d);
    draw_button(130, 190 + d, 180, 18, g_settings.sound_system == 0, "None");
    draw_button(130, 210 + d, 180, 18, g_settings.sound_system == 1, "Soundblaster");
    draw_shadow_text("Sound Quality:", 330, 178 + d);
    for (int q = 0; q < 5; ++q)
        draw_button(330, 190 + 20 * q + d, 180, 18, g_settings.sound_quality == q, kQualityLabels[q]);

    draw_shadow_text("Volume:", 130, 256 + d);
    draw_button(LEFT_BUTTON_X, 266 + d, 24, 22, 0, nullptr);
    draw_icon(kLeftArrowIcon, ARROW_ICON_ROWS, 133, 269 + d);
    draw_button(RIGHT_BUTTON_X, 266 + d, 24, 22, 0, nullptr);
    draw_icon(kRightArrowIcon, ARROW_ICON_ROWS, 289, 269 + d);
    set_pen(PEN_REPLACE, g_ui.black);
    frame_rect(155, 266 + d, 284, 287 + d);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(156, 267 + d, 283, 286 + d);
    draw_button(156 + volume_in_range(g_settings.volume) * 112 / VOLUME_MAX, 267 + d, 16, 20, 0, nullptr);

    draw_shadow_text("Printer:", 130, 313 + d);
    for (int p = 0; p < 3; ++p) draw_button(130, 325 + 20 * p + d, 64, 18, g_settings.lpt == p, kPortLabels[p]);

    draw_shadow_text("Windows Path:", 224, 313 + d);
    draw_sunken_frame(224, 325 + d, 510, 343 + d);
    draw_field_text(g_settings.windows_path, PATH_TEXT_X, PATH_TEXT_Y + d, 509);
    draw_button(350, 365 + d, 160, 18, 0, "Make Wallpaper...");
    draw_shadow_text("Save as:", 224, 355 + d);
    draw_sunken_frame(224, 365 + d, 320, 383 + d);
    draw_field_text(wallpaper_name, NAME_TEXT_X, NAME_TEXT_Y + d, 319);
}

void edit_windows_path() {
    // The field keeps at most 30 characters; a longer path from "vantapol.cfg" stays as it is
    // until the user shortens it.
    edit_windows_path_field(g_settings.windows_path, PATH_TEXT_X, PATH_TEXT_Y);
}

void edit_wallpaper_name(char* name) { edit_wallpaper_name_field(name, NAME_TEXT_X, NAME_TEXT_Y); }

void run_options() {
    char name[WALLPAPER_NAME_SIZE] = "VantPapr";
    g_shown_volume = volume_in_range(g_settings.volume);
    draw_options(TOP, BOTTOM, name);
    const int system_on_opening = g_settings.sound_system;
    wait_release();
    show_pointer();
    for (;;) {
        wait_click();
        if (in_region(280, 403, 360, 423)) {
            hide_pointer();
            press_and_release(280, 403, 80, 20);
            wait_release();
            finish_sound_change(system_on_opening);
            return;
        }
        if (in_region(130, 266, 154, 288) && g_shown_volume > 0) {
            hold_volume_button(LEFT_BUTTON_X, -VOLUME_STEP);
            continue;  // the pointer is already back
        }
        if (in_region(286, 266, 310, 288) && g_shown_volume < VOLUME_MAX) {
            hold_volume_button(RIGHT_BUTTON_X, VOLUME_STEP);
            continue;
        }
        int handled = 0;
        for (int p = 0; p < 3 && !handled; ++p)
            // x + width, y + height, as every other region of the dialog runs.
            if (p != g_settings.lpt && in_region(130, 325 + 20 * p, 194, 343 + 20 * p)) {
                hide_pointer();
                port_button(p, 1);
                port_button(g_settings.lpt, 0);
                g_settings.lpt = p;
                handled = 1;
            }
        if (!handled && in_region(224, 325, 510, 343)) {
            hide_pointer();
            edit_windows_path();
            handled = 1;
        } else if (!handled && in_region(224, 365, 320, 383)) {
            hide_pointer();
            edit_wallpaper_name(name);
            handled = 1;
        } else if (!handled && in_region(350, 365, 510, 383)) {
            hide_pointer();
            draw_button(350, 365, 160, 18, 1, nullptr);
            wait_release();
            delay_tenths(1);
            const int picked = pick_from_list(g_stereogram_index.title, g_stereogram_index.count,
                                              "Select a wallpaper...", 40, 1);
            if (picked >= 0) make_wallpaper(picked, name);
            draw_main_menu();
            draw_options(TOP, BOTTOM, name);
            handled = 1;
        } else if (!handled && ((g_settings.sound_system != 0 && in_region(130, 190, 310, 208)) ||
                                (g_settings.sound_system != 1 && in_region(130, 210, 310, 228)))) {
            hide_pointer();
            sound_button(g_settings.sound_system, 0);
            g_settings.sound_system = in_region(130, 190, 310, 208) ? 0 : 1;
            sound_button(g_settings.sound_system, 1);
            wait_release();
            delay_tenths(1);
            handled = 1;
        }
        for (int q = 0; q < 5 && !handled; ++q)
            if (q != g_settings.sound_quality && in_region(330, 190 + 20 * q, 510, 208 + 20 * q)) {
                hide_pointer();
                quality_button(g_settings.sound_quality, 0);
                g_settings.sound_quality = q;
                quality_button(q, 1);
                wait_release();
                delay_tenths(1);
                handled = 1;
            }
        if (!handled) continue;
        wait_release();
        show_pointer();
    }
}
