// The command line of vantapol: exact, case-sensitive options; -mouse never reads past the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/start_options.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

struct Case {
    std::vector<const char*> args;
    int log, resume, speed_h, speed_v, speed_threshold;
};

TEST(CommandLine, Options) {
    const Case cases[] = {
        {{}, 0, 0, -1, 0, 0},
        {{"-log"}, 1, 0, -1, 0, 0},
        {{"-LOG"}, 0, 0, -1, 0, 0},
        {{"-Resume", "log", "--log"}, 0, 0, -1, 0, 0},
        {{"-resume"}, 0, 1, -1, 0, 0},
        {{"-mouse", "10", "20", "30", "-log"}, 1, 0, 10, 20, 30},
        {{"-mouse", "-1", "5", "5"}, 0, 0, -1, 5, 5},  // -1: the default speeds are used
        {{"-mouse", "12abc", "+7", "x"}, 0, 0, 12, 7, 0},
        {{"-mouse", "1", "2", "-log"}, 0, 0, 1, 2, 0},  // three values are taken, whatever they are
        {{"-mouse", "1", "2", "3", "-mouse", "4", "5", "6"}, 0, 0, 4, 5, 6},
        // Fewer than three values: -mouse is ignored and the rest are still options.
        {{"-mouse"}, 0, 0, -1, 0, 0},
        {{"-mouse", "10", "20"}, 0, 0, -1, 0, 0},
        {{"-mouse", "10", "-resume"}, 0, 1, -1, 0, 0},
        {{"-log", "-mouse", "5", "6"}, 1, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"vantapol"};
        std::string shown;
        for (const char* a : c.args) {
            argv.push_back(a);
            shown += std::string(" ") + a;
        }
        // The list is given without a terminating null, so a read past its end is caught by ASan.
        std::vector<const char*> exact(argv.begin(), argv.end());
        StartOptions o;
        parse_command_line(int(exact.size()), exact.data(), &o);
        SCOPED_TRACE(shown);
        EXPECT_EQ(o.log, c.log);
        EXPECT_EQ(o.resume, c.resume);
        EXPECT_EQ(o.speed_h, c.speed_h);
        if (c.speed_h != -1 || c.speed_v) {
            EXPECT_EQ(o.speed_v, c.speed_v);
            EXPECT_EQ(o.speed_threshold, c.speed_threshold);
        }
    }
}

}  // namespace

#if defined(VTP_BIN_vantapol) && defined(VTP_BIN_vtp_install)
// Each program's --help names its own options and its own start folder; --version its name.
TEST(CommandLine, EachProgramsHelpIsItsOwn) {
    const std::string folder = make_temp_folder("help");
    const RunResult title = run_program({VTP_BIN_vantapol, "--help"}, folder);
    const RunResult installer = run_program({VTP_BIN_vtp_install, "--help"}, folder);
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(installer.status, 0);
    for (const char* own : {"-log", "-mouse H V T", "-resume", "(default C:\\VANTINST)", "--fullscreen",
                            "--integer-scaling", "cups:QUEUE", "--list-printers", "--start='C:\\VANTA.CD'"})
        EXPECT_NE(title.out.find(own), std::string::npos) << own;
    for (const char* own : {"\n  -f ", "\n  -log ", "(default D:\\VANTAPOL)", "status 1", "'type GO'"})
        EXPECT_NE(installer.out.find(own), std::string::npos) << own;
    for (const char* not_its : {"-resume", "-mouse"}) EXPECT_EQ(installer.out.find(not_its), std::string::npos) << not_its;
    EXPECT_EQ(run_program({VTP_BIN_vtp_install, "--version"}, folder).out.rfind("install (Vantapolis) ", 0), 0u);
}
#endif
