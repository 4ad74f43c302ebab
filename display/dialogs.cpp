// The modal dialogs: list picker, file name dialog, overwrite question and the text fields.
#include "display/dialogs.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "core/settings.h"

namespace {

// Runs each dialog as a blocking loop that polls keys or the pointer until the user has decided,
// then returns the answer as a number. ask_file_name links several parts: it draws the panel,
// reads a name through edit_text_field, completes it with put_extension, may pass the path to
// ask_overwrite and finally puts the saved background back. The two options-screen fields share
// edit_kept_field and differ only in their KeptField values. Layout counts 8 pixels per character,
// and path_for_field shortens text that would leave its field.
const char kFileNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._\\:";
const char kWindowsPathCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789;:+=_-!\\.,";
const char kWallpaperNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_!";

// The current path field holds 46 characters between its frame's edges (x + 18 .. x + 386).
enum { FILE_NAME_FIELD = 40, CURRENT_PATH_FIELD = 46, WINDOWS_PATH_MAX = 30, WALLPAPER_NAME_MAX = 8 };

int text_length(const char* text) { return (int)strlen(text); }

// --- list picker ---

struct ListLayout {
    int top, bottom;
    int rows;  // rows drawn: the entries that can be chosen
};

// Rows are 12 pixels apart, starting 48 below the top: with top 100, row 0 is at 148 and row 3 at
// 184. list_row_under_pointer divides by the same numbers, so both have to change together.
int row_y(const ListLayout& l, int row) { return l.top + 48 + 12 * row; }

void draw_list_row(const ListLayout& l, const char (*titles)[32], int row, int colour) {
    char line[48];
    // The precision of 32 stops the read at the end of a title that fills its whole array without
    // a terminator.
    snprintf(line, sizeof line, "%d. %.32s", row + 1, titles[row]);
    set_pen(PEN_REPLACE, colour);
    // From row 9 on the number has two digits, so the line starts one character further left and
    // the titles stay aligned at column 252.
    draw_text(line, row < 9 ? 228 : 220, row_y(l, row));
}

int list_row_under_pointer(const ListLayout& l) {
    if (!in_region(208, l.top + 48, 432, l.bottom - 10)) return -1;
    // The region test has already ruled out points above the first row, so the difference is not
    // negative. With top 100, y 171 gives (171 - 148) / 12 = row 1.
    const int row = (g_pointer.y - (l.top + 48)) / 12;
    // Only drawn rows are offered: a row past the last drawn one would pick an entry the user cannot see.
    return row < l.rows ? row : -1;
}

// --- file names ---

void put_extension(char* name, size_t size, const char* extension) {
    char* dot = strrchr(name, '.');
    // A dot that opens the name or follows another dot is kept, so "..\PIC" with ".BMP" becomes
    // "..\PIC.BMP", while "PIC.GIF" becomes "PIC.BMP".
    if (dot && dot != name && dot[-1] != '.') *dot = '\0';
    const size_t used = strlen(name);
    snprintf(name + used, size - used, "%s", extension ? extension : "");
}

// --- the options screen's text fields ---

struct KeptField {
    int x, y;           // text position
    int right;          // last column of the field
    int max_chars;
    const char* allowed;
    int needs_text;  // Enter is refused while the field is empty
};

// Whole characters (and a shadow) between the text position and the field's last column.
int field_chars(const KeptField& f) { return (f.right - f.x) / 8; }

void draw_kept_field_editing(const KeptField& f, const char* text) {
    char shown[96];
    // Works on a copy because of the added cursor and because path_for_field may write its dots
    // into the text.
    snprintf(shown, sizeof shown, "%s_", text);
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.black);
    fill_rect(f.x - 5, f.y - 4, f.right, f.y + 12);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(path_for_field(shown, field_chars(f)), f.x, f.y);
}

int edit_kept_field(char* buffer, const KeptField& f) {
    flush_keys();
    int n = text_length(buffer);
    draw_kept_field_editing(f, buffer);
    for (;;) {
        const int key = poll_key();
        if (key == 13) {
            if (n > 0 || !f.needs_text) break;
            continue;
        }
        if (key == 8) {
            if (n > 0) {
                buffer[--n] = '\0';
                draw_kept_field_editing(f, buffer);
            }
        } else if (key >= 32 && key <= 126 && strchr(f.allowed, key) && n < f.max_chars) {
            buffer[n++] = (char)key;
            buffer[n] = '\0';
            draw_kept_field_editing(f, buffer);
        }
    }
    char shown[96];
    snprintf(shown, sizeof shown, "%s", buffer);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(f.x - 5, f.y - 4, f.right, f.y + 12);
    draw_shadow_text(path_for_field(shown, field_chars(f)), f.x, f.y);
    return n > 0;
}

}  // namespace

// A path longer than its field shows its tail after "...": text past the field would run out of
// the dialog, and what lies outside the dialog is not put back when it closes.
const char* path_for_field(char* path, int field_chars) {
    const int n = text_length(path);
    if (n <= field_chars) return path;
    // Leaves room for the three dots: 60 characters in a field of 46 keep the last 43, from index
    // 17, and the dots go to 14..16, giving exactly 46. field_chars must be at least 3.
    char* tail = path + n - (field_chars - 3);
    memcpy(tail - 3, "...", 3);
    return tail - 3;
}

int pick_from_list(const char (*titles)[32], int count, const char* heading, int top, int cancel_allowed) {
    ListLayout l;
    l.top = top;
    l.bottom = count >= 15 ? 404 : 300;
    l.rows = 0;
    if (!heading) heading = "";

    draw_panel(200, top, 440, l.bottom, "R");
    draw_panel(208, top + 8, 432, top + 34, "sn");
    const int len = text_length(heading);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(heading, 321 - 4 * len, top + 20);
    draw_text(heading, 321 - 4 * len, top + 19);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(heading, 320 - 4 * len, top + 19);
    draw_panel(208, top + 40, 432, l.bottom - 10, "sn");

    for (int i = 0; i < count; i++) {
        draw_list_row(l, titles, i, g_ui.black);
        l.rows = i + 1;
        if (row_y(l, i + 1) > l.bottom - 20) break;
    }

    show_pointer();
    poll_mouse();
    int highlighted = -1, result;
    // The row is found from the poll that saw the press: a press made as the pointer lands
    // chooses the row it landed on, never the one it came from (or a cancel).
    for (;;) {
        const int row = list_row_under_pointer(l);
        if (row != highlighted) {
            hide_pointer();
            if (highlighted != -1) draw_list_row(l, titles, highlighted, g_ui.black);
            if (row != -1) draw_list_row(l, titles, row, g_ui.white);
            show_at_once();
            highlighted = row;
        }
        if (g_pointer.buttons && (highlighted != -1 || cancel_allowed)) {
            result = highlighted;
            break;
        }
        poll_mouse();
    }
    hide_pointer();
    return result;
}

// Starts from an empty buffer, unlike edit_kept_field, and holds at most length - 1 characters.
// Letters arrive from poll_key as capitals, so allowed needs no lower case.
int edit_text_field(char* buffer, int length, int x, int y, int text_colour, int background_colour,
                    const char* allowed) {
    flush_keys();
    buffer[0] = '\0';
    int n = 0;
    for (;;) {
        const int key = poll_key();
        if (key == 13) return n > 0 ? 1 : 0;
        if (key == 27) {
            buffer[0] = '\0';
            return -1;
        }
        bool changed = false;
        if (key == 8) {
            if (n > 0) {
                buffer[--n] = '\0';
                changed = true;
            }
        } else if (key >= 32 && key <= 126 && strchr(allowed, key) && n < length - 1) {
            buffer[n++] = (char)key;
            buffer[n] = '\0';
            changed = true;
        }
        if (changed) {
            wait_retrace();
            set_pen(PEN_REPLACE, background_colour);
            fill_rect(x, y, x + 8 * length, y + 7);
            set_pen(PEN_REPLACE, text_colour);
            draw_text(buffer, x, y);
        }
    }
}

int ask_file_name(int x, int y, char* path, const char* extension, int keep_background, int ask_before_overwrite) {
    uint8_t* kept = nullptr;
    if (keep_background) {
        kept = new (std::nothrow) uint8_t[gfx_image_size(x, y, x + 400, y + 100)];
        // Giving up before anything is drawn leaves the screen and path untouched.
        if (!kept) return -1;
        // The pointer should be hidden by now, or its pixels become part of the saved background.
        gfx_get_image(x, y, x + 400, y + 100, kept);
    }

    draw_panel(x, y, x + 400, y + 100, "R");
    draw_panel(x + 4, y + 4, x + 396, y + 96, "sn");
    draw_shadow_text("Enter Filename:", x + 140, y + 10);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text("Current path:", x + 10, y + 24);
    draw_text("Filename:", x + 10, y + 60);
    draw_sunken_frame(x + 10, y + 34, x + 390, y + 52);
    draw_sunken_frame(x + 10, y + 70, x + 390, y + 88);

    char line[ASK_FILE_PATH_MAX];
    snprintf(line, sizeof line, "%s\\out", g_settings.dest_path);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(path_for_field(line, CURRENT_PATH_FIELD), x + 18, y + 39);
    // Still uses the black pen, giving the input area the same background that edit_text_field
    // repaints with.
    fill_rect(x + 12, y + 72, x + 388, y + 86);

    // The 16 extra bytes leave room for an extension after the longest name of 39 characters.
    char name[FILE_NAME_FIELD + 16];
    int result = 0;
    if (edit_text_field(name, FILE_NAME_FIELD, x + 18, y + 75, g_ui.white, g_ui.black, kFileNameCharacters) == 1) {
        put_extension(name, sizeof name, extension);
        // A colon in second place marks a name with its own drive, which is used as typed; other
        // names go into the "out" directory under dest_path.
        if (name[0] && name[1] == ':')
            snprintf(path, ASK_FILE_PATH_MAX, "%s", name);
        else
            snprintf(path, ASK_FILE_PATH_MAX, "%s\\out\\%s", g_settings.dest_path, name);
        // The question is drawn inside this same panel, so the background put back below covers
        // both. Answering No gives 0, the same as Esc, although path has been filled by then.
        result = ask_before_overwrite ? ask_overwrite(x, y, path) : 1;
    }

    if (kept) {
        gfx_put_image(x, y, kept, GFX_REPLACE);
        delete[] kept;
    }
    return result;
}

int ask_overwrite(int x, int y, const char* path) {
    int letter = (unsigned char)path[0];
    if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
    const int old_drive = dos_get_drive();
    // Turns the drive letter into a number counted from A = 1: 'c' is first raised to 'C' (67),
    // which gives 3. The path must therefore begin with a drive letter.
    dos_set_drive(letter - 64);
    DosFile* file = dos_open(path, "rb");
    if (file) dos_close(file);
    // The drive goes back before the directory is changed, because the fixed path below names no
    // drive and so depends on the current one.
    dos_set_drive(old_drive);
    dos_chdir(g_settings.media == 1 ? "\\vantapol" : g_settings.dest_path);
    // A file that cannot be opened for reading counts as absent, and no question is asked.
    if (!file) return 1;

    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(x + 8, y + 8, x + 392, y + 92);
    draw_shadow_text("File exists, overwrite?", x + 108, y + 26);
    draw_button(x + 100, y + 46, 70, 30, 0, "Yes");
    draw_button(x + 230, y + 46, 70, 30, 0, "No");
    show_pointer();

    for (;;) {
        wait_click();
        int button_x;
        if (in_region(x + 100, y + 46, x + 170, y + 70))
            button_x = x + 100;
        else if (in_region(x + 230, y + 46, x + 300, y + 70))
            button_x = x + 230;
        else
            continue;
        hide_pointer();
        // Passing no label redraws just the frame, so the word already on the button stays.
        draw_button(button_x, y + 46, 70, 30, 1, nullptr);
        wait_release();
        delay_tenths(1);
        draw_button(button_x, y + 46, 70, 30, 0, nullptr);
        delay_tenths(1);
        return button_x == x + 100 ? 1 : 0;
    }
}

int edit_windows_path_field(char* buffer, int x, int y) {
    const KeptField f = {x, y, x + 279, WINDOWS_PATH_MAX, kWindowsPathCharacters, 0};
    return edit_kept_field(buffer, f);
}

int edit_wallpaper_name_field(char* buffer, int x, int y) {
    // An empty name would make a wallpaper called ".bmp": Enter waits for a name, as a ninth
    // character or one outside the set is refused.
    const KeptField f = {x, y, x + 89, WALLPAPER_NAME_MAX, kWallpaperNameCharacters, 1};
    return edit_kept_field(buffer, f);
}
