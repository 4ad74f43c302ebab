// Ways out of the title other than the exit question: the window closed, the hand-over to a game.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/host.h"
#include "core/settings.h"
#include "shell/start_up.h"
#include "shell_fixture.h"

namespace {

TEST(Shutdown, ClosingTheWindowSavesTheSettingsAndEndsWithStatusZero) {
    const std::string c = temp_folder("close");
    make_folders(c + "/VANTINST");
    write_bytes(c + "/VANTINST/vantapol.cfg", "VOLUME = 12\r\nLPT = 0\r\n");
    // The statement runs in a child process, which the exit ends. The parent's host and settings
    // stay as they were, and the file on disk is what the two share.
    EXPECT_EXIT(
        {
            host_stop();
            HostOptions o;
            o.headless = true;
            o.script_text = "wait 10000\n";
            o.script_end_exits = false;
            o.drives['C' - 'A'] = c;
            o.drives['D' - 'A'] = c;
            if (!host_start(o)) exit(99);
            host_request_quit();  // seen at the loader's first poll
            const char* argv[] = {"vantapol"};
            run_vantapol(1, argv);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string saved = read_bytes(c + "/VANTINST/vantapol.cfg");
    EXPECT_NE(saved.find("VOLUME = 12\r\n"), std::string::npos) << saved;
    // PAPER, SVGA and END are not in the file written above, so finding them right after LPT shows
    // that the save writes out its own set of lines in its own order and does not just keep the
    // old text.
    EXPECT_NE(saved.find("LPT = 0\r\nPAPER = 0\r\nSVGA = NO\r\nEND = NULL\r\n"), std::string::npos) << saved;
}

TEST(Shutdown, HandOverToAGameSavesAndEndsWithItsStatus) {
    for (int status : {101, 102}) {
        const std::string c = temp_folder("quit");
        start_dos(c);
        settings_defaults();
        g_settings.volume = 5;
        EXPECT_EXIT(quit_with_status(status), ::testing::ExitedWithCode(status), "");
        EXPECT_NE(read_bytes(c + "/VANTINST/vantapol.cfg").find("VOLUME = 5\r\n"), std::string::npos);
    }
    // The volume of 5 was set in this process, not in the child, so it is put back for tests that
    // run later.
    settings_defaults();
}

}  // namespace
