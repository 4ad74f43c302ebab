// The PaintJet's stream, its thresholds from the Palette, and its error diffusion.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/screen.h"
#include "platform/dos.h"
#include "core/run_log.h"
#include "support/headless_host.h"
#include "print_fixture.h"
#include "printer_decoders.h"
#include "printing/print_drivers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each channel runs in a straight line from its low value at entry 0 to its high one at entry 255,
// rounded down: red 10 to 200 gives 10 + 190 * 128 / 255 = 105 at entry 128. The palette is global
// and keeps its values between tests, so a test sets it before it prints.
void set_palette(int red_low, int red_high, int green_low, int green_high, int blue_low, int blue_high) {
    for (int k = 0; k < 256; ++k) {
        g_palette.rgb[k][0] = red_low + (red_high - red_low) * k / 255;
        g_palette.rgb[k][1] = green_low + (green_high - green_low) * k / 255;
        g_palette.rgb[k][2] = blue_low + (blue_high - blue_low) * k / 255;
    }
}

// Colour index (red bit + 2 green + 4 blue) of picture pixel x on picture row 0.
int index_on_first_row(const DotPage& page, int x) { return page.at(x, 50); }

TEST(PaintJet, StreamForm) {
    set_palette(0, 255, 0, 255, 0, 255);
    const Bytes bytes = print_page(print_paintjet, marked_picture(), {PRINTER_PAINTJET, 0, 2});
    // The first literal is split because an E straight after \x1b would be read as a third
    // hexadecimal digit.
    const std::string head = "\x1b" "E\x1b*t75R\x1b*p20X\x1b*p20Y\x1b*r1A\x1b*r640S\x1b*r3U\x1b*b0M\x1b*b50Y";
    ASSERT_EQ(text_of(bytes).substr(0, head.size()), head);
    size_t pos = head.size();
    // A picture line is three colour planes of 640 bits, 80 bytes each. V sends a plane and stays
    // on the line; W sends the last one and ends it.
    for (int line = 0; line < 446; ++line)
        for (const char* transfer : {"\x1b*b80V", "\x1b*b80V", "\x1b*b80W"}) {
            ASSERT_EQ(text_of(Bytes(bytes.begin() + pos, bytes.begin() + pos + 6)), transfer) << line;
            // Steps over the 6 bytes of the command and its 80 data bytes, which are not compared
            // here.
            pos += 6 + 80;
        }
    EXPECT_EQ(text_of(Bytes(bytes.begin() + pos, bytes.end())), "\x1b*rB\x0c");
    EXPECT_EQ(g_recorded.statuses.back(), "Page complete.");
}

TEST(PaintJet, ThresholdIsTheMiddleOfThePalettesRange) {
    set_palette(10, 200, 0, 255, 0, 255);  // red threshold (10 + 200) / 2 = 105
    for (int grey : {105, 106}) {
        TestPicture picture = solid_picture(255, 255, 255);
        // The first pixel receives no diffused error, so its own value alone meets the threshold.
        // The value must exceed it: 105 stays off, 106 prints.
        picture.set(0, 0, grey, grey, grey);
        const DotPage page = decode_pcl(print_page(print_paintjet, picture, {PRINTER_PAINTJET, 0, 2, 0}));
        ASSERT_EQ(page.error, "");
        // Only the red bit counts: green and blue have their threshold at 127.
        EXPECT_EQ(index_on_first_row(page, 0) & 1, grey == 106 ? 1 : 0) << grey;
    }
}

TEST(PaintJet, ValuesPushedBelowZeroTakeZero) {
    set_palette(10, 200, 0, 255, 0, 255);
    // 200 prints red and leaves -55: 7/16 of it (-24) pushes the black pixel below 0. That pixel
    // takes 0 and passes nothing on, so 106 after it still prints red.
    TestPicture picture = solid_picture(255, 255, 255);
    picture.set(0, 0, 200, 200, 200);
    picture.set(1, 0, 0, 0, 0);
    // This pixel tells the two cases apart. Were the -24 kept, about -10 would pass on, and 106
    // would fall to 96, below the threshold of 105.
    picture.set(2, 0, 106, 106, 106);
    const DotPage page = decode_pcl(print_page(print_paintjet, picture, {PRINTER_PAINTJET, 0, 2, 0}));
    EXPECT_EQ(index_on_first_row(page, 0) & 1, 1);
    EXPECT_EQ(index_on_first_row(page, 1) & 1, 0);
    EXPECT_EQ(index_on_first_row(page, 2) & 1, 1);
}

TEST(PaintJet, GreyPrintsInColourWhenTheThresholdsDiffer) {
    // With equal thresholds the three channels of a grey would diffuse alike and give only index 0
    // or 7. Here 80 lies above green's 50 but below 127, so many dots are green alone.
    set_palette(0, 255, 0, 100, 0, 255);  // green flips at 50, red and blue at 127
    const DotPage page =
        decode_pcl(print_page(print_paintjet, solid_picture(80, 80, 80), {PRINTER_PAINTJET, 0, 2, 0}));
    long green_only = 0;
    for (int y = 50; y < 50 + 446; ++y)
        for (int x = 0; x < 640; ++x) green_only += page.at(x, y) == 2;
    EXPECT_GT(green_only, 640L * 446 / 4);
}

TEST(PaintJet, ColourFollowsTheChannels) {
    set_palette(0, 255, 0, 255, 0, 255);
    const struct { int r, g, b, index; } cases[] = {
        {255, 0, 0, 1}, {0, 255, 0, 2}, {0, 0, 255, 4}, {255, 255, 0, 3}, {0, 0, 0, 0}, {255, 255, 255, 7}};
    // Values of 0 and 255 leave no error to diffuse, so a solid picture has the same index
    // throughout and one dot inside it is enough.
    for (const auto& c : cases) {
        const DotPage page =
            decode_pcl(print_page(print_paintjet, solid_picture(c.r, c.g, c.b), {PRINTER_PAINTJET, 0, 2, 1}));
        EXPECT_EQ(page.at(320, 200), c.index) << c.r << " " << c.g << " " << c.b;
    }
}

}  // namespace

namespace {

TEST(PaintJet, RunLogLines) {
    start_headless_host();
    ASSERT_EQ(dos_mkdir("\\vantapol"), 1);
    set_palette(10, 200, 0, 255, 0, 255);
    g_log_enabled = 1;
    print_page(print_paintjet, solid_picture(255, 255, 255), {PRINTER_PAINTJET, 0, 2});
    g_log_enabled = 0;
    std::vector<std::string> lines;
    std::string line;
    for (char c : text_of(read_host_file(dos_host_path("\\vantapol\\log.h")))) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // 256 palette entries, the scanning line, 256 entries again, the medians and ready lines, then
    // four lines for each of the 446 picture rows.
    ASSERT_EQ(lines.size(), 256u + 1 + 256 + 2 + 446 * 4);
    char address[32];
    // The log prints the palette's address, which can differ between runs, so the expected text is
    // built from the real one.
    snprintf(address, sizeof address, "(&%lx)", (unsigned long)(uintptr_t)&g_palette);
    EXPECT_EQ(lines[0], std::string("int palette ") + address + " 0 = (10,0,0)");
    EXPECT_EQ(lines[255], std::string("int palette ") + address + " 255 = (200,255,255)");
    EXPECT_EQ(lines[256], "scanning palette...");
    EXPECT_EQ(lines[257 + 128], std::string("palette ") + address + " 128 = (105,128,128)");
    // Medians are the middle of each channel's range, (10 + 200) / 2 = 105 and 255 / 2 = 127, not
    // entry 128, which holds 128 in green and blue.
    EXPECT_EQ(lines[513], "found palette medians (105,127,127)...");
    EXPECT_EQ(lines[514], "ready to print...");
    for (int l = 0; l < 446; ++l) {
        const size_t at = 515 + 4 * (size_t)l;
        ASSERT_EQ(lines[at], "dithering line #" + std::to_string(l) + "...");
        ASSERT_EQ(lines[at + 1], "dithering done.");
        ASSERT_EQ(lines[at + 2], "building bitfields...");
        ASSERT_EQ(lines[at + 3], "bitfields done.");
    }
}

}  // namespace
