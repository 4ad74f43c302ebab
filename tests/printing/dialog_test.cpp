// The "Print Stereogram" dialog end to end on the headless display, and the screen picture source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "platform/graphics.h"
#include "platform/printer_port.h"
#include "print_fixture.h"
#include "printing/print_dialog.h"
#include "printing/print_drivers.h"
#include "support/headless_host.h"

namespace {

// Interface colours of the power-on palette.
enum { BLACK = 0, WHITE = 15, LIGHT = 7, DARK = 8, BACKDROP = 1, L = 170, T = 70 };

// Gives each test the same start: a blank screen of the chosen kind with known interface colours.
// The script has to hold all the input the dialog will wait for, so scripts for tests that open it
// end in a click on Cancel. BACKDROP differs from the interface colours, so anything drawn outside
// the dialog shows up.
void start_screen(const std::string& script, int kind = SCREEN_16) {
    alarm(120);  // a dialog whose script ran out would wait for ever
    start_headless_host(script);
    ASSERT_EQ(set_screen_mode(kind), 1);
    g_ui = {BLACK, WHITE, LIGHT, DARK};
    ASSERT_EQ(init_pointer(), 1);
    set_pen(PEN_REPLACE, BACKDROP);
    clear_screen();
}

// Each click comes after the program is back waiting for one (press feedback takes 300 ms).
class PrintDialog : public ::testing::Test {
    // Cancels the alarm set in start_screen(); left pending, its signal would end the whole test
    // process during some later test.
    void TearDown() override { alarm(0); }
};

std::string click(int x, int y) {
    return "wait 400\nclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
// Takes the button's corner relative to the dialog and aims at its middle; buttons are 18 pixels
// high, hence the 9. Cancel at (175, 249), 100 wide, gives a click at 170 + 175 + 50 = 395, 70 +
// 249 + 9 = 328.
std::string click_button(int x, int y, int width) { return click(L + x + width / 2, T + y + 9); }
const std::string kCancel = click_button(175, 249, 100);
const std::string kPrint = click_button(25, 249, 100);

// Both corners are included and the pixels come row by row, so a row holds x2 - x1 + 1 of them.
// Code that indexes into the result depends on that stride.
std::vector<uint8_t> grab(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> p;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) p.push_back(uint8_t(gfx_get_pixel(x, y)));
    return p;
}

// The first inner ring of a button frame: white raised, dark grey pressed.
int button_state(int x, int y) { return gfx_get_pixel(L + x + 1, T + y + 9); }

// The block holds exactly what `draw` puts on light grey there (it is redrawn so).
template <typename Draw>
::testing::AssertionResult drawn_as(int x1, int y1, int x2, int y2, Draw draw) {
    // Read before anything else, because the redraw goes over the very block being checked.
    // Afterwards the screen holds what `draw` put there and the pen is changed, so a later check
    // of the same block no longer sees the dialog's own pixels.
    const std::vector<uint8_t> seen = grab(x1, y1, x2, y2);
    set_pen(PEN_REPLACE, LIGHT);
    fill_rect(x1, y1, x2, y2);
    draw();
    if (grab(x1, y1, x2, y2) == seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "block (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") differs";
}

::testing::AssertionResult status_reads(const char* text) {
    // The text is centred on x = L + 150 with characters 8 pixels wide, so it starts 4 pixels to
    // the left for each character: 14 characters start at 320 - 56 = 264. Comparing the whole
    // block also catches remains of an earlier, longer message.
    return drawn_as(L + 12, T + 280, L + 288, T + 292, [&] {
        set_pen(PEN_REPLACE, BLACK);
        draw_text(text, L + 150 - 4 * int(strlen(text)), T + 282);
    });
}

TEST_F(PrintDialog, PostScriptFromTheFileShowsItsRowsAndNoPrinterPressed) {
    start_screen(kCancel);
    settings_defaults();
    g_settings.printer = PRINTER_POSTSCRIPT;
    g_settings.dpi = 1;
    g_settings.pages = 3;
    g_settings.colour = 1;
    const TestPicture picture = marked_picture();
    const PixelSource source = source_of(picture);
    print_dialog(source.context, source.pixel, L, T);
    EXPECT_EQ(button_state(96, 49), WHITE);
    EXPECT_EQ(button_state(96, 69), WHITE);
    EXPECT_EQ(button_state(24, 129), DARK);  // A4
    EXPECT_EQ(button_state(154, 129), WHITE);
    EXPECT_EQ(button_state(116, 155), WHITE);  // feed: manual by default
    EXPECT_EQ(button_state(200, 155), DARK);
    // The same four columns serve both rows, but dpi counts from 0 and pages from 1: dpi 1 is the
    // button at 158, pages 3 the one at 200.
    const int xs[4] = {116, 158, 200, 242};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(button_state(xs[i], 179), i == 1 ? DARK : WHITE) << i;
        EXPECT_EQ(button_state(xs[i], 203), i == 2 ? DARK : WHITE) << i;
    }
    EXPECT_EQ(button_state(116, 227), WHITE);
    EXPECT_EQ(button_state(200, 227), DARK);
    EXPECT_TRUE(drawn_as(L + 24, T + 184, L + 112, T + 191, [] {
        set_pen(PEN_REPLACE, BLACK);
        draw_text("       DPI:", L + 24, T + 184);
    }));
    // The chosen DPI button, pressed (the 1) and with its label. Corners are inclusive, so 158 to
    // 197 and 179 to 196 cover exactly its 40 by 18 pixels.
    EXPECT_TRUE(drawn_as(L + 158, T + 179, L + 197, T + 196, [] { draw_button(L + 158, T + 179, 40, 18, 1, "100"); }));
    EXPECT_TRUE(drawn_as(L + 24, T + 232, L + 112, T + 239, [] {
        set_pen(PEN_REPLACE, BLACK);
        draw_text("    Colour:", L + 24, T + 232);
    }));
    // A single space draws nothing visible, so this expects an empty status line.
    EXPECT_TRUE(status_reads(" "));
    // The title, shadowed to the right and below.
    EXPECT_TRUE(drawn_as(L + 11, T + 11, L + 289, T + 29, [] {
        // The order matters: the white text goes on last, one pixel to the left, and covers the
        // black where they overlap.
        set_pen(PEN_REPLACE, BLACK);
        draw_text("Print Stereogram", L + 87, T + 17);
        draw_text("Print Stereogram", L + 87, T + 16);
        set_pen(PEN_REPLACE, WHITE);
        draw_text("Print Stereogram", L + 86, T + 16);
    }));
}

TEST_F(PrintDialog, StylusShowsThreeResolutionsAndThePaintJetNone) {
    for (int printer : {PRINTER_STYLUS, PRINTER_PAINTJET}) {
        start_screen(kCancel);
        settings_defaults();
        g_settings.printer = printer;
        print_dialog(nullptr, nullptr, L, T);
        if (printer == PRINTER_STYLUS) {
            EXPECT_EQ(button_state(200, 179), DARK);  // DPI 2: 720
            EXPECT_EQ(gfx_get_pixel(L + 243, T + 188), LIGHT);
        } else {
            EXPECT_EQ(button_state(158, 179), DARK);  // pages "1" (its "1/2" prints the full page)
            EXPECT_EQ(button_state(116, 203), DARK);  // colour "No"
            EXPECT_EQ(gfx_get_pixel(L + 117, T + 236), LIGHT);
        }
    }
}

TEST_F(PrintDialog, OptionsChangeInSettingsAndCancelReturns) {
    // The printer is clicked first because the rows below depend on it: y 179 means DPI and 203
    // pages only for a printer that has a DPI row, and the button at 242 exists only where there
    // are four resolutions.
    start_screen(click_button(96, 69, 184) + click_button(242, 179, 40) + click_button(242, 203, 40) +
                 click_button(154, 129, 126) + click_button(116, 155, 80) + kCancel);
    settings_defaults();
    print_dialog(nullptr, nullptr, L, T);
    EXPECT_EQ(g_settings.printer, PRINTER_LASERJET);
    EXPECT_EQ(g_settings.dpi, 3);
    EXPECT_EQ(g_settings.pages, 4);
    EXPECT_EQ(g_settings.paper, 1);
    EXPECT_EQ(g_settings.feed_auto, 1);
    EXPECT_EQ(button_state(96, 49), WHITE);
    EXPECT_EQ(button_state(96, 69), DARK);
    EXPECT_EQ(button_state(242, 179), DARK);
    EXPECT_EQ(button_state(200, 179), WHITE);
    EXPECT_TRUE(drawn_as(L + 242, T + 179, L + 281, T + 196, [] { draw_button(L + 242, T + 179, 40, 18, 1, "600"); }));
}

TEST_F(PrintDialog, PrintSendsTheJobAndTheDialogStaysOpen) {
    const std::string path = temp_path("dialog.prn");
    std::remove(path.c_str());
    start_screen(kPrint + "wait 20000\n" + kPrint + "wait 20000\n" + kCancel);
    settings_defaults();
    g_settings.printer = PRINTER_LASERJET;
    g_settings.dpi = 0;
    g_settings.pages = 2;
    g_settings.feed_auto = 1;
    lpt_set_sink(0, path.c_str());
    const TestPicture picture = marked_picture();
    const PixelSource source = source_of(picture);
    print_dialog(source.context, source.pixel, L, T);
    lpt_set_sink(0, nullptr);
    EXPECT_TRUE(status_reads(("Sent to " + path.substr(path.rfind('/') + 1)).c_str()));
    EXPECT_EQ(button_state(25, 249), WHITE);  // Print raised again
    const std::vector<uint8_t> once = print_page(print_laserjet_full, picture, {PRINTER_LASERJET, 0, 2});
    std::vector<uint8_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(read_host_file(path), twice);  // each press one job, the file appended
    std::remove(path.c_str());
}

TEST_F(PrintDialog, EscWhileThePrinterIsBusyAbortsAndTheDialogWaitsOn) {
    // The command takes nothing for two seconds: the port is not ready long before the Esc comes.
    const std::string out = temp_path("busy-dialog.ps");
    std::remove(out.c_str());
    // The leading bar makes the sink a command that is fed the output, instead of a file.
    const std::string sink = "|sleep 2; cat > " + out;
    // Esc comes 500 ms after the click on Print, well inside the two seconds in which the command
    // reads nothing. The wait after it leaves time for the abort before Cancel is clicked.
    start_screen(kPrint + "wait 500\nkey 27\nwait 2000\n" + kCancel);
    settings_defaults();
    g_settings.printer = PRINTER_POSTSCRIPT;
    g_settings.pages = 3;
    g_settings.feed_auto = 1;
    lpt_set_sink(0, sink.c_str());
    const TestPicture picture = marked_picture();
    const PixelSource source = source_of(picture);
    print_dialog(source.context, source.pixel, L, T);
    lpt_set_sink(0, nullptr);
    // Has to come before the file is read: cat goes on until its input is closed, so the output is
    // not complete earlier.
    lpt_shut_down();
    EXPECT_TRUE(status_reads("Printing aborted."));
    const std::vector<uint8_t> got = read_host_file(out);
    std::remove(out.c_str());
    // The defaults print at DPI 2.
    const std::vector<uint8_t> page = print_page(print_postscript, picture, {PRINTER_POSTSCRIPT, 2, 3});
    EXPECT_GE(got.size(), 4096u);
    EXPECT_LT(got.size(), page.size() / 4);  // page 1 cut short, and no page 2
    // What got through must be the unchanged beginning of the normal job; aborting drops the rest
    // and adds nothing of its own.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), page.begin()));
}

// The default "1/2" with PostScript prints the page; a destination too long for one line of
// the status is set in two.
TEST_F(PrintDialog, ALongDestinationIsSetInTwoLinesInsideTheStatusFrame) {
    const std::string folder = temp_path("long-name");
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    const std::string sink = folder + "/a file with a long name here.ps";
    lpt_set_sink(0, sink.c_str());
    start_screen(kPrint + "wait 2000\n" + kCancel);
    settings_defaults();
    g_settings.printer = PRINTER_POSTSCRIPT;
    g_settings.pages = 1;
    g_settings.feed_auto = 1;
    print_dialog(nullptr, nullptr, L, T);
    lpt_set_sink(0, nullptr);
    EXPECT_EQ(text_of(read_host_file(sink)).rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
    std::system(("rm -rf " + folder).c_str());
    const std::vector<uint8_t> after = grab(L, T, L + 300, T + 300);
    // Two lines in a taller frame, each with two rows of light grey above and below it.
    EXPECT_TRUE(drawn_as(L + 11, T + 273, L + 289, T + 294, [] {
        set_pen(PEN_REPLACE, BLACK);
        draw_text("Sent to a file with", L + 150 - 4 * 19, T + 275);
        draw_text("a long name here.ps", L + 150 - 4 * 19, T + 285);
    }));
    EXPECT_EQ(gfx_get_pixel(L + 150, T + 271), DARK);  // the frame's upper edge
    EXPECT_EQ(gfx_get_pixel(L + 150, T + 296), WHITE);  // and its lower
    // Everything else is the dialog as it was drawn: nothing spilt over its frame or edges.
    set_pen(PEN_REPLACE, BACKDROP);
    clear_screen();
    g_settings.pages = 2;  // as the dialog showed the default "1/2"
    draw_print_dialog();
    std::vector<uint8_t> fresh = grab(L, T, L + 300, T + 300);
    std::vector<uint8_t> seen = after;
    for (int y = T + 270; y <= T + 297; ++y)
        for (int x = L + 8; x <= L + 292; ++x) seen[(y - T) * 301 + (x - L)] = fresh[(y - T) * 301 + (x - L)];
    EXPECT_EQ(seen, fresh);
    EXPECT_EQ(gfx_get_pixel(L - 1, T + 285), BACKDROP);
    EXPECT_EQ(gfx_get_pixel(L + 301, T + 285), BACKDROP);
}

// Values the dialog cannot offer are shown (and printed) corrected, but saved back as they were
// unless the user chose another value.
TEST_F(PrintDialog, CorrectionsAreAWorkingCopyOnlyTheUsersChoicesStay) {
    // The Stylus offers dpi 0 to 2 and the pages buttons 1 to 4, so the 3 and 9 set below are both
    // out of range. Choosing one of them must replace that value alone and leave the other as it
    // was saved.
    const struct {
        const char* name;
        std::string clicks;
        int want_dpi, want_pages;
    } cases[] = {
        {"untouched", "", 3, 9},
        {"dpi chosen", click_button(158, 179, 40), 1, 9},
        {"pages chosen", click_button(200, 203, 40), 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_screen(c.clicks + kCancel);
        settings_defaults();
        g_settings.printer = PRINTER_STYLUS;
        g_settings.dpi = 3;
        g_settings.pages = 9;
        g_settings.lpt = 5;
        print_dialog(nullptr, nullptr, L, T);
        EXPECT_EQ(g_settings.printer, PRINTER_STYLUS);
        EXPECT_EQ(g_settings.dpi, c.want_dpi);
        EXPECT_EQ(g_settings.pages, c.want_pages);
        EXPECT_EQ(g_settings.lpt, 5);
    }
    // Shown as it prints: the Stylus's highest resolution and the poster of 3 x 3.
    start_screen(kCancel);
    // The printer is still the Stylus from the loop's last case, as the defaults are not loaded
    // again here.
    g_settings.dpi = 3;
    g_settings.pages = 9;
    print_dialog(nullptr, nullptr, L, T);
    // dpi 3 is shown as 2, the button at 200, and pages 9 as 4, the one at 242.
    EXPECT_EQ(button_state(200, 179), DARK);
    EXPECT_EQ(button_state(242, 203), DARK);
}

// Every button of every printer's rows: a click stores its value once, and a second click on it
// (now pressed) changes nothing.
TEST_F(PrintDialog, OptionClicksStoreTheButtonsValues) {
    // The script is empty because the dialog's loop never runs; the test places the pointer itself
    // and calls print_option_click() directly.
    start_screen("");
    struct Button {
        int x, y, width;
        // Points into the global g_settings, so it stays valid while settings_defaults() refills
        // the values.
        int* setting;
        int value;
    };
    for (int printer = 0; printer < 5; ++printer) {
        SCOPED_TRACE(printer);
        // The colour test relies on the order of the printer numbers: those from PRINTER_STYLUS
        // upwards have a colour row.
        const bool has_dpi = printer != PRINTER_PAINTJET, has_colour = printer >= PRINTER_STYLUS;
        const int pages_y = has_dpi ? 203 : 179, colour_y = has_dpi ? 227 : 203;
        std::vector<Button> buttons = {{24, 129, 126, &g_settings.paper, 0}, {154, 129, 126, &g_settings.paper, 1},
                                       {116, 155, 80, &g_settings.feed_auto, 1},
                                       {200, 155, 80, &g_settings.feed_auto, 0}};
        const int xs[4] = {116, 158, 200, 242};
        for (int i = 0; i < 4; ++i) buttons.push_back({xs[i], pages_y, 40, &g_settings.pages, i + 1});
        if (has_dpi)
            for (int i = 0; i < (printer == PRINTER_STYLUS ? 3 : 4); ++i)
                buttons.push_back({xs[i], 179, 40, &g_settings.dpi, i});
        if (has_colour) {
            buttons.push_back({116, colour_y, 80, &g_settings.colour, 0});
            buttons.push_back({200, colour_y, 80, &g_settings.colour, 1});
        }
        for (const Button& b : buttons) {
            for (const int corner : {0, 1}) {  // the far corner (x + width, y + 18) still counts
                // After the defaults the setting is moved off the button's value, to 1 if the
                // button stores 0 and to 0 otherwise, so the first click always has something to
                // change.
                settings_defaults();
                g_settings.printer = printer;
                *b.setting = b.value == 0 ? 1 : 0;
                // print_dialog() is not called here, so the dialog's corner is filled in by hand.
                g_print_job.left = L, g_print_job.top = T;
                // The far corner lies one past the last drawn pixel. Neighbours do not overlap
                // even so: a button at 116 with width 40 reaches 156 and the next starts at 158.
                g_pointer.x = L + b.x + (corner ? b.width : 0);
                g_pointer.y = T + b.y + (corner ? 18 : 0);
                EXPECT_EQ(print_option_click(printer), 1) << b.x << "," << b.y;
                EXPECT_EQ(*b.setting, b.value) << b.x << "," << b.y;
                EXPECT_EQ(print_option_click(printer), 0) << b.x << "," << b.y;
                EXPECT_EQ(g_settings.printer, printer);
            }
        }
        // A click beside the buttons does nothing.
        g_pointer.x = L + 30, g_pointer.y = T + 185;
        // x = 30 is among the row labels, left of the first option button at 116.
        EXPECT_EQ(print_option_click(printer), 0);
        // A printer button switches to dot matrix or LaserJet.
        g_pointer.x = L + 100, g_pointer.y = T + 75;
        // The point lies in the LaserJet button, which starts at (96, 69). If that printer is
        // already chosen, nothing changes and the result is 0.
        EXPECT_EQ(print_option_click(printer), printer == PRINTER_LASERJET ? 0 : 1);
        EXPECT_EQ(g_settings.printer, PRINTER_LASERJET);
    }
}

void paint_test_pattern(int colours) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Neighbours in a row differ by 7 or 8 and those in a column by 13, so they never
            // share a colour and a picture read one pixel off is noticed. At (5, 1) the sum is 35
            // + 13 + 1 = 49: colour 1 of 16, or 49 of 256.
            gfx_set_colour((x * 7 + y * 13 + x / 5) % colours);
            gfx_set_pixel(x, y);
        }
}

TEST_F(PrintDialog, ScreenPictureBothColourModesGiveThePaletteColourOfEachPixel) {
    for (int kind : {SCREEN_16, SCREEN_256}) {
        SCOPED_TRACE(kind);
        start_screen("", kind);
        const int colours = kind == SCREEN_16 ? 16 : 256;
        for (int k = 0; k < 256; ++k) {
            // Red equals the palette index, so the colour read back names its entry; green and
            // blue differ from it to expose swapped components. Entry 200 becomes 200, 55, 100.
            g_palette.rgb[k][0] = k;
            g_palette.rgb[k][1] = 255 - k;
            g_palette.rgb[k][2] = k / 2;
        }
        paint_test_pattern(colours);
        std::vector<uint8_t> image((size_t)gfx_image_size(0, 0, 639, 445));
        gfx_get_image(0, 0, 639, 445, image.data());
        // Holds only pointers, so `image` and the palette must outlive each call to `pixel`.
        ScreenPicture picture = {image.data(), &g_palette};
        const PixelFunction pixel = screen_pixel_source(colours);
        for (int y = 0; y < 446; ++y)
            for (int x = 0; x < 640; ++x) {
                int r, g, b;
                pixel(&picture, x, y, &r, &g, &b);
                // The pattern is still on the screen and serves as the reference for the copy.
                const int v = gfx_get_pixel(x, y);
                // Stops at the first wrong pixel; otherwise one mistake could be reported for up
                // to 285,440 of them.
                ASSERT_EQ(r, v) << x << "," << y;
                ASSERT_EQ(g, 255 - v);
                ASSERT_EQ(b, v / 2);
            }
    }
}

TEST_F(PrintDialog, ScreenPicturePrintingAScreenPutsItsPictureBack) {
    start_screen(kCancel, SCREEN_256);
    paint_test_pattern(256);
    const std::vector<uint8_t> before = grab(0, 0, 639, 479);
    settings_defaults();
    ASSERT_EQ(print_screen_picture(), 1);
    const std::vector<uint8_t> after = grab(0, 0, 639, 479);
    // Compares the top 446 rows, the height of the screen picture; the 34 rows below are left out.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 640 * 446, after.begin()));
}

}  // namespace
