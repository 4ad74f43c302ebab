// The "Print Stereogram" dialog: printer, paper and option buttons, the status line, Print and Cancel.
#include "printing/print_dialog.h"

#include <cstdlib>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "core/settings.h"

namespace {

// The rows each printer shows, as offsets from the dialog's top; 0 = no such row.
struct OptionRows {
    int feed_y, dpi_y, pages_y, colour_y;
    // How many of dpi_labels are in use; the labels past it are null and must not be drawn.
    int dpi_count;
    const char* dpi_labels[4];
};

// Indexed by printer number through rows_of, so the order here must follow the PRINTER_ values.
const OptionRows kRows[5] = {
    {155, 179, 203, 0, 4, {"60", "90", "120", "240"}},
    {155, 179, 203, 0, 4, {"75", "150", "300", "600"}},
    {155, 179, 203, 227, 3, {"180", "360", "720", nullptr}},
    {155, 179, 203, 227, 4, {"75", "100", "150", "300"}},
    {155, 0, 179, 203, 0, {nullptr, nullptr, nullptr, nullptr}},
};

// Shared by the DPI and page rows: buttons 40 wide at steps of 42 leave 2 pixels between them.
const int kOptionX[4] = {116, 158, 200, 242};
const char* const kPageLabels[4] = {"1/2", "1", "2x2", "3x3"};

// 34 characters of 8 pixels take 272, which fits the 276 pixels that draw_status clears for one
// line.
enum { BUTTON_H = 18, PRINT_X = 25, CANCEL_X = 175, PRESS_Y = 249, STATUS_CHARS = 34 };

int L() { return g_print_job.left; }
int T() { return g_print_job.top; }

// Numbers outside the range are pulled in: below PRINTER_DOTMATRIX gives the first row, above
// PRINTER_PAINTJET gives that printer's.
const OptionRows& rows_of(int printer) {
    return kRows[printer < PRINTER_DOTMATRIX ? 0 : printer > PRINTER_PAINTJET ? PRINTER_PAINTJET : printer];
}

void black_text(const char* text, int x, int y) {
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, x, y);
}

// Lets the next draw_status know that the tall frame is on screen and has to be taken away first.
bool status_was_wrapped = false;

// Two lines of 8 rows do not fit the status frame's 15, so a two-line text gets a taller frame
// from the options panel's lower edge to the dialog's margin, 2 rows between and around its
// lines; a one-line text puts both panels back as they were.
enum { TALL_TOP = 270, TALL_BOTTOM = 297 };

void draw_status(const char* text) {
    const int length = (int)strlen(text);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    // The tall frame covered the lower edge of the options panel and the whole status panel, so
    // both are drawn again. The pen is set once more afterwards for the fill that follows.
    if (status_was_wrapped) {
        fill_rect(L() + 8, T() + TALL_TOP, L() + 292, T() + TALL_BOTTOM);
        draw_panel(L() + 8, T() + 40, L() + 292, T() + 272, "sn");
        draw_panel(L() + 8, T() + 276, L() + 292, T() + 296, "sn");
        set_pen(PEN_REPLACE, g_ui.light_grey);
    }
    status_was_wrapped = false;
    if (length <= STATUS_CHARS) {
        fill_rect(L() + 12, T() + 280, L() + 288, T() + 292);
        // Centred on the dialog's 300 pixels at 8 a character: a text of 5 starts at 130.
        black_text(text, L() + 150 - 4 * length, T() + 282);
        return;
    }
    // Wider than the status line: two lines at the space nearest the middle.
    int split = -1;
    // A space counts only if both sides fit in 34 characters. With a length of 40 and spaces at
    // 10, 18 and 25, the distances 20, 4 and 10 pick 18: the lines hold 18 and 21 characters, and
    // the space itself is dropped. On a tie the earlier space stays.
    for (int i = 0; i < length; ++i)
        if (text[i] == ' ' && i <= STATUS_CHARS && length - i - 1 <= STATUS_CHARS &&
            (split < 0 || std::abs(2 * i - length) < std::abs(2 * split - length)))
            split = i;
    fill_rect(L() + 8, T() + TALL_TOP, L() + 292, T() + TALL_BOTTOM);
    draw_panel(L() + 8, T() + TALL_TOP, L() + 292, T() + TALL_BOTTOM, "sn");
    status_was_wrapped = true;
    char first[STATUS_CHARS + 1], second[STATUS_CHARS + 1];
    // With no usable space the text is cut hard after 34 characters; this index is valid because
    // the text is longer than that. What does not fit in the second line is lost.
    if (split < 0) split = STATUS_CHARS;
    const int first_length = split, second_start = text[split] == ' ' ? split + 1 : split;
    memcpy(first, text, (size_t)first_length);
    first[first_length] = '\0';
    strncpy(second, text + second_start, STATUS_CHARS);
    // strncpy writes no terminator when the rest fills all 34 places.
    second[STATUS_CHARS] = '\0';
    black_text(first, L() + 150 - 4 * first_length, T() + TALL_TOP + 5);
    black_text(second, L() + 150 - 4 * (int)strlen(second), T() + TALL_TOP + 15);
}

// The button whose value equals `current` is drawn pressed; if none matches, none is.
void option_row(const char* label, int y, int count, const int* xs, int width, const char* const* labels,
                const int* values, int current) {
    black_text(label, L() + 24, T() + y + 5);
    for (int i = 0; i < count; ++i)
        draw_button(L() + xs[i], T() + y, width, BUTTON_H, values[i] == current, labels[i]);
}

// x and y are offsets within the dialog, the same ones the drawing code uses, and the height is
// that of every button.
bool hit(int x, int y, int width) { return in_region(L() + x, T() + y, L() + x + width, T() + y + BUTTON_H) != 0; }

// A click on button i of a row stores values[i]; 1 when that changed the setting.
int row_click(int y, int count, const int* xs, int width, const int* values, int* setting) {
    // A click on the button already chosen gives 0, so the dialog is not redrawn for nothing.
    for (int i = 0; i < count; ++i)
        if (hit(xs[i], y, width) && *setting != values[i]) {
            *setting = values[i];
            return 1;
        }
    return 0;
}

const int kPairX[2] = {116, 200};  // the feed and colour buttons
// Runs parallel to kFeedLabels: "Auto" comes first and stores 1, the reverse of the colour pair.
const int kFeedValues[2] = {1, 0};
const char* const kFeedLabels[2] = {"Auto", "Manual"};
const int kColourValues[2] = {0, 1};
const char* const kColourLabels[2] = {"No", "Yes"};
// The setting holds the button's position, not the density: "240" in the first row of kRows stores
// 3.
const int kDpiValues[4] = {0, 1, 2, 3};
// Counted from 1, unlike the densities: "1/2" stores 1 and "2x2" stores 3.
const int kPageValues[4] = {1, 2, 3, 4};

// Shows the button down until the mouse is released, then up again. The pointer is left hidden;
// print_dialog shows it again if the dialog stays open.
void press_button(int x) {
    hide_pointer();
    draw_button(L() + x, T() + PRESS_Y, 100, BUTTON_H, 1, nullptr);
    wait_release();
    delay_tenths(1);
    draw_button(L() + x, T() + PRESS_Y, 100, BUTTON_H, 0, nullptr);
    delay_tenths(2);
}

// A field the user left as the dialog showed it goes back to its value from before the dialog.
void keep_only_changes(const PrinterChoice& before, const PrinterChoice& shown) {
    // If the file held a dpi of 7 and the dialog showed 3, leaving it puts 7 back, while choosing
    // 1 keeps 1. Choosing another value and then returning to 3 also counts as unchanged.
    const PrinterChoice now = take_print_settings();
    PrinterChoice out = now;
    if (now.printer == shown.printer) out.printer = before.printer;
    if (now.dpi == shown.dpi) out.dpi = before.dpi;
    if (now.pages == shown.pages) out.pages = before.pages;
    if (now.feed_auto == shown.feed_auto) out.feed_auto = before.feed_auto;
    if (now.colour == shown.colour) out.colour = before.colour;
    if (now.paper == shown.paper) out.paper = before.paper;
    if (now.lpt == shown.lpt) out.lpt = before.lpt;
    put_print_settings(out);
}

}  // namespace

void draw_print_dialog() {
    const int l = L(), t = T();
    draw_panel(l, t, l + 300, t + 300, "R");
    draw_panel(l + 8, t + 8, l + 292, t + 32, "sn");
    const int x0 = l + 150 - 4 * 16;
    set_pen(PEN_REPLACE, g_ui.black);
    // The black copies, one pixel to the right and one of them a pixel lower, form the shadow of
    // the white title drawn over them, so white must come last.
    draw_text("Print Stereogram", x0 + 1, t + 17);
    draw_text("Print Stereogram", x0 + 1, t + 16);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text("Print Stereogram", x0, t + 16);
    draw_panel(l + 8, t + 40, l + 292, t + 272, "sn");
    draw_panel(l + 8, t + 276, l + 292, t + 296, "sn");
    draw_button(l + PRINT_X, t + PRESS_Y, 100, BUTTON_H, 0, "Print");
    draw_button(l + CANCEL_X, t + PRESS_Y, 100, BUTTON_H, 0, "Cancel");
    draw_print_options(g_settings.printer);
    // Both panels are fresh, so a flag left from an earlier dialog must not make draw_status
    // repair them.
    status_was_wrapped = false;
    draw_status(" ");
}

// Erases nothing: rows move with the printer (Pages is at 203 or 179), so the caller must clear
// the panel before a redraw. print_option_click tests the same offsets, and the two must change
// together.
void draw_print_options(int printer) {
    const Settings& s = g_settings;
    const int l = L(), t = T();
    black_text("Printer:", l + 24, t + 54);
    draw_button(l + 96, t + 49, 184, BUTTON_H, printer == PRINTER_DOTMATRIX, "Generic Dot Matrix");
    draw_button(l + 96, t + 69, 184, BUTTON_H, printer == PRINTER_LASERJET, "LaserJet");
    draw_button(l + 24, t + 129, 126, BUTTON_H, s.paper == 0, "A4 210x297mm");
    draw_button(l + 154, t + 129, 126, BUTTON_H, s.paper == 1, "Letter 8.5x11\"");
    const OptionRows& r = rows_of(printer);
    option_row("Paper Feed:", r.feed_y, 2, kPairX, 80, kFeedLabels, kFeedValues, s.feed_auto);
    if (r.dpi_y) option_row("       DPI:", r.dpi_y, r.dpi_count, kOptionX, 40, r.dpi_labels, kDpiValues, s.dpi);
    option_row("     Pages:", r.pages_y, 4, kOptionX, 40, kPageLabels, kPageValues, s.pages);
    if (r.colour_y) option_row("    Colour:", r.colour_y, 2, kPairX, 80, kColourLabels, kColourValues, s.colour);
}

int print_option_click(int printer) {
    Settings& s = g_settings;
    const int printer_values[2] = {PRINTER_DOTMATRIX, PRINTER_LASERJET};
    const int printer_x[2] = {96, 96};
    for (int i = 0; i < 2; ++i)
        if (hit(printer_x[i], 49 + 20 * i, 184) && s.printer != printer_values[i]) {
            // Returns at once, since the rows below were laid out for the old printer and must be
            // redrawn before they are tested.
            s.printer = printer_values[i];
            return 1;
        }
    const int paper_x[2] = {24, 154}, paper_values[2] = {0, 1};
    if (row_click(129, 2, paper_x, 126, paper_values, &s.paper)) return 1;
    const OptionRows& r = rows_of(printer);
    // Rows a printer lacks are skipped here as in the drawing; with y = 0 they would be tested at
    // the dialog's top edge.
    int changed = row_click(r.feed_y, 2, kPairX, 80, kFeedValues, &s.feed_auto);
    if (r.dpi_y) changed |= row_click(r.dpi_y, r.dpi_count, kOptionX, 40, kDpiValues, &s.dpi);
    if (r.colour_y) changed |= row_click(r.colour_y, 2, kPairX, 80, kColourValues, &s.colour);
    changed |= row_click(r.pages_y, 4, kOptionX, 40, kPageValues, &s.pages);
    return changed;
}

void print_dialog(void* context, PixelFunction pixel, int left, int top) {
    PrintJob& job = g_print_job;
    // The job's callbacks are borrowed while the dialog is open and handed back on Cancel.
    const PrintFrontEnd outer = job.front;
    // Set before anything is drawn, because L() and T() read the position from the job.
    job.left = left;
    job.top = top;
    job.source = {context, pixel};
    job.abort = job.ready = job.page = 0;
    job.front = {draw_status, poll_key, wait_click, flush_keys};
    // Drawn as it will print: values the dialog cannot offer are brought to offered ones first.
    // Only what the user changes here is kept; the rest goes back as "vantapol.cfg" had it.
    const PrinterChoice from_file = take_print_settings();
    normalise_print_settings();
    // Taken after the correction, so it holds what the user sees; keep_only_changes needs both
    // this and from_file to tell a choice from a correction.
    const PrinterChoice corrected = take_print_settings();
    draw_print_dialog();
    // A break from the inner loop comes back here to show the pointer again; a click that changes
    // nothing stays inside.
    for (;;) {
        show_pointer();
        for (;;) {
            wait_click();
            if (in_region(left + PRINT_X, top + PRESS_Y, left + PRINT_X + 100, top + PRESS_Y + BUTTON_H)) {
                press_button(PRINT_X);
                // The dialog stays open after a job, so the user can print again; only Cancel
                // leaves it.
                run_print_job();
                break;
            }
            if (in_region(left + CANCEL_X, top + PRESS_Y, left + CANCEL_X + 100, top + PRESS_Y + BUTTON_H)) {
                press_button(CANCEL_X);
                job.front = outer;
                // Cancel closes the dialog but does not undo it: the options the user changed stay
                // in the settings.
                keep_only_changes(from_file, corrected);
                return;
            }
            if (print_option_click(g_settings.printer)) {
                hide_pointer();
                set_pen(PEN_REPLACE, g_ui.light_grey);
                wait_retrace();
                // Clears the inside of the options panel and stops at 246, just above the Print
                // and Cancel buttons at 249, which therefore need no redraw.
                fill_rect(left + 12, top + 44, left + 288, top + 246);
                draw_print_options(g_settings.printer);
                break;
            }
        }
    }
}
