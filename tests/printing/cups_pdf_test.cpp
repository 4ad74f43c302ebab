// Printing to a real spooler: a cupsd of the test's own with a cups-pdf queue, the title printing
// a gallery stereogram to it as PostScript (--lpt1=cups:QUEUE), and the PDF that comes out read
// back (pdftoppm) against the screen the title showed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/host_files.h"
#include "support/headless_host.h"
#include "support/title_run.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// cupsd in a folder of its own, on a socket there; stopped (and its folder removed) at the end.
struct Spooler {
    // Spoolers of two suites at once were seen answering each other's clients, and cups-pdf writes
    // every spooler's pages into one folder: one spooler on this machine at a time.
    int lock = -1;
    std::string dir, socket, queue;
    int first_job = 1;
    pid_t pid = -1;
    std::string why_not;  // why it could not start
    bool start() {
        if (geteuid() != 0) return why_not = "cupsd and the cups-pdf backend want root", false;
        lock = open("/tmp/vtp-cups-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock >= 0) flock(lock, LOCK_EX);
        for (const char* p : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf", "/usr/sbin/lpadmin", "/usr/bin/lp",
                              "/usr/bin/pdftoppm", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
            if (!exists(p)) return why_not = std::string("no ") + p, false;
        dir = make_temp_folder("cupsd");
        for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp"}) mkdir((dir + "/" + sub).c_str(), 0755);
        chmod(dir.c_str(), 0755);
        socket = dir + "/cups.sock";
        queue = "VTP-PDF-" + std::to_string(getpid());
        // cups-pdf names a job's PDF after its number: a first number of this run's own keeps it
        // from taking a page an earlier run left behind.
        first_job = 1000 + int(getpid() % 900000);
        std::ofstream(dir + "/cache/job.cache") << "# Job cache file for CUPS v2.4\nNextJobId " << first_job << "\n";
        std::ofstream(dir + "/conf/cups-files.conf")
            << "ServerRoot " << dir << "/conf\nRequestRoot " << dir << "/spool\nCacheDir " << dir
            << "/cache\nStateDir " << dir << "/state\nTempDir " << dir << "/tmp\nErrorLog " << dir
            << "/log/error_log\nAccessLog " << dir << "/log/access_log\nPageLog " << dir
            << "/log/page_log\nPrintcap " << dir << "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "User lp\nGroup lp\nSystemGroup root\n";
        std::ofstream(dir + "/conf/cupsd.conf")
            << "Listen " << socket << "\nWebInterface No\nBrowsing No\nDefaultAuthType None\nLogLevel warn\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // It ends with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const std::string conf = dir + "/conf/cupsd.conf", files = dir + "/conf/cups-files.conf";
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), (char*)nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100 && !exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!exists(socket)) return why_not = "cupsd did not start", false;
        setenv("CUPS_SERVER", socket.c_str(), 1);
        const std::string add = "lpadmin -p " + queue + " -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null";
        if (std::system(add.c_str()) != 0) return why_not = "lpadmin could not make the queue", false;
        return true;
    }
    ~Spooler() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        unsetenv("CUPS_SERVER");
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
        if (lock >= 0) close(lock);
    }
};

// Where cups-pdf puts a job of this user: its configuration's "Out" (by default ${HOME}/PDF).
std::string cups_pdf_folder() {
    std::string out = "${HOME}/PDF";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    const passwd* me = getpwuid(geteuid());
    const std::string home = me && me->pw_dir ? me->pw_dir : "/root", user = me && me->pw_name ? me->pw_name : "root";
    for (size_t at; (at = out.find("${HOME}")) != std::string::npos;) out.replace(at, 7, home);
    for (size_t at; (at = out.find("${USER}")) != std::string::npos;) out.replace(at, 7, user);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
    return out;
}

// The PDF of the spooler's first job: cups-pdf names it after the title and "job_N".
std::string wait_for_pdf(const std::string& folder, int job, int seconds) {
    const std::string pattern = "job_" + std::to_string(job) + "\\.pdf$";
    for (int i = 0; i < seconds * 10; ++i) {
        const RunResult r = run_program({"/bin/sh", "-c", "ls '" + folder + "' 2>/dev/null | grep '" + pattern + "'"}, "/tmp");
        if (r.status == 0 && !r.out.empty()) {
            const std::string name = r.out.substr(0, r.out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // written whole
            return folder + "/" + name;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

struct Page {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool read_ppm(const std::string& path, Page* page) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> page->width >> page->height >> max;
    in.get();
    if (magic != "P6" || max != 255 || page->width <= 0 || page->height <= 0) return false;
    page->rgb.resize(size_t(page->width) * page->height * 3);
    in.read(reinterpret_cast<char*>(page->rgb.data()), std::streamsize(page->rgb.size()));
    return bool(in);
}

#ifdef VTP_BIN_vantapol
TEST(CupsPrinting, AGalleryStereogramThroughCupsPdfMatchesTheScreen) {
    Spooler spooler;
    if (!spooler.start()) GTEST_SKIP() << "no spooler of the test's own: " << spooler.why_not;
    const std::string pdf_folder = cups_pdf_folder();
    const bool had_folder = exists(pdf_folder);

    // The queue is offered as a sink, the default marked.
    ASSERT_EQ(std::system(("lpadmin -d " + spooler.queue + " 2>/dev/null").c_str()), 0);
    const RunResult list = run_program({VTP_BIN_vantapol, "--list-printers"}, "/tmp");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("  cups:" + spooler.queue + "  (the default)\n"), std::string::npos) << spooler.queue << " not in:\n" << list.out;

    TitleRunner t("cups");
    // PostScript in colour at "100" (460.43 x 320.86 points for 640 x 446 samples), one page: the
    // page at "75" is wider than A4 or Letter, as the classic driver laid it out.
    t.write_config("SVGA = YES\nPRINTER = POSTSCRIPT\nCOLOUR = YES\nDPI = 1\nPAGES = 2\nFEED = AUTO\nLPT = 1\n");
    const std::string script = std::string(kToMainMenu) + "click 100 200\nwait 1500\nclick 320 92\nwait 3000\n" +
                               "move 639 479\nwait 100\nshot picture\n" +
                               "click 586 462\nwait 800\nclick 240 328\nwait 5000\nmove 600 30\nwait 100\nshot printed\n";
    const RunResult r = t.run(script, {"--lpt1=cups:" + spooler.queue, "-log"});
    EXPECT_EQ(r.status, 3) << r.err;  // the script's end
    const std::string log = read_bytes(t.c + "/VANTINST/log.h");
    EXPECT_NE(log.find("print job to |lp -d " + spooler.queue), std::string::npos) << log;
    const std::string where = "Sent to lp -d " + spooler.queue;
    EXPECT_TRUE(shot_shows_text(t.shot("printed"), where, 170 + 150 - 4 * int(where.size()), 70 + 282,
                                ShotColour{0, 0, 0}, t.shot("printed").at(170 + 14, 70 + 284)))
        << r.err;

    const std::string pdf = wait_for_pdf(pdf_folder, spooler.first_job, 60);
    ASSERT_FALSE(pdf.empty()) << "no PDF in " << pdf_folder;
    const std::string ppm = t.root + "/page";
    // 300 dpi: a sample is about 3 pixels of the page each way.
    const double dpi = 300;
    ASSERT_EQ(run_program({"/usr/bin/pdftoppm", "-r", "300", "-singlefile", pdf, ppm}, t.root).status, 0);
    std::remove(pdf.c_str());
    if (!had_folder) rmdir(pdf_folder.c_str());
    Page page;
    ASSERT_TRUE(read_ppm(ppm + ".ppm", &page));
    const TitleShot screen = t.shot("picture");
    ASSERT_TRUE(screen.ok());

    // Where sample (x, y) lies on the page: the picture's lower-left corner at (40, 100) points,
    // 460.431655 x 320.863309 points, row 0 at the top.
    const double page_h = page.height * 72.0 / dpi, w = 640 / 1.39, h = 446 / 1.39;
    // The spooler may move the page by a pixel or two as it fits it to the paper: the placement
    // is looked for within 3 pixels of where the program put it.
    auto page_pixel = [&](int x, int y, int ox, int oy) {
        const int px = int((40 + (x + 0.5) * w / 640) * dpi / 72) + ox;
        const int py = int((page_h - (100 + h) + (y + 0.5) * h / 446) * dpi / 72) + oy;
        if (px < 0 || py < 0 || px >= page.width || py >= page.height) return Rgb{0, 0, 0};
        const size_t at = (size_t(py) * page.width + size_t(px)) * 3;
        return Rgb{page.rgb[at], page.rgb[at + 1], page.rgb[at + 2]};
    };
    // Every fourth sample each way against the screen, in mean difference per component.
    auto difference = [&](int ox, int oy, int rows_off) {
        double sum = 0;
        long count = 0;
        for (int y = 4; y + 4 < 446; y += 4)
            for (int x = 4; x + 4 < 640; x += 4) {
                const Rgb p = page_pixel(x, y + rows_off, ox, oy), s = screen.at(x, y);
                sum += std::abs(p.r - s.r) + std::abs(p.g - s.g) + std::abs(p.b - s.b);
                ++count;
            }
        return sum / count / 3;
    };
    double best = 1e9;
    int best_x = 0, best_y = 0;
    for (int oy = -3; oy <= 3; ++oy)
        for (int ox = -3; ox <= 3; ++ox) {
            const double d = difference(ox, oy, 0);
            if (d < best) best = d, best_x = ox, best_y = oy;
        }
    // The screen's colours (the display keeps 6 bits a component), through PostScript, the PDF
    // and its picture compression: a few levels apart. The same page read two rows off is far.
    EXPECT_LT(best, 8.0) << "at " << best_x << ", " << best_y;
    EXPECT_GT(difference(best_x, best_y, 2), 3 * best + 5) << "the page's rows are not the screen's";
    // The page is white beside the picture.
    const Rgb margin = page_pixel(-20, 200, 0, 0);
    EXPECT_GT(margin.r + margin.g + margin.b, 3 * 240);
}

#endif  // VTP_BIN_vantapol

}  // namespace
