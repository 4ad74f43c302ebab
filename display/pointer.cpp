// The program's own pointer over the mouse driver, the click discipline, keys, delays and clocks.
#include "display/pointer.h"

#include <new>

#include "display/screen.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"

// Draws a pointer in software and turns raw mouse and keyboard input into clicks and key codes.
// poll_mouse drives it: it reads the mouse into g_pointer and, when a shown pointer has moved, has
// redraw_pointer restore the block saved under the old place before saving and covering the new
// one. Code that draws where the pointer may be calls hide_pointer first and show_pointer
// afterwards; show_count lets such pairs nest. init_pointer has to run before
// build_pointer_images, which fills the blocks it allocates.
PointerState g_pointer;

namespace {

// In the pattern '.' lets the screen show through, '0' is black and '1' light grey.
const char* const kPattern[32] = {
    "00..............", "010.............", "0110............", "01110...........",
    "011110..........", "0111110.........", "01111110........", "011111110.......",
    "0111111110......", "01111111110.....", "011111111110....", "0111111111110...",
    "01111111111110..", "011111111111110.", "0111111111111110", "0111111111111110",
    "0111111110000000", "0111111110......", "01111001110.....", "01110.01110.....",
    "0110...01110....", "010....01110....", "00......01110...", "........01110...",
    ".........01110..", ".........01110..", "..........01110.", "..........01110.",
    "...........01110", "...........01000", "............0...", "................",
};

// 624 keeps the 16-column pattern within a 640-pixel line, while 479 lets it sink until just its
// top row is left. A day has 24 * 60 * 60 * 100 hundredths.
enum { RIGHT_CLAMP = 624, BOTTOM_CLAMP = 479, DAY_HUNDREDTHS = 8640000 };

bool g_clock_started = false;
long g_clock_base = 0, g_clock_last = 0, g_clock_days = 0;

bool two_page() { return g_screen.page_count == 2; }

// Page numbers are 0 and 1, so 1 - page is the other one. A single saved block serves both pages,
// which therefore need the same pixels under the pointer.
void put_under_on_other_page(int x, int y) {
    const int page = gfx_get_active_page();
    gfx_set_active_page(1 - page);
    gfx_put_image(x, y, g_pointer.under, GFX_REPLACE);
    gfx_set_active_page(page);
}

// Puts the saved block back (both pages in the two-page mode) and marks the pointer not drawn.
void erase_pointer() {
    if (g_pointer.drawn_x == -1 || !g_pointer.under) return;
    if (two_page()) put_under_on_other_page(g_pointer.drawn_x, g_pointer.drawn_y);
    gfx_put_image(g_pointer.drawn_x, g_pointer.drawn_y, g_pointer.under, GFX_REPLACE);
    g_pointer.drawn_x = -1;
}

// Saves first, then cuts the shape out with AND and fills it with OR. Saving later would capture
// the pointer itself.
void draw_pointer_here(int x, int y) {
    gfx_get_image(x, y, x + 31, y + 31, g_pointer.under);
    gfx_put_image(x, y, g_pointer.mask, GFX_AND);
    gfx_put_image(x, y, g_pointer.image, GFX_OR);
}

void redraw_pointer() {
    if (!g_pointer.under) return;
    int x = g_pointer.x, y = g_pointer.y;
    if (x < 0) x = 0;
    if (x > RIGHT_CLAMP) x = RIGHT_CLAMP;
    if (y < 0) y = 0;
    if (y > BOTTOM_CLAMP) y = BOTTOM_CLAMP;

    // Counts calls up to 3 and draws only from the third on, so a pointer shown with settle 0
    // appears after two more polls. POINTER_SETTLE_AT_ONCE is cut to 3 straight away and draws
    // immediately.
    g_pointer.settle = g_pointer.settle + 1 > 3 ? 3 : g_pointer.settle + 1;
    if (g_pointer.settle < 3) {
        if (g_pointer.drawn_x != -1) {
            wait_retrace();
            erase_pointer();
        }
        return;
    }

    const int old_x = g_pointer.drawn_x, old_y = g_pointer.drawn_y;
    g_pointer.drawn_x = x;
    g_pointer.drawn_y = y;
    if (old_x != -1) {
        if (two_page()) put_under_on_other_page(old_x, old_y);
        wait_retrace();
        // The beam is still near the top rows just after the retrace; let it pass them.
        if (old_y <= (g_screen.colour_count == 256 ? 40 : 80)) clock_delay_ms(5);
        // The old place must be restored before the new one is saved: the two blocks can overlap,
        // and parts of the old pointer would be saved as background.
        gfx_put_image(old_x, old_y, g_pointer.under, GFX_REPLACE);
    }
    draw_pointer_here(x, y);
    if (two_page()) {
        const int page = gfx_get_active_page();
        gfx_set_active_page(1 - page);
        draw_pointer_here(x, y);
        gfx_set_active_page(page);
    }
}

void start_clock() {
    g_clock_last = clock_time_of_day_hundredths();
    g_clock_base = g_clock_last;
    g_clock_days = 0;
    g_clock_started = true;
}

}  // namespace

// Clearing the three fields permits repeated calls and makes the drawing code return early while
// there are no images.
void free_pointer() {
    delete[] g_pointer.image;
    delete[] g_pointer.mask;
    delete[] g_pointer.under;
    g_pointer.image = g_pointer.mask = g_pointer.under = nullptr;
}

int init_pointer() {
    start_clock();
    set_pointer_range(0, 0, 639, 600);
    set_mouse_speed(32, 64, 192);
    // Releases the blocks of an earlier call, so initialising again does not leak them.
    free_pointer();
    g_pointer.image = new (std::nothrow) uint8_t[POINTER_IMAGE_BYTES]();
    g_pointer.mask = new (std::nothrow) uint8_t[POINTER_IMAGE_BYTES]();
    g_pointer.under = new (std::nothrow) uint8_t[POINTER_IMAGE_BYTES]();
    g_pointer.x = 320;
    g_pointer.y = 240;
    g_pointer.buttons = 0;
    set_pointer_position(320, 240);
    g_pointer.drawn_x = -1;
    g_pointer.drawn_y = 0;
    // -1 means hidden; the first show_pointer brings the count to 0 and makes the pointer visible.
    g_pointer.show_count = -1;
    g_pointer.settle = 0;
    if (!g_pointer.image || !g_pointer.mask || !g_pointer.under) {
        free_pointer();
        return 0;
    }
    return 1;
}

// Paints the pattern in the top left corner of the screen and reads it back, so the blocks get the
// layout of the current mode. What stood in that corner is lost, and g_ui must already hold the
// final colours.
void build_pointer_images() {
    if (!g_pointer.image || !g_pointer.mask) return;
    for (int row = 0; row < 32; row++)
        for (int col = 0; col < 16; col++) {
            // 255 keeps the screen's bits under AND and 0 clears them, the reverse of the image
            // below, where 0 leaves the screen unchanged under OR.
            set_pen(PEN_REPLACE, kPattern[row][col] == '.' ? 255 : 0);
            gfx_set_pixel(col, row);
        }
    gfx_get_image(0, 0, 15, 31, g_pointer.mask);
    for (int row = 0; row < 32; row++)
        for (int col = 0; col < 16; col++) {
            const char c = kPattern[row][col];
            set_pen(PEN_REPLACE, c == '.' ? 0 : c == '0' ? g_ui.black : g_ui.light_grey);
            gfx_set_pixel(col, row);
        }
    gfx_get_image(0, 0, 15, 31, g_pointer.image);
}

void poll_mouse() {
    mouse_read(&g_pointer.x, &g_pointer.y, &g_pointer.buttons);
    if (g_pointer.show_count >= 0 && (g_pointer.x != g_pointer.drawn_x || g_pointer.y != g_pointer.drawn_y))
        redraw_pointer();
}

void wait_release() {
    poll_mouse();
    while (g_pointer.buttons != 0) poll_mouse();
}

int wait_click() {
    // Waiting for the release first keeps a button still held from the previous action from
    // counting as a new click.
    wait_release();
    poll_mouse();
    while (g_pointer.buttons == 0) poll_mouse();
    return g_pointer.buttons;
}

void show_pointer() {
    g_pointer.show_count++;
    // Keeps the value set by show_at_once; otherwise the settling count starts again.
    if (g_pointer.settle != POINTER_SETTLE_AT_ONCE) g_pointer.settle = 0;
    if (g_pointer.show_count == 0) {
        g_pointer.drawn_x = -1;
        redraw_pointer();
    }
}

void hide_pointer() {
    g_pointer.show_count--;
    // Only the step from 0 to -1 erases; the inner calls of nested pairs just count.
    if (g_pointer.show_count == -1) {
        wait_retrace();
        erase_pointer();
    }
}

// Call it after hide_pointer: it marks the pointer as not drawn without restoring anything, so one
// still on the screen would leave its pixels behind.
void show_at_once() {
    g_pointer.settle = POINTER_SETTLE_AT_ONCE;
    g_pointer.drawn_x = -1;
    show_pointer();
}

void set_pointer_range(int x1, int y1, int x2, int y2) {
    mouse_set_x_limits(x1, x2);
    mouse_set_y_limits(y1, y2);
}

void set_pointer_position(int x, int y) { mouse_set_position(x, y); }

void set_mouse_speed(int horizontal, int vertical, int threshold) { mouse_set_speed(horizontal, vertical, threshold); }

void get_mouse_speed(int* horizontal, int* vertical, int* threshold) {
    mouse_get_speed(horizontal, vertical, threshold);
}

// The four edges belong to the region, so 0, 0, 9, 9 covers 10 by 10 pixels.
int in_region(int x1, int y1, int x2, int y2) {
    return x1 <= g_pointer.x && g_pointer.x <= x2 && y1 <= g_pointer.y && g_pointer.y <= y2;
}

int poll_key() {
    if (!kbd_key_waiting()) return 0;
    int key = kbd_read_key();
    // Extended keys arrive as 0 followed by a second code. Both are read here, or the second would
    // later pass for an ordinary key. Delete is reported as 8, like Backspace.
    if (key == 0) return kbd_read_key() == 0x53 ? 8 : 0;
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    return key;
}

void flush_keys() {
    // Drain by what is waiting: an extended key other than Delete reads as 0 and must not end the flush.
    while (kbd_key_waiting()) poll_key();
}

void delay_tenths(int tenths) { clock_delay_ms(tenths * 100); }

void delay_ms(int milliseconds) { clock_delay_ms(milliseconds); }

long elapsed_hundredths() {
    if (!g_clock_started) start_clock();
    const long now = clock_time_of_day_hundredths();
    // A time smaller than the last one means midnight has passed. With base 8639000 and now 500
    // the result is 500 + 8640000 - 8639000 = 1500. This needs at least one call a day, since a
    // skipped midnight goes unnoticed.
    if (now < g_clock_last) g_clock_days++;
    g_clock_last = now;
    return now + g_clock_days * DAY_HUNDREDTHS - g_clock_base;
}

// Keeps 16 bits, so the count wraps from 65535 to 0 and differences have to allow for that.
unsigned read_tick_count() { return clock_bios_ticks() & 0xFFFFu; }
