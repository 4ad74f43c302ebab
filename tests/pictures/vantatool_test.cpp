// vantatool's picture commands, run as the program they are.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "gif_fixtures.h"
#include "pictures/bmp_reader.h"
#include "pictures/gif_reader.h"

#ifdef VTP_BIN_vantatool

namespace {

// Runs the tool's binary through the shell and judges it by exit status, printed text and the
// files it leaves. Each test writes its input into the temporary folder, passes command and paths
// to vantatool(), and reads the result back with the project's own GIF and bitmap readers. A
// ToolRun starts with status -1, which stays if the command can't be started.
struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun vantatool(const std::string& args) {
    ToolRun r;
    // Error output is joined to standard output, so the tests can look for failure messages in
    // out.
    std::string command = std::string(VTP_BIN_vantatool) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) r.out += buffer;
    int status = pclose(p);
    // An exit code exists only after a normal exit. Any other ending gives -1, which differs from
    // both the 0 and the 1 the tests expect.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Vantatool, HelpListsThePictureCommands) {
    ToolRun r = vantatool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* name : {"gif2bmp", "bmp2gif", "gifinfo"}) EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

TEST(Vantatool, Gif2bmpKeepsPixelsAndColoursAtAnySize) {
    const std::string dir = temp_dir();
    // The first size is larger than a 640x480 screen. The second has 3-byte rows, which a bitmap
    // pads to 4.
    for (auto [w, h] : {std::pair{1000, 700}, {3, 2}}) {
        Bytes pixels = pattern_pixels(w, h, 256, unsigned(w));
        write_host_file(dir + "/in.gif", simple_gif(w, h, pixels, true));
        ToolRun r = vantatool("gif2bmp " + dir + "/in.gif " + dir + "/out.bmp");
        ASSERT_EQ(r.status, 0) << r.out;
        BmpImage bmp;
        Bytes file = read_host_file(dir + "/out.bmp");
        ASSERT_EQ(read_bmp_memory(file.data(), file.size(), &bmp), 1);
        EXPECT_EQ(bmp.width, w);
        EXPECT_EQ(bmp.height, h);
        EXPECT_EQ(bmp.bits, 8);
        EXPECT_EQ(Bytes(bmp.pixels, bmp.pixels + w * h), pixels);
        Decoded d = decode_memory(simple_gif(w, h, pixels));
        // The green value of entry 77 stands for the whole colour table, compared with a direct
        // decode of the same pixels.
        EXPECT_EQ(bmp.rgb[77][1], d.colours[77][1]);
        // The pixels belong to the BmpImage until this call, so the comparisons must come before
        // it.
        free_bmp(&bmp);
    }
}

TEST(Vantatool, Gif2bmpFailuresGiveTheReaderCode) {
    const std::string dir = temp_dir();
    Bytes good = simple_gif(20, 20, pattern_pixels(20, 20, 256, 1));
    // Losing the last ten bytes makes the data end too early, which the tool must report as code
    // 3.
    write_host_file(dir + "/cut.gif", Bytes(good.begin(), good.end() - 10));
    write_host_file(dir + "/huge.gif", simple_gif(4097, 1, Bytes(4097, 1)));
    struct Case {
        std::string file;
        int code;
    } cases[] = {{"cut.gif", 3}, {"absent.gif", 1}, {"huge.gif", 8}};
    for (const Case& c : cases) {
        ToolRun r = vantatool("gif2bmp " + dir + "/" + c.file + " " + dir + "/x.bmp");
        // The exit status is 1 for each of these failures; the reader's own code appears only in
        // the printed text.
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.out.find("code " + std::to_string(c.code)), std::string::npos) << r.out;
    }
}

TEST(Vantatool, Bmp2gifRoundTripsThroughGif2bmp) {
    const std::string dir = temp_dir();
    Bytes pixels = pattern_pixels(321, 123, 256, 9);
    write_host_file(dir + "/a.gif", simple_gif(321, 123, pixels));
    ASSERT_EQ(vantatool("gif2bmp " + dir + "/a.gif " + dir + "/a.bmp").status, 0);
    ToolRun r = vantatool("bmp2gif " + dir + "/a.bmp " + dir + "/b.gif");
    ASSERT_EQ(r.status, 0) << r.out;
    Decoded d = decode_file(dir + "/b.gif");
    EXPECT_EQ(d.result, GIF_SUCCESS);
    EXPECT_EQ(d.pixels, pixels);
    Bytes b = read_host_file(dir + "/b.gif");
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    // The input here is a GIF, not a bitmap, so the command must refuse it.
    EXPECT_EQ(vantatool("bmp2gif " + dir + "/a.gif " + dir + "/c.gif").status, 1);
}

TEST(Vantatool, GifinfoReportsSizeImagesAndResult) {
    const std::string dir = temp_dir();
    Bytes good = simple_gif(40, 30, pattern_pixels(40, 30, 256, 2));
    write_host_file(dir + "/i.gif", good);
    ToolRun r = vantatool("gifinfo " + dir + "/i.gif");
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so the order of the fields and the line ends are fixed too.
    EXPECT_EQ(r.out, "width 40\nheight 30\nimages 1\nresult 0\n");
    write_host_file(dir + "/j.gif", Bytes(good.begin(), good.end() - 10));
    r = vantatool("gifinfo " + dir + "/j.gif");
    EXPECT_EQ(r.status, 1);
    // A cut file still reports its size and one image; only the result and the exit status tell it
    // from the good one.
    EXPECT_EQ(r.out, "width 40\nheight 30\nimages 1\nresult 3\n");
}

}  // namespace

#endif
