// The printer ports: a new file per job by default, appended files, commands through pipes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

#include "platform/host.h"
#include "platform/printer_port.h"
#include "print_fixture.h"
#include "printing/print_drivers.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A headless host whose drive C is base/C, so the default sink writes to base/printer.
std::string start_host_with_own_c() {
    // Stops any host still running, so the one started below takes its drives from these options.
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

// Alive and not a zombie waiting for its new parent to collect it.
bool running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] != 'Z';
}

int pid_in(const std::string& file) {
    for (int i = 0; i < 200 && read_bytes(file).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::atoi(read_bytes(file).c_str());
}

void send(int port, const char* text) {
    // The cast keeps bytes above 127 from turning into negative ints. The terminating zero is not
    // sent.
    for (; *text; ++text) lpt_send_byte(port, (unsigned char)*text);
}

TEST(PrinterPort, DefaultSinkIsANewFilePerJobBesideDriveC) {
    const std::string base = start_host_with_own_c();
    lpt_set_sink(0, "");
    lpt_begin_job(0, ".prn");
    lpt_end_job(0);  // nothing sent: no file
    EXPECT_FALSE(exists(base + "/printer/print-1.prn"));
    // Each job sends its own extension as its content, which ties every file to its job. The
    // extensions share one count, and the empty job before them used up no number.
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
    // The highest number counts whatever its extension, and even though that file is empty: 41
    // gives 42.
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
    EXPECT_EQ(ps.substr(0, 35), "%!PS-Adobe-3.0\r\n/screensize 0 def\r\n");
    EXPECT_EQ(ps.substr(ps.size() - 12), "\r\nshowpage\r\n");
    std::system(("rm -rf " + base).c_str());
}

TEST(PrinterPort, CommandReceivesTheWholeJob) {
    const std::string out = temp_path("piped.prn");
    const std::string sink = "|cat > " + out;
    const TestPicture picture = marked_picture();
    // The reference bytes are taken before the sink is changed; the same picture and settings then
    // go through the pipe.
    const std::vector<uint8_t> direct = print_page(print_laserjet_full, picture, {PRINTER_LASERJET, 2, 2});
    lpt_set_sink(0, sink.c_str());
    apply({PRINTER_LASERJET, 2, 2});
    g_print_job.source = source_of(picture);
    g_print_job.front = recording_front_end();
    run_print_job();
    lpt_set_sink(0, nullptr);
    // Nothing waits here, so the command must have finished writing by the time the job has ended
    // and the sink is reset.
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
    // lpt_begin_job reports nothing the test can check, so a file that cannot be opened shows in
    // the status of the first byte.
    EXPECT_EQ(lpt_send_byte(0, 'a') & LPT_NOT_BUSY, 0);
    EXPECT_EQ(lpt_status(0) & LPT_NOT_BUSY, 0);
    lpt_end_job(0);
    lpt_set_sink(0, nullptr);
    // The ports used here are 0 to 2. Numbers just outside that range and far beyond it must go
    // through the whole job sequence and read as not ready.
    for (int port : {-1, 3, 1000}) {
        lpt_begin_job(port, ".prn");
        EXPECT_EQ(lpt_send_byte(port, 'a') & LPT_NOT_BUSY, 0);
        EXPECT_EQ(lpt_status(port) & LPT_NOT_BUSY, 0);
        lpt_end_job(port);
    }
}

// Writes beyond 100 bytes fail, as on a full disk, while the object lives.
struct SmallFileLimit {
    rlimit old{};
    SmallFileLimit() {
        // By default this signal ends the process when a write passes the limit; ignored, it lets
        // the write fail with an error. The destructor restores the limit but leaves the signal
        // ignored.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft
        // one again without privileges.
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST(PrinterPort, AFileJobIsWholeOrLeavesNothing) {
    const std::string base = start_host_with_own_c();
    const std::string appended = base + "/appended.prn";
    write_bytes(appended, "old job\n");
    // The default sink's file gets its name only at the job's end.
    lpt_set_sink(0, "");
    lpt_begin_job(0, ".prn");
    send(0, "first");
    // While the job is open the folder holds one file under some other name, so a half-written job
    // cannot be taken for a finished one.
    EXPECT_EQ(list_folder(base + "/printer").size(), 1u);
    EXPECT_FALSE(exists(base + "/printer/print-1.prn"));
    lpt_end_job(0);
    EXPECT_EQ(list_folder(base + "/printer"), std::vector<std::string>{"print-1.prn"});
    for (const std::string& sink : {std::string(""), appended}) {
        SCOPED_TRACE(sink);
        lpt_set_sink(0, sink.c_str());
        {
            // The limit applies to every file the process writes, so the inner block lifts it
            // before the checks that follow.
            SmallFileLimit limit;
            lpt_begin_job(0, ".prn");
            for (int i = 0; i < 70000; ++i) lpt_send_byte(0, 'n');
            // Checked before lpt_end_job: the failure has to show while the job is still being
            // sent.
            EXPECT_EQ(lpt_status(0) & LPT_NOT_BUSY, 0);
            EXPECT_NE(lpt_status(0) & LPT_IO_ERROR, 0);
            lpt_end_job(0);
        }
        EXPECT_EQ(list_folder(base + "/printer"), std::vector<std::string>{"print-1.prn"});
        // The 8 old bytes leave room for 92 more under the limit, so part of the failed job could
        // reach the file. None of it may remain.
        EXPECT_EQ(read_bytes(appended), "old job\n");
    }
    lpt_set_sink(0, nullptr);
    std::system(("rm -rf " + base).c_str());
}

// On a full disk a job leaves nothing that was not there before it: no named file it made, no
// folder for the default sink's files; a later job to the same name works.
TEST(PrinterPort, AFailedJobLeavesNothingNew) {
    const std::string base = start_host_with_own_c();
    const std::string fresh = base + "/fresh.prn";
    for (const std::string& sink : {std::string(""), fresh}) {
        SCOPED_TRACE(sink);
        lpt_set_sink(0, sink.c_str());
        {
            SmallFileLimit limit;
            lpt_begin_job(0, ".prn");
            for (int i = 0; i < 70000; ++i) lpt_send_byte(0, 'n');
            EXPECT_NE(lpt_status(0) & LPT_IO_ERROR, 0);
            lpt_end_job(0);
        }
        EXPECT_EQ(list_folder(base), std::vector<std::string>{"C"});
    }
    lpt_begin_job(0, ".prn");
    send(0, "later");
    lpt_end_job(0);
    EXPECT_EQ(read_bytes(fresh), "later");
    lpt_set_sink(0, nullptr);
    std::system(("rm -rf " + base).c_str());
}

TEST(PrinterPort, AFifoAsTheFileIsNotReadyAtOnce) {
    const std::string base = start_host_with_own_c();
    const std::string fifo = base + "/fifo.prn";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    lpt_set_sink(0, fifo.c_str());
    lpt_begin_job(0, ".prn");
    // Opening a FIFO for writing normally blocks until someone reads it, and nobody does here. A
    // port that waited would hang the test.
    EXPECT_EQ(lpt_send_byte(0, 'a') & LPT_NOT_BUSY, 0);
    EXPECT_NE(lpt_status(0) & LPT_IO_ERROR, 0);
    lpt_end_job(0);
    lpt_set_sink(0, nullptr);
    std::system(("rm -rf " + base).c_str());
}

TEST(PrinterPort, ACommandThatNeverReadsTimesOutAndIsEndedAtTheTitlesEnd) {
    const std::string base = start_host_with_own_c();
    const std::string pid_file = base + "/pid";
    // The shell writes its own process id, then exec puts sleep in its place under the same id, so
    // the file identifies the process that holds the pipe unread.
    lpt_set_sink(1, ("|echo $$ > " + pid_file + "; exec sleep 30").c_str());
    lpt_begin_job(1, ".prn");
    const auto start = std::chrono::steady_clock::now();
    // Sends until the port reports a time-out; the ten seconds only keep a failing test from
    // running on.
    while (!(lpt_status(1) & LPT_TIME_OUT) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        lpt_send_byte(1, 'a');
    EXPECT_EQ(lpt_status(1) & (LPT_TIME_OUT | LPT_NOT_BUSY), LPT_TIME_OUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    lpt_end_job(1);
    const auto ending = std::chrono::steady_clock::now();
    // The sleep would last 30 seconds, so finishing within 4 shows that shutting down ends the
    // command and does not wait for it.
    lpt_shut_down();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(4));
    const int pid = std::atoi(read_bytes(pid_file).c_str());
    // An empty or missing number reads as 0, and kill with 0 would address the test's own process
    // group.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. An ended child that has not
    // been waited for still counts, so it must be reaped too.
    EXPECT_NE(kill(pid, 0), 0);
    lpt_set_sink(1, nullptr);
    std::system(("rm -rf " + base).c_str());
}

// What a command starts in the background is ended with it: at the job's end when its shell has
// finished by then, at the title's end when the shell finished later.
TEST(PrinterPort, ACommandsBackgroundChildDoesNotOutliveItsJob) {
    const std::string base = start_host_with_own_c();
    const std::string pid_file = base + "/pid", out = base + "/out";
    lpt_set_sink(1, ("|sleep 300 & echo $! > " + pid_file + "; cat > " + out).c_str());
    lpt_begin_job(1, ".prn");
    send(1, "job");
    lpt_end_job(1);
    EXPECT_EQ(read_bytes(out), "job");
    int pid = pid_in(pid_file);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(running(pid));
    if (running(pid)) kill(pid, SIGKILL);

    // This shell takes nothing: the job ends without waiting for it, and it ends during the
    // title's end, leaving its background child behind.
    std::remove(pid_file.c_str());
    lpt_set_sink(1, ("|sleep 300 & echo $! > " + pid_file + "; sleep 1.5").c_str());
    lpt_begin_job(1, ".prn");
    const auto start = std::chrono::steady_clock::now();
    while ((lpt_status(1) & LPT_NOT_BUSY) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        lpt_send_byte(1, 'a');
    EXPECT_EQ(lpt_status(1) & (LPT_TIME_OUT | LPT_NOT_BUSY), LPT_TIME_OUT);
    lpt_end_job(1);
    pid = pid_in(pid_file);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(running(pid));
    lpt_shut_down();
    EXPECT_FALSE(running(pid));
    if (running(pid)) kill(pid, SIGKILL);
    lpt_set_sink(1, nullptr);
    std::system(("rm -rf " + base).c_str());
}

}  // namespace

namespace {

// An lp of our own first on PATH: its arguments, then the job it was given.
std::string fake_lp_folder() {
    const std::string folder = make_temp_folder("fake-lp");
    std::ofstream(folder + "/lp") << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/job\"\n";
    chmod((folder + "/lp").c_str(), 0755);
    return folder;
}

}  // namespace

// A CUPS queue takes PostScript as PostScript and the printer languages raw, and the status
// line names the command.
TEST(PrinterPort, CupsQueueSinkRunsLp) {
    const std::string folder = fake_lp_folder();
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (folder + ":" + old_path).c_str(), 1);
    const TestPicture picture = marked_picture();
    const struct {
        int printer;
        const char* args;
    } cases[] = {{PRINTER_POSTSCRIPT, "-d Office_2\n"}, {PRINTER_LASERJET, "-d Office_2 -o raw\n"}};
    for (const auto& c : cases) {
        lpt_set_sink(0, "cups:Office_2");
        apply({c.printer, 0, 2});
        g_print_job.source = source_of(picture);
        g_print_job.front = recording_front_end();
        run_print_job();
        lpt_set_sink(0, nullptr);
        EXPECT_EQ(text_of(read_host_file(folder + "/args")), c.args);
        std::string want = std::string("Sent to lp ") + c.args;
        want.pop_back();
        EXPECT_EQ(g_recorded.statuses.back(), want);
        EXPECT_EQ(read_host_file(folder + "/job"),
                  print_page(c.printer == PRINTER_POSTSCRIPT ? print_postscript : print_laserjet_full, picture,
                             {c.printer, 0, 2}));
    }
    setenv("PATH", old_path.c_str(), 1);
    std::system(("rm -rf " + folder).c_str());
}

TEST(PrinterPort, CupsQueueNamesTheShellCouldReadAreRefused) {
    for (const char* bad : {"--lpt1=cups:", "--lpt2=cups:a b", "--lpt3=cups:x;rm", "--lpt1=cups:$(id)", "--lpt1=cups:a/b"}) {
        char program[] = "vantapol";
        std::string arg = bad;
        char* argv[] = {program, &arg[0], nullptr};
        int argc = 2;
        HostOptions o;
        EXPECT_EQ(host_parse_options(&argc, argv, &o, "vantapol"), -1) << bad;
    }
    char program[] = "vantapol", good[] = "--lpt2=cups:PDF-1.x+y_z";
    char* argv[] = {program, good, nullptr};
    int argc = 2;
    HostOptions o;
    EXPECT_EQ(host_parse_options(&argc, argv, &o, "vantapol"), 1);
    EXPECT_EQ(o.lpt[1], "cups:PDF-1.x+y_z");
}
