// Shared fixtures of the shell tests: folders, files, test pictures, screenshots, program runs.
#include "support/headless_host.h"
#include "shell_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/host.h"

extern char** environ;

const char kDefaultConfig[] =
    "SOUND_SYSTEM = 0\r\nSOUND_QUALITY = 3\r\nVOLUME = 180\r\nMEDIA = 1\r\nSOURCE_DRIVE = D\r\n"
    "DEST_PATH = C:\\VANTINST\r\nWINDOWS_PATH = C:\\WINDOWS\r\nPRINTER = DOTMATRIX\r\nDPI = 2\r\n"
    "PAGES = 1\r\nCOLOUR = NO\r\nFEED = MANUAL\r\nLPT = 1\r\nPAPER = 0\r\nSVGA = NO\r\nEND = NULL\r\n";

std::string temp_folder(const char* tag) {
    return make_temp_folder((std::string("shell-") + tag).c_str());
}

void make_folders(const std::string& host_path) {
    for (size_t i = 1; i <= host_path.size(); ++i)
        if (i == host_path.size() || host_path[i] == '/') mkdir(host_path.substr(0, i).c_str(), 0755);
}

void write_bytes(const std::string& host_path, const std::string& bytes) {
    std::ofstream out(host_path, std::ios::binary);
    out << bytes;
}

std::string read_bytes(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool host_file_exists(const std::string& host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0;
}

void start_dos(const std::string& c_folder) {
    host_stop();
    make_folders(c_folder + "/VANTINST");
    HostOptions o;
    o.headless = true;
    o.script_end_exits = false;
    o.drives['C' - 'A'] = c_folder;
    o.shots = c_folder;
    ASSERT_EQ(host_start(o), 1);
}

namespace {

// LZW codes of a fixed width: a clear code every few pixels keeps the table small.
struct CodeWriter {
    std::string data;
    unsigned long bits = 0;
    int count = 0;
    void put(int code, int width) {
        bits |= (unsigned long)code << count;
        count += width;
        while (count >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    }
    void finish() {
        if (count > 0) data += char(bits & 0xff);
    }
};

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
    gif += char(0x80 | 0x30 | 3);  // global table of 16 entries
    gif += char(0);
    gif += char(0);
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
        if (i % 10 == 0) codes.put(16, 5);
        codes.put(4, 5);
    }
    codes.put(17, 5);
    codes.finish();
    for (size_t at = 0; at < codes.data.size(); at += 255) {
        size_t n = std::min<size_t>(255, codes.data.size() - at);
        gif += char(n);
        gif += codes.data.substr(at, n);
    }
    gif += char(0);
    gif += ';';
    make_folders(host_path.substr(0, host_path.rfind('/')));
    write_bytes(host_path, gif);
}

Rgb Shot::at(int x, int y) const {
    const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool read_shot(const std::string& png_path, Shot* shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png_path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    shot->width = image.width;
    shot->height = image.height;
    shot->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, shot->rgb.data(), 0, nullptr)) return false;
    return true;
}

RunResult run_vantapol_binary(const std::vector<std::string>& arguments, const std::string& script,
                              const std::string& work_folder) {
    RunResult result;
#ifdef VTP_BIN_vantapol
    const std::string script_path = work_folder + "/script.txt";
    const std::string out_path = work_folder + "/stdout.txt";
    const std::string err_path = work_folder + "/stderr.txt";
    write_bytes(script_path, script);
    std::vector<std::string> args = {VTP_BIN_vantapol, "--headless", "--script=" + script_path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_bytes(out_path);
    result.err = read_bytes(err_path);
#else
    (void)arguments;
    (void)script;
    (void)work_folder;
    ADD_FAILURE() << "the vantapol binary is not built";
#endif
    return result;
}
