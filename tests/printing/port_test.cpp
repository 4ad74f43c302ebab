// The printer ports: a new file per job by default, appended files, commands through pipes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/host.h"
#include "platform/printer_port.h"
#include "print_fixture.h"
#include "printing/print_drivers.h"
#include "support/headless_host.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A headless host whose drive C is base/C, so the default sink writes to base/printer.
std::string start_host_with_own_c() {
    host_stop();
    const std::string base = make_temp_folder("print");
    HostOptions o;
    o.headless = true;
    o.script_end_exits = false;
    o.drives['C' - 'A'] = base + "/C";
    mkdir(o.drives['C' - 'A'].c_str(), 0777);
    EXPECT_EQ(host_start(o), 1);
    return base;
}

void send(int port, const char* text) {
    for (; *text; ++text) lpt_send_byte(port, (unsigned char)*text);
}

TEST(PrinterPort, DefaultSinkIsANewFilePerJobBesideDriveC) {
    const std::string base = start_host_with_own_c();
    lpt_set_sink(0, "");
    lpt_begin_job(0, ".prn");
    lpt_end_job(0);  // nothing sent: no file
    EXPECT_FALSE(exists(base + "/printer/print-1.prn"));
    for (const char* ext : {".prn", ".ps", ".prn"}) {
        lpt_begin_job(0, ext);
        send(0, ext);
        lpt_end_job(0);
    }
    EXPECT_EQ(text_of(read_host_file(base + "/printer/print-1.prn")), ".prn");
    EXPECT_EQ(text_of(read_host_file(base + "/printer/print-2.ps")), ".ps");
    EXPECT_EQ(text_of(read_host_file(base + "/printer/print-3.prn")), ".prn");
    // Numbers go on after the highest one there, never over an old file.
    std::FILE* f = std::fopen((base + "/printer/print-41.ps").c_str(), "w");
    std::fclose(f);
    lpt_begin_job(0, ".prn");
    send(0, "x");
    lpt_end_job(0);
    EXPECT_TRUE(exists(base + "/printer/print-42.prn"));
    lpt_set_sink(0, nullptr);
    std::system(("rm -rf " + base).c_str());
}

TEST(PrinterPort, PostScriptJobGetsItsExtensionThroughPrint) {
    const std::string base = start_host_with_own_c();
    lpt_set_sink(1, nullptr);  // LPT2 with no --lpt2 option: the default sink
    apply({PRINTER_POSTSCRIPT, 3, 2});
    g_settings.lpt = 1;
    const TestPicture picture = solid_picture(255, 255, 255);
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    run_print_job();
    const std::string ps = text_of(read_host_file(base + "/printer/print-1.ps"));
    EXPECT_EQ(ps.substr(0, 19), "/screensize 0 def\r\n");
    EXPECT_EQ(ps.substr(ps.size() - 12), "\r\nshowpage\r\n");
    std::system(("rm -rf " + base).c_str());
}

TEST(PrinterPort, CommandReceivesTheWholeJob) {
    const std::string out = temp_path("piped.prn");
    const std::string sink = "|cat > " + out;
    const TestPicture picture = marked_picture();
    const std::vector<uint8_t> direct = print_page(print_laserjet_full, picture, {PRINTER_LASERJET, 2, 2});
    lpt_set_sink(0, sink.c_str());
    apply({PRINTER_LASERJET, 2, 2});
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    run_print_job();
    lpt_set_sink(0, nullptr);
    EXPECT_EQ(read_host_file(out), direct);
    std::remove(out.c_str());
}

TEST(PrinterPort, ACommandThatStopsReadingLeavesThePortNotReady) {
    lpt_set_sink(2, "|true");
    lpt_begin_job(2, ".prn");
    int status = lpt_send_byte(2, 'a');
    // However much goes in, once the command has gone the port never reads ready again, and
    // the broken pipe does not end the program.
    for (long sent = 0; sent < 400000 && (status & LPT_NOT_BUSY); ++sent) status = lpt_send_byte(2, 'a');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the command has surely ended
    EXPECT_EQ(lpt_status(2) & LPT_NOT_BUSY, 0);
    for (int i = 0; i < 5000; ++i) lpt_send_byte(2, 'a');
    EXPECT_EQ(lpt_status(2) & LPT_NOT_BUSY, 0);
    lpt_end_job(2);
    lpt_set_sink(2, nullptr);
}

TEST(PrinterPort, UnwritableFileAndBadPortsAreNotReady) {
    lpt_set_sink(0, "/nonexistent-folder/out.prn");
    lpt_begin_job(0, ".prn");
    EXPECT_EQ(lpt_send_byte(0, 'a') & LPT_NOT_BUSY, 0);
    EXPECT_EQ(lpt_status(0) & LPT_NOT_BUSY, 0);
    lpt_end_job(0);
    lpt_set_sink(0, nullptr);
    for (int port : {-1, 3, 1000}) {
        lpt_begin_job(port, ".prn");
        EXPECT_EQ(lpt_send_byte(port, 'a') & LPT_NOT_BUSY, 0);
        EXPECT_EQ(lpt_status(port) & LPT_NOT_BUSY, 0);
        lpt_end_job(port);
    }
}

}  // namespace
