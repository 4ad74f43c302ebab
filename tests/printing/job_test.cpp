// One press of "Print": prompts, pages, the layouts without a half page, settings out of range, Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "print_fixture.h"
#include "printing/print_drivers.h"
#include "printing/printer_output.h"

namespace {

using Strings = std::vector<std::string>;

// The job's last words name the file print_job writes.
std::string sent_to_job_file() {
    const std::string path = temp_path("job.prn");
    // Only the name after the last slash is kept. Without a slash, rfind gives npos, and npos + 1
    // wraps to 0, so the whole path stays.
    return "Sent to " + path.substr(path.rfind('/') + 1);
}

// Drops the progress lines such as "Printing 1%..." so that a test can list the prompts exactly.
// The match is case-sensitive, so the opening "printing..." stays, but "Printing aborted." goes
// too: the Esc tests therefore look at g_recorded.statuses directly.
Strings prompts_and_ends(const Strings& statuses) {
    Strings out;
    for (const std::string& s : statuses)
        if (s.rfind("Printing ", 0) != 0) out.push_back(s);
    return out;
}

// Pages 4 is the poster of 3 x 3, hence nine prompts; the last 0 in the settings selects manual
// feed.
TEST(PrintJob, ManualFeedPosterPromptsBeforeEveryPage) {
    print_job(marked_picture(), {PRINTER_DOTMATRIX, 0, 4, 0, 0, 0});
    Strings want{"printing..."};
    for (int k = 1; k <= 9; ++k) {
        want.push_back("Click to start page #" + std::to_string(k) + "...");
        want.push_back("<click>");
        want.push_back("Page complete.");
    }
    want.push_back(sent_to_job_file());
    EXPECT_EQ(prompts_and_ends(g_recorded.statuses), want);
}

TEST(PrintJob, AutomaticFeedPosterRunsWithoutPrompts) {
    const std::vector<uint8_t> bytes = print_job(marked_picture(), {PRINTER_DOTMATRIX, 0, 4, 0, 0, 1});
    EXPECT_EQ(g_recorded.clicks, 0);
    EXPECT_EQ(std::count(g_recorded.statuses.begin(), g_recorded.statuses.end(), "Page complete."), 9);
    // Each page is 5 opening bytes, 80 bands of 5 + 446 + 2 = 453 bytes, and 3 closing bytes:
    // 36248 a page, 326232 for the nine.
    EXPECT_EQ(bytes.size(), 9u * (5 + 80 * (5 + 446 + 2) + 3));
}

TEST(PrintJob, FullAndHalfPagePrompts) {
    print_job(marked_picture(), {PRINTER_LASERJET, 0, 2, 0, 0, 0});
    EXPECT_EQ(prompts_and_ends(g_recorded.statuses),
              (Strings{"printing...", "Click to start page #1...", "<click>", "Page complete.", sent_to_job_file()}));
    // Pages 1 is the half page, whose prompt carries no page number. The list compared below holds
    // this job's statuses alone, so it relies on print_job starting a new record.
    print_job(marked_picture(), {PRINTER_LASERJET, 0, 1, 0, 0, 0});
    EXPECT_EQ(prompts_and_ends(g_recorded.statuses),
              (Strings{"printing...", "Click to start printing...", "<click>", "Page complete.", sent_to_job_file()}));
}

TEST(PrintJob, HalfPageOnThePrintersWithoutOnePrintsTheFullPage) {
    for (int printer : {PRINTER_STYLUS, PRINTER_POSTSCRIPT, PRINTER_PAINTJET}) {
        const TestPicture picture = marked_picture();
        const std::vector<uint8_t> full = print_job(picture, {printer, 0, 2, 0, 0, 0});
        const std::vector<uint8_t> half = print_job(picture, {printer, 0, 1, 0, 0, 0});
        // Two empty outputs would also compare equal, so the half page must first be shown to have
        // printed something.
        EXPECT_FALSE(half.empty()) << printer;
        EXPECT_EQ(half, full) << printer;
        // The record is that of the half-page job, which ran last; it has to prompt for page #1 as
        // the full page does.
        EXPECT_EQ(prompts_and_ends(g_recorded.statuses),
                  (Strings{"printing...", "Click to start page #1...", "<click>", "Page complete.", sent_to_job_file()}));
        EXPECT_EQ(g_settings.pages, 1);  // the setting itself stays as it was
    }
}

// The offered resolutions depend on the printer: 3 becomes 2 on the Stylus but is kept for
// PostScript. A printer number below the range becomes the dot matrix, one above it the PaintJet.
TEST(PrintJob, SettingsOutOfRangeGoToTheNearestOffered) {
    const struct {
        int printer, dpi, pages;
        int want_printer, want_dpi, want_pages;
    } cases[] = {
        {PRINTER_STYLUS, 3, 2, PRINTER_STYLUS, 2, 2},          // no 4th Stylus resolution
        {PRINTER_LASERJET, 7, 9, PRINTER_LASERJET, 3, 4},
        {PRINTER_DOTMATRIX, -2, 0, PRINTER_DOTMATRIX, 0, 1},
        {-1, 1, 2, PRINTER_DOTMATRIX, 1, 2},
        {12, 1, 2, PRINTER_PAINTJET, 1, 2},
        {PRINTER_POSTSCRIPT, 3, 4, PRINTER_POSTSCRIPT, 3, 4},  // already offered: kept
    };
    for (const auto& c : cases) {
        apply({c.printer, c.dpi, c.pages});
        // The port is a number from 0 too, and 5 is brought down to the highest, 2.
        g_settings.lpt = 5;
        normalise_print_settings();
        EXPECT_EQ(g_settings.printer, c.want_printer);
        EXPECT_EQ(g_settings.dpi, c.want_dpi);
        EXPECT_EQ(g_settings.pages, c.want_pages);
        EXPECT_EQ(g_settings.lpt, 2);
    }
    // A job with such values prints as the nearest offered ones do, and leaves them as they were.
    EXPECT_EQ(print_job(marked_picture(), {PRINTER_STYLUS, 3, 2}),
              print_job(marked_picture(), {PRINTER_STYLUS, 2, 2}));
    EXPECT_EQ(g_settings.dpi, 3);
}

struct Asked {
    int x, y;
};
std::vector<Asked> g_asked;
// Stands in for a picture: it notes each coordinate it is asked for and answers white. The context
// is ignored, so the source can pass nullptr.
void asking_pixel(void*, int x, int y, int* r, int* g, int* b) {
    g_asked.push_back({x, y});
    *r = *g = *b = 255;
}

TEST(PrintJob, PosterPagesSampleTheirOwnTile) {
    apply({PRINTER_DOTMATRIX, 0, 3});
    g_print_job.source = {nullptr, asking_pixel};
    int r, g, b;
    const int corners[][2] = {{0, 0}, {639, 0}, {0, 445}, {639, 445}};
    // Pages 3 is the poster of 2 x 2, so a tile is 640 / 2 = 320 wide and 446 / 2 = 223 high.
    // Pages run along the upper row first: page 2 starts at (0, 223).
    const int tile_x[4] = {0, 320, 0, 320}, tile_y[4] = {0, 0, 223, 223};
    for (int k = 0; k < 4; ++k) {
        g_print_job.page = k;
        g_asked.clear();
        for (const auto& c : corners) print_sample(c[0], c[1], &r, &g, &b);
        // However many pixels one sample reads, all of them must lie in the page's own tile, with
        // none taken from a neighbour across the seam.
        for (const Asked& a : g_asked) {
            EXPECT_GE(a.x, tile_x[k]);
            EXPECT_LT(a.x, tile_x[k] + 320);
            EXPECT_GE(a.y, tile_y[k]);
            EXPECT_LT(a.y, tile_y[k] + 223);
        }
    }
    // The list was cleared for each page, so its last entry belongs to page 3: 320 + 319 = 639 and
    // 223 + 222 = 445.
    EXPECT_EQ(g_asked.back().x, 639);  // page 3's (639, 445) is the picture's own corner
    EXPECT_EQ(g_asked.back().y, 445);
    // Full page: out-of-range requests are clamped.
    apply({PRINTER_DOTMATRIX, 0, 2});
    g_asked.clear();
    print_sample(-5, 900, &r, &g, &b);
    EXPECT_EQ(g_asked[0].x, 0);
    EXPECT_EQ(g_asked[0].y, 445);
}

TEST(PrintJob, APressAfterAJobPrintsAgain) {
    const std::string path = temp_path("twice.prn");
    // The sink appends, so bytes left by an earlier run would spoil both sizes.
    std::remove(path.c_str());
    apply({PRINTER_DOTMATRIX, 0, 2});
    lpt_set_sink(0, path.c_str());
    const TestPicture picture = marked_picture();
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    run_print_job();
    const size_t once = read_host_file(path).size();
    // Nothing is set up again between the two runs: page counter and output must start afresh by
    // themselves.
    run_print_job();
    lpt_set_sink(0, nullptr);
    const std::vector<uint8_t> both = read_host_file(path);
    std::remove(path.c_str());
    ASSERT_EQ(both.size(), 2 * once);  // a named file takes each job appended
    EXPECT_TRUE(std::equal(both.begin(), both.begin() + (long)once, both.begin() + (long)once));
}

int esc_at_third_band(int poll) { return poll == 3 ? 27 : 0; }  // poll 0 is the first byte's wait

TEST(PrintJob, EscBetweenBandsEndsThePageWithoutFormFeed) {
    apply({PRINTER_DOTMATRIX, 0, 3});
    const std::string path = temp_path("esc.prn");
    std::remove(path.c_str());
    lpt_set_sink(0, path.c_str());
    const TestPicture picture = marked_picture();
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    g_recorded.key_for_poll = esc_at_third_band;
    run_print_job();
    lpt_set_sink(0, nullptr);
    const std::vector<uint8_t> bytes = read_host_file(path);
    std::remove(path.c_str());
    // 5 + 2 * 453 = 911 bytes. Polls 1 and 2 let a band through each, and the Esc at poll 3 comes
    // before the third.
    EXPECT_EQ(bytes.size(), 5u + 2 * (5 + 446 + 2));  // two whole bands, no form feed, no reset
    EXPECT_EQ(bytes.back(), 13);
    // The percentage is rounded down from 80 bands: 1/80 gives 1 and 2/80 gives 2. The third
    // figure appears although its band is never sent.
    EXPECT_EQ(g_recorded.statuses,
              (Strings{"printing...", "Printing 0%...", "Printing 1%...", "Printing 2%...", "Printing aborted."}));
}

TEST(PrintJob, AbortDropsEveryByte) {
    const std::string path = temp_path("dropped.prn");
    std::remove(path.c_str());
    lpt_set_sink(0, path.c_str());
    g_settings.lpt = 0;
    g_print_job.front = recording_front_end();
    // Set before the first byte, so each of the four ways of sending below has to check the flag
    // itself.
    g_print_job.abort = 1;
    lpt_begin_job(0, ".prn");
    printer_send_byte('x');
    printer_send_codes({27, 64, -1, 65});
    printer_send_string("text");
    printer_send_block("block", 5);
    lpt_end_job(0);
    lpt_set_sink(0, nullptr);
    EXPECT_TRUE(read_host_file(path).empty());
    std::remove(path.c_str());
    // g_print_job is shared by the tests, so the flag must not stay set.
    g_print_job.abort = 0;
}

// Goes by the port's state and ignores the poll number, because how soon the pipe fills is not
// fixed.
int esc_while_busy(int) { return lpt_status(0) & LPT_NOT_BUSY ? 0 : 27; }

TEST(PrintJob, EscWhileThePrinterIsBusyEndsTheJobAtOnce) {
    // The command reads nothing for two seconds: the pipe fills and, after a second without
    // progress, the port reports busy with its time-out.
    const std::string out = temp_path("busy.ps");
    std::remove(out.c_str());
    const std::string sink = "|sleep 2; cat > " + out;
    apply({PRINTER_POSTSCRIPT, 0, 3, 0, 0, 1});
    lpt_set_sink(0, sink.c_str());
    const TestPicture picture = marked_picture();
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    g_recorded.key_for_poll = esc_while_busy;
    run_print_job();
    lpt_set_sink(0, nullptr);
    // The file is complete only once the command has ended, so this must come before reading it.
    lpt_shut_down();  // the stalled command was not waited for at the job's end; here it is
    EXPECT_EQ(g_recorded.statuses.back(), "Printing aborted.");
    EXPECT_EQ(std::count(g_recorded.statuses.begin(), g_recorded.statuses.end(), "Printing aborted."), 1);
    EXPECT_EQ(std::count(g_recorded.statuses.begin(), g_recorded.statuses.end(), "Page complete."), 0);
    // The command got what the port had taken: the start of page 1, nothing after the Esc.
    const std::vector<uint8_t> got = read_host_file(out);
    std::remove(out.c_str());
    // The same page printed without an Esc, to compare the cut output with.
    const std::vector<uint8_t> page = print_page(print_postscript, picture, {PRINTER_POSTSCRIPT, 0, 3, 0});
    ASSERT_GE(got.size(), 4096u);
    // This also keeps the comparison below within the page, as it reads got.size() bytes from it.
    ASSERT_LT(got.size(), page.size() / 2);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), page.begin()));
}

}  // namespace
