// The installer's screens: the title picture, the display choice and the options screen.
#include "installer/install_screens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/pointer.h"
#include "display/press_feedback.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "installer/install_choices.h"
#include "installer/run_installation.h"
#include "pictures/gif_line_sinks.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "core/settings.h"

namespace {

// Draws the installer's mouse-driven screens at fixed pixel positions and stores the user's
// choices in g_install and g_settings. Painting and clicking are separate steps:
// draw_options_screen paints from g_install, then options_screen_clicks tests clicks against the
// same coordinates and repaints just the buttons that change, so a moved control must be moved in
// both. The click loops show the pointer once the drawing is done and hide it again before they
// return. Both full screens begin with show_title_picture, because it also sets the palette and
// interface colours that the panels after it are drawn in.
const char* const kQualityNames[5] = {"Minimum (Fastest)", "Low", "Medium", "High", "Maximum (Slowest)"};

// A step of 27 for buttons 26 wide leaves one empty column between neighbours: A: covers x 48 to
// 73 and B: starts at 75.
enum { DRIVE_X = 48, DRIVE_STEP = 27, DRIVE_Y = 176, DRIVE_W = 26, DRIVE_H = 18, OTHER_X = 220 };
// Both sound lists share SOUND_STEP: the last quality button starts at y = 328 + 22 * 4 = 416 and
// ends at 433, within the panel that ends at 442.
enum { SOUND_X = 436, SOUND_W = 180, SOUND_H = 18, SYSTEM_Y = 176, QUALITY_Y = 328, SOUND_STEP = 22 };

int drive_button_x(int button) { return button == OTHER_DRIVE_BUTTON ? OTHER_X : DRIVE_X + DRIVE_STEP * button; }

void draw_drive_button(int button, int pressed) {
    // Exactly a letter, a colon and the terminator.
    char label[3];
    if (button == OTHER_DRIVE_BUTTON) std::snprintf(label, sizeof label, "?:");
    else std::snprintf(label, sizeof label, "%c:", 'A' + button);
    draw_button(drive_button_x(button), DRIVE_Y, DRIVE_W, DRIVE_H, pressed, label);
}

void draw_other_drive_letter() {
    const char letter[2] = {g_install.other_drive, '\0'};
    draw_shadow_text(letter, 272, 180);
}

// Repaints the whole box after each edit: the black fill wipes the old text and cursor, which
// after a backspace reach further right than the new ones.
void draw_path_editing() {
    set_pen(PEN_REPLACE, g_ui.black);
    wait_retrace();
    fill_rect(49, 218, 303, 233);
    set_pen(PEN_REPLACE, g_ui.white);
    // The two extra bytes hold the underscore that serves as the cursor and the terminator.
    char shown[INSTALL_PATH_MAX + 2];
    std::snprintf(shown, sizeof shown, "%s_", g_install.path);
    draw_text(shown, 52, 222);
}

void draw_path_resting() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    wait_retrace();
    // One pixel inside the frame drawn from 48, 217 to 304, 234, so the frame itself is left
    // alone.
    fill_rect(49, 218, 303, 233);
    draw_shadow_text(g_install.path, 52, 222);
}

int next_key() {
    int key;
    while ((key = poll_key()) == 0) {
    }
    return key;
}

// Edits g_install.path in place, so there is no earlier text to return to, and Enter is the only
// way out.
void edit_path() {
    static const char kAllowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789;:+=_-!\\.,";
    draw_path_editing();
    // Keys typed before the box was clicked are dropped, or they would land in the path.
    flush_keys();
    for (;;) {
        int key = next_key();
        size_t length = std::strlen(g_install.path);
        if (key == 8) {
            // On an empty path backspace does nothing; without the test the index would wrap below
            // zero.
            if (length) g_install.path[length - 1] = '\0';
        } else if (key == 13) {
            draw_path_resting();
            return;
        } else {
            // Must come before the lookup, as kAllowed holds capitals only: 'c' is 99 and becomes
            // 67, 'C'.
            if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
            // A refused key leaves the box as drawn. The last character is taken at length
            // INSTALL_PATH_MAX - 1 and its terminator goes to index INSTALL_PATH_MAX, so the path
            // array needs one byte more than that maximum.
            if (!std::strchr(kAllowed, key) || length >= INSTALL_PATH_MAX) continue;
            g_install.path[length] = char(key);
            g_install.path[length + 1] = '\0';
        }
        draw_path_editing();
    }
}

void blink_cursor(int colour) {
    set_pen(PEN_REPLACE, colour);
    draw_text("_", 272, 180);
}

// Takes a single key. A letter becomes the other drive and also selects its button; anything else
// keeps the old letter and selection. Either way the box is repainted at the end, which removes
// the cursor.
void edit_other_drive() {
    set_pen(PEN_REPLACE, g_ui.black);
    wait_retrace();
    fill_rect(249, 177, 303, 192);
    blink_cursor(g_ui.white);
    flush_keys();
    int counter = 40;
    int key;
    while ((key = poll_key()) == 0) {
        wait_retrace();
        --counter;
        // The blink is counted in retraces: white while the counter runs from 40 to 20, black from
        // there to 1, then back to 40, which gives 20 white and 19 black.
        if (counter == 20) {
            blink_cursor(g_ui.black);
        } else if (counter <= 1) {
            blink_cursor(g_ui.white);
            counter = 40;
        }
    }
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key >= 'A' && key <= 'Z') {
        g_install.other_drive = char(key);
        if (g_install.drive_button != OTHER_DRIVE_BUTTON) {
            draw_drive_button(OTHER_DRIVE_BUTTON, 1);
            draw_drive_button(g_install.drive_button, 0);
            // Stored last, because the line above needs the old index to release the right button.
            g_install.drive_button = OTHER_DRIVE_BUTTON;
        }
    }
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(249, 177, 303, 192);
    draw_other_drive_letter();
}

}  // namespace

// Leaves the pointer visible, so a caller that is about to leave its screen hides it again.
void press_button(int x, int y, int width, int height) {
    hide_pointer();
    show_button_press(x, y, width, height);
    show_pointer();
}

// The two buttons must differ: the old one is drawn last, so passing the same button twice would
// leave it looking released. Callers therefore skip the button already chosen, and store the new
// index only after this call, since the old position is worked out from it.
void swap_radio(int new_x, int new_y, int new_w, int new_h, int old_x, int old_y, int old_w, int old_h) {
    hide_pointer();
    draw_button(new_x, new_y, new_w, new_h, 1, nullptr);
    draw_button(old_x, old_y, old_w, old_h, 0, nullptr);
    show_pointer();
    wait_release();
}

void draw_bullet_line(const char* text, int x, int y) {
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(x + 1, y + 2, x + 6, y + 7);
    fill_rect(x + 2, y + 1, x + 7, y + 6);
    set_pen(PEN_REPLACE, g_ui.white);
    fill_rect(x + 1, y + 1, x + 6, y + 6);
    draw_shadow_text(text, x + 12, y);
}

// Counts 8 pixels a character, so 4 for each half: 20 characters start at 320 - 80 = 240 and end
// at 400.
void centre_plain_text(const char* text, int y) { draw_text(text, 320 - 4 * int(std::strlen(text)), y); }

// The box is left on the screen when this returns, so the caller has to paint over it. Clicks
// outside both buttons are ignored.
int ask_yes_no(const char* question) {
    draw_panel(100, 200, 540, 280, "R");
    draw_panel(108, 208, 532, 272, "sn");
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(question, 320 - 4 * int(std::strlen(question)), 220);
    draw_button(220, 236, 60, 26, 0, "Yes");
    draw_button(360, 236, 60, 26, 0, "No");
    show_pointer();
    // The press that led to this question may still be held; it must end before a click can count
    // as the answer.
    wait_release();
    for (;;) {
        wait_click();
        if (in_region(220, 236, 280, 262)) {
            press_button(220, 236, 60, 26);
            hide_pointer();
            return 1;
        }
        if (in_region(360, 236, 420, 262)) {
            press_button(360, 236, 60, 26);
            hide_pointer();
            return 0;
        }
    }
}

namespace {

// The title picture as first read. A floppy installation starts on disc 1, the only disc that
// holds it; after a failure on a later disc the options screen is drawn from this copy.
uint8_t* g_title_gif = nullptr;
size_t g_title_gif_size = 0;

// True means there is a picture to show, not that it was read just now: when the file can't be
// opened or read in full, an earlier copy still counts.
bool read_title_picture() {
    DosFile* f = dos_open("bitmaps\\insttitl.gif", "rb");
    if (!f) return g_title_gif != nullptr;
    long size = dos_file_size(f);
    // An empty file or a negative size gives no buffer, which the check after the close treats as
    // a failed read.
    uint8_t* data = size > 0 ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
    size_t got = data ? dos_read(data, 1, size_t(size), f) : 0;
    dos_close(f);
    if (!data || got != size_t(size)) {
        std::free(data);
        return g_title_gif != nullptr;
    }
    // The old copy is given up only here, once the new one is complete, so a failed read can't
    // lose it.
    std::free(g_title_gif);
    g_title_gif = data;
    g_title_gif_size = got;
    return true;
}

}  // namespace

// Clears the pointer as well as freeing it, so a second call is harmless and a later screen would
// read the file again.
void forget_title_picture() {
    std::free(g_title_gif);
    g_title_gif = nullptr;
    g_title_gif_size = 0;
}

void show_title_picture() {
    // Without the picture the rows above the panels are cleared, so nothing an earlier panel
    // left there stays in sight.
    set_pen(PEN_REPLACE, g_ui.black);
    if (!read_title_picture()) {
        fill_rect(0, 0, 639, 109);
        return;
    }
    const uint8_t* data = g_title_gif;
    const size_t got = g_title_gif_size;
    // Six header bytes, then room for the tallest picture drawn, whatever height the file has.
    const long block_size = 6 + long(PICTURE_HEIGHT) * PICTURE_ROW_BYTES16;
    // Zeroed, so the last two header bytes, which are not set below, are 0.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(size_t(block_size), 1));
    if (!block) {
        fill_rect(0, 0, 639, 109);
        return;
    }
    GifDescriptor* d = &g_gif_memory;
    d->extension_handler = skip_gif_extension;
    d->line_sink = gif_plane_sink;  // rows narrower than 640 are cleared and centred
    d->sink_target = block + 6;
    int result = read_gif_memory(data, got, d);
    if (result != GIF_SUCCESS) {
        std::free(block);
        fill_rect(0, 0, 639, 109);
        return;
    }
    // Capped so that the header never promises more rows than the block holds.
    const int height = d->height < PICTURE_HEIGHT ? d->height : PICTURE_HEIGHT;
    // Width and height are stored low byte first: a height of 109 becomes 109, 0. The width is
    // fixed, as the sink fills out narrower rows.
    block[0] = uint8_t(PICTURE_WIDTH & 0xFF);
    block[1] = uint8_t(PICTURE_WIDTH >> 8);
    block[2] = uint8_t(height & 0xFF);
    block[3] = uint8_t(height >> 8);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) g_palette.rgb[i][c] = d->colour_table[i][c];
    pick_ui_colours();
    force_ui_colours(g_palette);
    // Blacked out before the image is drawn and restored by upload_palette after it, so the
    // picture isn't seen in the previous colours.
    black_out_palette();
    build_pointer_images();
    if (height > 0) gfx_put_image(0, 0, block, GFX_REPLACE);
    std::free(block);
    upload_palette(16, g_palette);
}

// Runs after settings_defaults in run_installer; the other way round, the defaults could replace
// the choice made here.
void choose_display() {
    show_title_picture();
    draw_panel(90, 140, 550, 450, "R");
    draw_panel(94, 144, 546, 446, "sn");
    draw_panel(98, 148, 542, 442, "rn");
    set_pen(PEN_REPLACE, g_ui.black);
    centre_plain_text("Please select VGA or SVGA graphics", 200);
    centre_plain_text("If you select SVGA and you experience any", 230);
    centre_plain_text("difficulties on your computer system, please", 240);
    centre_plain_text("run this installation program again and", 250);
    centre_plain_text("select VGA graphics.", 260);
    // Only decides which label says "recommended"; either button can be chosen.
    const bool svga = gfx_is_svga() != 0;
    draw_text(svga ? "Use VGA graphics" : "Use VGA graphics (recommended)", 270, 311);
    draw_text(svga ? "Use SVGA graphics (recommended)" : "Use SVGA graphics", 270, 361);
    draw_button(180, 300, 80, 30, 0, "VGA");
    draw_button(180, 350, 80, 30, 0, "SVGA");
    show_pointer();
    wait_release();
    for (;;) {
        wait_click();
        if (in_region(180, 300, 260, 330)) {
            press_button(180, 300, 80, 30);
            g_settings.svga = 0;
            break;
        }
        if (in_region(180, 350, 260, 380)) {
            press_button(180, 350, 80, 30);
            g_settings.svga = 1;
            break;
        }
    }
    hide_pointer();
}

void draw_options_screen() {
    show_title_picture();
    draw_panel(0, 110, 639, 579, "R");
    draw_panel(4, 114, 635, 575, "sn");
    draw_panel(8, 118, 631, 571, "rn");
    draw_sunken_frame(16, 126, 623, 142);
    draw_centred_text("Please setup your installation options and click 'Install' to begin...", 130);

    const bool cd = g_install.media == 1;
    draw_panel(16, 158, 312, 244, "rn");
    draw_shadow_text(cd ? "CD Drive Letter:" : "Floppy Drive Letter:", 24, 164);
    // Set at each drawing: D: (3) for a CD and A: (0) for floppies. After a failed installation
    // the drive returns to this default, while the path and sound choices stay.
    g_install.drive_button = cd ? 3 : 0;
    for (int i = 0; i < 6; ++i) draw_drive_button(i, i == g_install.drive_button);
    draw_drive_button(OTHER_DRIVE_BUTTON, 0);
    draw_sunken_frame(248, 176, 304, 193);
    draw_other_drive_letter();

    draw_shadow_text("Path to install into:", 24, 205);
    draw_sunken_frame(48, 217, 304, 234);
    draw_path_resting();

    draw_panel(328, 158, 624, 442, "rn");
    draw_shadow_text("Sound System:", 336, 164);
    draw_button(SOUND_X, SYSTEM_Y, SOUND_W, SOUND_H, g_install.sound_system == 0, "None");
    draw_button(SOUND_X, SYSTEM_Y + SOUND_STEP, SOUND_W, SOUND_H, g_install.sound_system == 1, "Soundblaster");
    draw_shadow_text("Sound Quality:", 336, 316);
    for (int k = 0; k < 5; ++k)
        draw_button(SOUND_X, QUALITY_Y + SOUND_STEP * k, SOUND_W, SOUND_H, g_install.sound_quality == k,
                    kQualityNames[k]);

    draw_panel(16, 260, 312, 442, "rn");
    draw_shadow_text("System Requirements:", 24, 270);
    const char* lines[9] = {"386 33Mhz or above", "4Mb System RAM", cd ? "3Mb Hard Disc Space" : "12Mb Hard Disc Space",
                            "MS Compatible Mouse", "SVGA Graphics (Optional)", "Sound Card (Optional)"};
    // Six lines are common to both media; the CD adds two and floppies one, so the ninth slot
    // stays null and count keeps the loop away from it.
    int count = 6;
    if (cd) {
        lines[count++] = "MS CD Extensions 2.1+";
        lines[count++] = "Single Speed CD Drive";
    } else {
        lines[count++] = "1.4Mb Floppy Drive";
    }
    for (int i = 0; i < count; ++i) draw_bullet_line(lines[i], 60, 284 + 12 * i);

    draw_panel(196, 446, 283, 473, "sn");
    draw_panel(356, 446, 443, 473, "sn");
    draw_button(200, 450, 80, 20, 0, "Cancel");
    draw_button(360, 450, 80, 20, 0, "Install");
}

// Cancel and Install are the only exits; every other click changes g_install and waits for the
// next one.
int options_screen_clicks() {
    show_pointer();
    for (;;) {
        wait_click();
        if (in_region(200, 450, 280, 470)) {
            press_button(200, 450, 80, 20);
            hide_pointer();
            return 0;
        }
        if (in_region(360, 450, 440, 470)) {
            press_button(360, 450, 80, 20);
            hide_pointer();
            return 1;
        }
        // Marks a click as used even when it fell on the button already chosen, so the later tests
        // don't look at it again.
        bool hit = false;
        for (int i = 0; i < 6 && !hit; ++i) {
            const int x = drive_button_x(i);
            // The last column is x + 25, so a click in the gap between two buttons selects
            // neither.
            if (!in_region(x, DRIVE_Y, x + DRIVE_W - 1, DRIVE_Y + DRIVE_H - 1)) continue;
            hit = true;
            if (i == g_install.drive_button) break;
            swap_radio(x, DRIVE_Y, DRIVE_W, DRIVE_H, drive_button_x(g_install.drive_button), DRIVE_Y, DRIVE_W, DRIVE_H);
            g_install.drive_button = i;
        }
        if (hit) continue;
        if (in_region(OTHER_X, DRIVE_Y, OTHER_X + DRIVE_W - 1, DRIVE_Y + DRIVE_H - 1)) {
            if (g_install.drive_button != OTHER_DRIVE_BUTTON) {
                swap_radio(OTHER_X, DRIVE_Y, DRIVE_W, DRIVE_H, drive_button_x(g_install.drive_button), DRIVE_Y,
                           DRIVE_W, DRIVE_H);
                g_install.drive_button = OTHER_DRIVE_BUTTON;
            }
            continue;
        }
        for (int k = 0; k < 2 && !hit; ++k) {
            const int y = SYSTEM_Y + SOUND_STEP * k;
            if (!in_region(SOUND_X, y, SOUND_X + SOUND_W - 1, y + SOUND_H - 1)) continue;
            hit = true;
            if (k == g_install.sound_system) break;
            swap_radio(SOUND_X, y, SOUND_W, SOUND_H, SOUND_X, SYSTEM_Y + SOUND_STEP * g_install.sound_system, SOUND_W,
                       SOUND_H);
            g_install.sound_system = k;
        }
        for (int k = 0; k < 5 && !hit; ++k) {
            const int y = QUALITY_Y + SOUND_STEP * k;
            if (!in_region(SOUND_X, y, SOUND_X + SOUND_W - 1, y + SOUND_H - 1)) continue;
            hit = true;
            if (k == g_install.sound_quality) break;
            swap_radio(SOUND_X, y, SOUND_W, SOUND_H, SOUND_X, QUALITY_Y + SOUND_STEP * g_install.sound_quality,
                       SOUND_W, SOUND_H);
            g_install.sound_quality = k;
        }
        if (hit) continue;
        if (in_region(248, 176, 304, 193)) {
            hide_pointer();
            edit_other_drive();
            show_pointer();
        } else if (in_region(48, 217, 304, 234)) {
            // The pointer stays hidden for the whole edit, because the box is repainted at every
            // accepted key.
            hide_pointer();
            edit_path();
            show_pointer();
        }
    }
}
