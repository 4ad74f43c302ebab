/*
 * Gives the tests plain access to the host's file system, decodes PNG files and runs other
 * programs. run_program ties these together: it sends the child's output to two files in the work
 * folder, waits for the child to end, then loads them through read_bytes. Failures come back as an
 * empty result, false or a status of -1, not as exceptions thrown here.
 */
#include "support/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

void make_folders(const std::string& host_path) {
    // Each prefix that ends before a slash or at the end of the path is created in turn, parents
    // first: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the empty prefix before a leading
    // slash. A folder that already exists only makes mkdir fail, which is ignored.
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

std::vector<std::string> list_folder(const std::string& host_path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(host_path.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no fixed order, so sorting keeps comparisons of listings stable.
    std::sort(names.begin(), names.end());
    return names;
}

bool read_png_rgb(const std::string& png_path, int* width, int* height, std::vector<unsigned char>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png_path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE is used, as the size depends on it: 2 x 2
    // pixels in RGB take 12 bytes.
    image.format = PNG_FORMAT_RGB;
    *width = int(image.width);
    *height = int(image.height);
    rgb->assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

RunResult run_program(const std::vector<std::string>& args, const std::string& work_folder) {
    RunResult result;
    const std::string out_path = work_folder + "/stdout.txt";
    const std::string err_path = work_folder + "/stderr.txt";
    // argv needs writable char pointers, so they point into this copy, which must outlive the
    // spawn.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    // posix_spawn does not search PATH, so args[0] has to be a path. With no arguments argv[0] is
    // the closing null, nothing is run and the status stays -1.
    if (!argv.empty() && argv[0] && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // A program killed by signal 11 reports 139.
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_bytes(out_path);
    result.err = read_bytes(err_path);
    return result;
}
