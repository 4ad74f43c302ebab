// PostScript driver: a small program, then the samples in hexadecimal, 17 to a line.
#include <cstdio>

#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "printing/printer_output.h"
#include "core/settings.h"

namespace {

// Printed size: the picture's width and height divided by k, in points.
const double kScale[4] = {1.04, 1.39, 2.08, 4.16};

// The program text, lines ending in CR LF; the colour and grey forms differ in three lines.
const char kProgramHead[] =
    "/screensize %d def\r\n"
    "/width %d def\r\n"
    "/height %d def\r\n"
    "/pixwidth %f def\r\n"
    "/pixheight %f def\r\n"
    "%s"
    "screensize 0 ne {\r\n"
    "screensize 45 { abs exch abs 2 copy add 1 gt\r\n"
    "{ 1 sub dup mul exch 1 sub dup mul add 1 sub }\r\n"
    "{ dup mul exch dup mul add 1 exch sub }\r\n"
    "ifelse } setscreen\r\n"
    "} if\r\n"
    "/dopic {\r\n"
    "gsave width height 8\r\n"
    "[width 0 0 height neg 0 height]\r\n"
    "{currentfile picstr readhexstring pop}\r\n"
    "%s"
    "/showname {\r\n"
    "/Courier findfont 12 scalefont setfont\r\n"
    "20 20 moveto (%s) show\r\n"
    "} def\r\n"
    "showname\r\n"
    "%s"
    "dopic\r\n";

struct ProgramForm {
    const char* picstr;
    const char* image;
    const char* placement;
};

const ProgramForm kColour = {"/picstr 3 width mul string def\r\n", "false 3 colorimage grestore } def\r\n",
                             "40 100 translate pixwidth pixheight scale\r\n"};
const ProgramForm kGrey = {"/picstr width string def\r\n", "image grestore } def\r\n",
                           "40 50 translate pixwidth pixheight scale\r\n"};

// The image operator reads its samples from the file itself: a page cut short would read the
// next job's program as samples, and the whole file fails. So while the printer still takes bytes,
// an aborted page gets the rest of its samples as white and is ended, and stays a program.
void finish_aborted_page(long samples, bool colour) {
    PrintJob& job = g_print_job;
    if (!job.abort || !job.ready) return;  // the printer stopped taking bytes: nothing more is sent
    job.abort = 0;
    const long all = long(PRINT_WIDTH) * PRINT_HEIGHT;
    char line[17 * 6 + 3];
    while (samples < all && !job.abort) {
        size_t n = 0;
        // Lines of 17 as the page began them; the last one may be short.
        do {
            for (int k = 0; k < (colour ? 6 : 2); ++k) line[n++] = 'F';
        } while (++samples % 17 != 0 && samples < all);
        if (samples % 17 == 0) line[n++] = '\r', line[n++] = '\n';
        line[n] = '\0';
        printer_send_string(line);
    }
    printer_send_string("\r\nshowpage\r\n");
    job.abort = 1;
}

}  // namespace

void print_postscript() {
    // A spooler knows PostScript by its first bytes; to the interpreter the line is a comment.
    if (g_print_job.page == 0) printer_send_string("%!PS-Adobe-3.0\r\n");
    const bool colour = g_settings.colour == 1;
    const int dpi = g_settings.dpi < 0 ? 0 : g_settings.dpi > 3 ? 3 : g_settings.dpi;
    char program[1200];
    const ProgramForm& form = colour ? kColour : kGrey;
    snprintf(program, sizeof program, kProgramHead, 0, PRINT_WIDTH, PRINT_HEIGHT, PRINT_WIDTH / kScale[dpi],
             PRINT_HEIGHT / kScale[dpi], form.picstr, form.image, "VantaPolis", form.placement);
    printer_send_string(program);
    long samples = 0;
    for (int i = 0; i < PRINT_HEIGHT; ++i) {
        print_progress(i * 100 / PRINT_HEIGHT);
        print_check_abort();
        if (g_print_job.abort) break;
        for (int d = 0; d < PRINT_WIDTH && !g_print_job.abort; ++d) {
            int red, green, blue;
            print_sample(d, i, &red, &green, &blue);
            char text[8];  // two upper-case hexadecimal digits a component
            if (colour)
                snprintf(text, sizeof text, "%.2X%.2X%.2X", red, green, blue);
            else
                snprintf(text, sizeof text, "%.2X", ToneCurve[luminance(red, green, blue)]);
            printer_send_string(text);
            // Lines run on across picture rows: the count is the page's, not the row's.
            if (++samples % 17 == 0) printer_send_string("\r\n");
        }
    }
    if (g_print_job.abort) finish_aborted_page(samples, colour);
    else printer_send_string("\r\nshowpage\r\n");
    print_page_end_status();
}
