// The PostScript program text, its hexadecimal samples, and Ghostscript reading what we send.
#include <gtest/gtest.h>

#include "support/host_files.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "platform/printer_port.h"
#include "printing/print_drivers.h"
#include "printing/print_job.h"

namespace {

std::string postscript(const TestPicture& picture, int dpi, int colour, int pages = 2, int page = 0) {
    return text_of(print_page(print_postscript, picture, {PRINTER_POSTSCRIPT, dpi, pages, colour}, page));
}

// The text after the program: the samples, then the trailer.
std::string samples_of(const std::string& ps) {
    const size_t start = ps.find("dopic\r\n");
    return start == std::string::npos ? "" : ps.substr(start + 7);
}

TEST(PostScript, GreyProgramHeaderAtSeventyFive) {
    const std::string ps = postscript(marked_picture(), 0, 0);
    const std::string head =
        "%!PS-Adobe-3.0\r\n/screensize 0 def\r\n/width 640 def\r\n/height 446 def\r\n/pixwidth 615.384615 def\r\n"
        "/pixheight 428.846154 def\r\n/picstr width string def\r\n";
    EXPECT_EQ(ps.substr(0, head.size()), head);
    EXPECT_NE(ps.find("\r\n20 20 moveto (VantaPolis) show\r\n"), std::string::npos);
    EXPECT_NE(ps.find("\r\nimage grestore } def\r\n"), std::string::npos);
    EXPECT_NE(ps.find("\r\n40 50 translate pixwidth pixheight scale\r\ndopic\r\n"), std::string::npos);
    EXPECT_EQ(ps.find("colorimage"), std::string::npos);
}

TEST(PostScript, PrintedSizeOfEveryResolution) {
    const char* sizes[4][2] = {{"615.384615", "428.846154"},
                               {"460.431655", "320.863309"},
                               {"307.692308", "214.423077"},
                               {"153.846154", "107.211538"}};
    for (int dpi = 0; dpi < 4; ++dpi)
        for (int colour = 0; colour < 2; ++colour) {
            const std::string ps = postscript(solid_picture(255, 255, 255), dpi, colour);
            EXPECT_NE(ps.find(std::string("/pixwidth ") + sizes[dpi][0] + " def\r\n/pixheight " + sizes[dpi][1] +
                              " def\r\n"),
                      std::string::npos)
                << dpi;
            EXPECT_EQ(ps.find("/picstr 3 width mul string def\r\n") != std::string::npos, colour == 1);
            EXPECT_EQ(ps.find("false 3 colorimage grestore } def\r\n") != std::string::npos, colour == 1);
            EXPECT_EQ(ps.find("40 100 translate pixwidth pixheight scale\r\n") != std::string::npos, colour == 1);
        }
}

TEST(PostScript, SeventeenSamplesToALineAcrossRows) {
    TestPicture picture = solid_picture(255, 255, 255);
    picture.set(0, 1, 0, 0, 0);  // sample 640, the first of row 1
    for (int colour = 0; colour < 2; ++colour) {
        const std::string samples = samples_of(postscript(picture, 1, colour));
        const size_t digits = colour ? 6 : 2, line = 17 * digits + 2;
        const long total = 640L * 446;
        ASSERT_EQ(samples.size(), size_t(total / 17) * line + (total % 17) * digits + 2 + 10);
        for (long l = 0; l < total / 17; ++l) ASSERT_EQ(samples.substr(l * line + 17 * digits, 2), "\r\n") << l;
        // 640 = 37 x 17 + 11: eleven samples precede it on its line.
        const std::string sample = samples.substr(37 * line + 11 * digits, digits);
        EXPECT_EQ(sample, std::string(digits, '0'));
        EXPECT_EQ(samples.substr(37 * line + 10 * digits, digits), std::string(digits, 'F'));
        EXPECT_EQ(samples.substr(samples.size() - 12), "\r\nshowpage\r\n");
    }
}

TEST(PostScript, WhiteIsFFAndBlackIs00InGrey) {
    for (int shade : {255, 0}) {
        const std::string samples = samples_of(postscript(solid_picture(shade, shade, shade), 2, 0));
        std::string digits;
        for (char c : samples.substr(0, samples.size() - 12))
            if (c != '\r' && c != '\n') digits += c;
        ASSERT_EQ(digits.size(), 640u * 446 * 2);
        EXPECT_EQ(digits.find_first_not_of(shade ? 'F' : '0'), std::string::npos);
    }
}

TEST(PostScript, ColourSamplesAreTheComponentsThemselves) {
    const std::string samples = samples_of(postscript(solid_picture(0x12, 0xAB, 0x07), 0, 1));
    EXPECT_EQ(samples.substr(0, 12), "12AB0712AB07");
    // Grey goes through the curve: luminance (30 x 18 + 59 x 171 + 11 x 7) / 100 = 107.
    char grey[3];
    snprintf(grey, sizeof grey, "%02X", ToneCurve[107]);
    EXPECT_EQ(samples_of(postscript(solid_picture(0x12, 0xAB, 0x07), 0, 0)).substr(0, 2), grey);
}

TEST(PostScript, AMidGreyPageIsOneGreyThroughTheCurve) {
    // Luminance 128 gives ToneCurve[128] = 89 from the printing table: "59" for every sample.
    const std::string samples = samples_of(postscript(solid_picture(128, 128, 128), 0, 0));
    std::string digits;
    for (char c : samples.substr(0, samples.size() - 12))
        if (c != '\r' && c != '\n') digits += c;
    ASSERT_GE(digits.size(), 640u * 446 * 2);
    for (size_t i = 0; i < 640u * 446 * 2; i += 2) ASSERT_EQ(digits.substr(i, 2), "59") << "sample " << i / 2;
}

TEST(PostScript, EveryPosterPageCarriesTheWholeProgram) {
    const std::string first = postscript(marked_picture(), 0, 0, 3, 0);
    const std::string last = postscript(marked_picture(), 0, 0, 3, 3);
    const size_t program = last.find("dopic\r\n") + 7;
    ASSERT_GT(program, 7u);
    // The job's first page alone begins with the line that tells a spooler what it is.
    const std::string header = "%!PS-Adobe-3.0\r\n";
    EXPECT_EQ(first.substr(0, header.size() + program), header + last.substr(0, program));
    EXPECT_EQ(last.find("%!"), std::string::npos);
    EXPECT_NE(samples_of(first), samples_of(last));  // different tiles
}

TEST(PostScript, APosterJobBeginsWithOneHeaderLine) {
    const std::vector<uint8_t> bytes = print_job(marked_picture(), {PRINTER_POSTSCRIPT, 3, 3, 0});
    const std::string job = text_of(bytes);
    EXPECT_EQ(job.rfind("%!PS-Adobe-3.0\r\n/screensize 0 def\r\n", 0), 0u);
    EXPECT_EQ(job.find("%!", 1), std::string::npos);
    size_t pages = 0;
    for (size_t at = job.find("showpage"); at != std::string::npos; at = job.find("showpage", at + 1)) ++pages;
    EXPECT_EQ(pages, 4u);
}

// --- Ghostscript ---

enum { RENDER_SCALE = 4 };  // pixels a point

struct Rendered {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // At (x, y) points from the top left.
    bool dark(double x, double y) const {
        const int px = int(x * RENDER_SCALE), py = int(y * RENDER_SCALE);
        if (px < 0 || py < 0 || px >= width || py >= height) return false;
        const uint8_t* p = &rgb[(size_t(py) * width + px) * 3];
        return p[0] + p[1] + p[2] < 3 * 100;
    }
};

bool read_png(const std::string& path, Rendered* out) { return read_png_rgb(path, &out->width, &out->height, &out->rgb); }

bool have_ghostscript() { return std::system("gs --version > /dev/null 2>&1") == 0; }

// Renders on a page big enough for every printed size; out gets the given page of the file.
bool render(const std::string& ps, Rendered* out, std::string* messages, int page = 1) {
    const std::string in = temp_path("job.ps"), pngs = temp_path("job-%d.png"), log = temp_path("gs.log");
    const std::string png = temp_path(("job-" + std::to_string(page) + ".png").c_str());
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(ps.data(), 1, ps.size(), f);
    std::fclose(f);
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r288 -dDEVICEWIDTHPOINTS=700 "
                                "-dDEVICEHEIGHTPOINTS=600 -dFIXEDMEDIA -sOutputFile=" +
                                pngs + " " + in + " > " + log + " 2>&1";
    const int status = std::system(command.c_str());
    *messages = text_of(read_host_file(log));
    const bool ok = status == 0 && read_png(png, out);
    std::remove(in.c_str());
    for (int k = 1; k <= 4; ++k) std::remove(temp_path(("job-" + std::to_string(k) + ".png").c_str()).c_str());
    std::remove(log.c_str());
    return ok;
}

// The picture lands upright at (40, bottom) points, pixwidth by pixheight: the frame bounds it,
// the mark sits in its top-left corner and nowhere else.
void expect_upright_layout(const Rendered& r, double width_points, double height_points, double bottom_points) {
    const double left = 40, top = r.height / RENDER_SCALE - bottom_points - height_points;
    auto at = [&](double fx, double fy) { return r.dark(left + fx * width_points, top + fy * height_points); };
    // The frame's corners and edges.
    EXPECT_TRUE(at(0.002, 0.5));
    EXPECT_TRUE(at(0.998, 0.5));
    EXPECT_TRUE(at(0.5, 0.003));
    EXPECT_TRUE(at(0.5, 0.997));
    // The mark: 160 x 60 of 640 x 446 at the top left.
    EXPECT_TRUE(at(0.12, 0.06));
    EXPECT_TRUE(at(0.2, 0.1));
    EXPECT_FALSE(at(0.88, 0.06));   // not mirrored
    EXPECT_FALSE(at(0.12, 0.94));   // not flipped
    EXPECT_FALSE(at(0.88, 0.94));
    EXPECT_FALSE(at(0.06, 0.2));    // not turned: the mark is wider than high
    EXPECT_FALSE(at(0.5, 0.5));
    // Nothing outside the picture but the label at (20, 20).
    EXPECT_FALSE(r.dark(left + width_points + 5, top + height_points / 2));
    EXPECT_FALSE(r.dark(left / 2, top + height_points / 2));
}

TEST(PostScript, GhostscriptRendersEveryJobUpright) {
    if (!have_ghostscript()) GTEST_SKIP() << "gs is not installed";
    const double k[4] = {1.04, 1.39, 2.08, 4.16};
    for (int colour = 0; colour < 2; ++colour)
        for (int dpi = 0; dpi < 4; ++dpi) {
            SCOPED_TRACE("colour " + std::to_string(colour) + " dpi " + std::to_string(dpi));
            Rendered r;
            std::string messages;
            ASSERT_TRUE(render(postscript(marked_picture(), dpi, colour), &r, &messages)) << messages;
            EXPECT_EQ(messages, "");
            expect_upright_layout(r, 640 / k[dpi], 446 / k[dpi], colour ? 100 : 50);
            // The label is there, below the picture.
            bool label = false;
            for (int y = 600 - 30; y < 600 - 19; ++y)
                for (int x = 20; x < 100; ++x) label |= r.dark(x, y);
            EXPECT_TRUE(label);
        }
}

TEST(PostScript, GhostscriptRendersAPosterPageAsItsTile) {
    if (!have_ghostscript()) GTEST_SKIP() << "gs is not installed";
    // Page 0 of a 2 x 2 poster is the top-left quarter: the mark, now 320 x 120 of 640 x 446.
    Rendered r;
    std::string messages;
    ASSERT_TRUE(render(postscript(marked_picture(), 2, 1, 3, 0), &r, &messages)) << messages;
    EXPECT_EQ(messages, "");
    const double w = 640 / 2.08, h = 446 / 2.08, left = 40, top = 600 - 100 - h;
    auto at = [&](double fx, double fy) { return r.dark(left + fx * w, top + fy * h); };
    EXPECT_TRUE(at(0.4, 0.2));    // inside the enlarged mark
    EXPECT_FALSE(at(0.6, 0.2));   // beyond its right edge (0.5)
    EXPECT_FALSE(at(0.4, 0.35));  // below it (120 / 446 = 0.27)
    EXPECT_FALSE(at(0.99, 0.5));  // no frame on the tile's inner edges
    EXPECT_FALSE(at(0.5, 0.99));
    EXPECT_TRUE(at(0.005, 0.6));  // the outer frame, doubled
}

}  // namespace

namespace {

int esc_at_poll_50(int poll) { return poll == 50 ? 27 : 0; }

// An aborted job, then a whole one, into the same file: both are programs Ghostscript reads, the
// first a page ended early (its rest white), the second the whole picture.
TEST(PostScript, AnAbortedJobLeavesTheNextOneInTheSameFileReadable) {
    if (!have_ghostscript()) GTEST_SKIP() << "gs is not installed";
    for (int colour = 0; colour < 2; ++colour) {
        SCOPED_TRACE(colour);
        const std::string path = temp_path("two-jobs.ps");
        std::remove(path.c_str());
        lpt_set_sink(0, path.c_str());
        const TestPicture picture = marked_picture();
        apply({PRINTER_POSTSCRIPT, 2, 2, colour});
        g_print_job.source = source_of(picture);
        g_print_job.front = recording_front_end();
        g_recorded.key_for_poll = esc_at_poll_50;
        run_print_job();
        EXPECT_EQ(g_recorded.statuses.back(), "Printing aborted.");
        const size_t aborted_size = read_host_file(path).size();
        g_print_job.front = recording_front_end();
        run_print_job();
        EXPECT_EQ(g_recorded.statuses.back(), "Sent to " + path.substr(path.rfind('/') + 1));
        lpt_set_sink(0, nullptr);
        const std::string both = text_of(read_host_file(path));
        std::remove(path.c_str());
        // The aborted page is as long as a whole one: the same program, every sample.
        EXPECT_EQ(aborted_size * 2, both.size());
        Rendered first, second;
        std::string messages;
        ASSERT_TRUE(render(both.substr(0, aborted_size), &first, &messages)) << messages;
        EXPECT_EQ(messages, "");
        const double w = 640 / 2.08, h = 446 / 2.08, bottom = colour ? 100 : 50;
        const double top = first.height / RENDER_SCALE - bottom - h;
        EXPECT_TRUE(first.dark(40 + 0.12 * w, top + 0.06 * h));  // the rows before the Esc
        EXPECT_FALSE(first.dark(40 + 0.5 * w, top + 0.997 * h));  // the frame's foot never came
        // Rendered whole, the file's second page is the good job.
        ASSERT_TRUE(render(both, &second, &messages, 2)) << messages;
        EXPECT_EQ(messages, "");
        expect_upright_layout(second, w, h, bottom);
    }
}

}  // namespace
