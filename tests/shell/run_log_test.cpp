// The run-time log: only with -log, header, append and close per message, CR LF, the console line.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "core/run_log.h"
#include "shell_fixture.h"

namespace {

// The exact bytes on disc, with each line end already written as CR LF.
const char kHeader[] = "\r\nStereogram menus run-time log...\r\n\r\n\r\n";

// The vantapol folder is left for each test to make, since the log does not create it. The
// enabling flag is global and is switched off again afterwards.
class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        c_ = temp_folder("log");
        start_dos(c_);
    }
    void TearDown() override { g_log_enabled = 0; }
    std::string log_path() const { return c_ + "/vantapol/log.h"; }
    std::string c_;
};

TEST_F(RunLog, OffTouchesNoFile) {
    // The folder exists, so the missing file can only be due to the log being off.
    make_folders(c_ + "/vantapol");
    g_log_enabled = 0;
    testing::internal::CaptureStdout();
    open_run_log();
    // The result is 1 when the message was written and 0 when it was not.
    EXPECT_EQ(log_message("anything %d\n", 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(host_file_exists(log_path()));
}

TEST_F(RunLog, HeaderThenMessagesAsTheyStand) {
    make_folders(c_ + "/vantapol");
    g_log_enabled = 1;
    open_run_log();
    EXPECT_EQ(read_bytes(log_path()), kHeader);  // on disc before any message
    EXPECT_EQ(log_message("anim has %d frames...\n", 12), 1);
    // A message gets no line end of its own, so the next one continues on the same line.
    log_message("no line end, ");
    log_message("continued '%s'\n", "here");
    EXPECT_EQ(read_bytes(log_path()),
              std::string(kHeader) + "anim has 12 frames...\r\nno line end, continued 'here'\r\n");
}

TEST_F(RunLog, EachStartBeginsAFreshLog) {
    make_folders(c_ + "/vantapol");
    g_log_enabled = 1;
    open_run_log();
    log_message("first run\n");
    // Opening again empties the file, so the header appears once and the first message is gone.
    open_run_log();
    log_message("second run\n");
    EXPECT_EQ(read_bytes(log_path()), std::string(kHeader) + "second run\r\n");
}

TEST_F(RunLog, LongMessagesAreWrittenWhole) {
    make_folders(c_ + "/vantapol");
    g_log_enabled = 1;
    open_run_log();
    // Far longer than a usual line, so a cut anywhere in the formatting would show.
    const std::string name(5000, 'n');
    log_message("wallpaper #%d '%s'\n", 3, name.c_str());
    EXPECT_EQ(read_bytes(log_path()), std::string(kHeader) + "wallpaper #3 '" + name + "'\r\n");
}

TEST_F(RunLog, WithoutItsFolderTheConsoleSaysSoAndMessagesAreDropped) {
    g_log_enabled = 1;
    testing::internal::CaptureStdout();
    open_run_log();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCouldn't open log file!!\n\n");
    EXPECT_EQ(log_message("dropped\n"), 0);
    // Later messages try the file again each time.
    make_folders(c_ + "/vantapol");
    EXPECT_EQ(log_message("kept\n"), 1);
    // The header is written only by open_run_log, so a file first made by a message starts without
    // it.
    EXPECT_EQ(read_bytes(log_path()), "kept\r\n");
}

// Opened on the start drive, the log stays there while the program works on other drives,
// which may have a "\vantapol" folder of their own (the title disc has one).
TEST_F(RunLog, StaysOnTheDriveItWasOpenedOn) {
    make_folders(c_ + "/vantapol");
    const std::string e = temp_folder("log-e");
    make_folders(e + "/vantapol");
    ASSERT_EQ(dos_map_drive('E', e), 1);
    g_log_enabled = 1;
    open_run_log();
    ASSERT_EQ(dos_set_drive(5), 1);
    log_message("on E\n");
    ASSERT_EQ(dos_set_drive(3), 1);
    EXPECT_EQ(read_bytes(log_path()), std::string(kHeader) + "on E\r\n");
    EXPECT_FALSE(host_file_exists(e + "/vantapol/log.h"));

    // A place with its drive named stays on that drive whatever drive is current at the opening.
    set_run_log_file("E:\\log.h");
    ASSERT_EQ(dos_set_drive(3), 1);
    open_run_log();
    log_message("on E's root\n");
    EXPECT_EQ(read_bytes(e + "/log.h"), std::string(kHeader) + "on E's root\r\n");
    set_run_log_file("\\vantapol\\log.h");
}

}  // namespace
