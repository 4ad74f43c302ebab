// Shared fixtures of the shell tests: folders, files, test pictures, screenshots, program runs.
#include "shell_fixture.h"
#include "support/gif_codes.h"

#include "support/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/host.h"


// Tests compare this byte for byte with a saved file, so the order of the lines, the blanks and
// the CR LF ends all count.
const char kDefaultConfig[] =
    "SOUND_SYSTEM = 0\r\nSOUND_QUALITY = 3\r\nVOLUME = 180\r\nMEDIA = 1\r\nSOURCE_DRIVE = D\r\n"
    "DEST_PATH = C:\\VANTINST\r\nWINDOWS_PATH = C:\\WINDOWS\r\nPRINTER = DOTMATRIX\r\nDPI = 2\r\n"
    "PAGES = 1\r\nCOLOUR = NO\r\nFEED = MANUAL\r\nLPT = 1\r\nPAPER = 0\r\nSVGA = NO\r\nEND = NULL\r\n";

std::string temp_folder(const char* tag) {
    return make_temp_folder((std::string("shell-") + tag).c_str());
}





void start_dos(const std::string& c_folder) {
    // A test before this one in the same process may have left the host running with its own
    // folders.
    host_stop();
    make_folders(c_folder + "/VANTINST");
    HostOptions o;
    o.headless = true;
    // No script is given here, and the end of a script must not end the test process.
    o.script_end_exits = false;
    // Drives are indexed by letter from A, so C: is entry 2.
    o.drives['C' - 'A'] = c_folder;
    o.shots = c_folder;
    ASSERT_EQ(host_start(o), 1);
}

namespace {


// Low byte first, as GIF stores its numbers: 640 is 0x0280 and becomes 80 02.
void put16(std::string& s, int v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

}  // namespace

void write_test_gif(const std::string& host_path, Rgb fill) {
    const int w = 640, h = 480;
    std::string gif = "GIF87a";
    put16(gif, w);
    put16(gif, h);
    // The low three bits hold the table size as a power of two less one: 3 gives 2^(3+1) = 16
    // entries.
    gif += char(0x80 | 0x30 | 3);  // global table of 16 entries
    gif += char(0);
    gif += char(0);
    // Entries 5 to 15 are left out and so are black.
    const Rgb table[16] = {{0, 0, 0}, {255, 255, 255}, {160, 160, 160}, {80, 80, 80}, fill};
    for (const Rgb& c : table) {
        gif += char(c.r);
        gif += char(c.g);
        gif += char(c.b);
    }
    gif += ',';
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif += char(0);
    gif += char(4);  // minimum code size
    CodeWriter codes;
    for (int i = 0; i < w * h; ++i) {
        // Code 16 clears the decoder's table. After it, ten pixels add nine entries, 18 to 26, so
        // the codes stay 5 bits wide; without the clears the table would grow and need wider
        // codes.
        if (i % 10 == 0) codes.put(16, 5);
        codes.put(4, 5);
    }
    // 17 is the end code, one above the clear code.
    codes.put(17, 5);
    gif += sub_block_string(codes.finish());
    gif += char(0);
    gif += ';';
    // host_path needs a slash, since the part before the last one is made as the folder.
    make_folders(host_path.substr(0, host_path.rfind('/')));
    write_bytes(host_path, gif);
}

RunResult run_vantapol_binary(const std::vector<std::string>& arguments, const std::string& script,
                              const std::string& work_folder) {
    RunResult result;
#ifdef VTP_BIN_vantapol
    const std::string script_path = work_folder + "/script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> args = {VTP_BIN_vantapol, "--headless", "--script=" + script_path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    result = run_program(args, work_folder);
#else
    (void)arguments;
    (void)script;
    (void)work_folder;
    // A missing binary fails the test instead of skipping it, and the caller gets an empty result.
    ADD_FAILURE() << "the vantapol binary is not built";
#endif
    return result;
}
