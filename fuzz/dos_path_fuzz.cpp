// Fuzzing the DOS path building of typed and configured names: a drive letter, "..", links,
// long names. Whatever the name, the host path it reaches lies inside its drive's folder.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace {

std::string g_root;  // realpath of the folder holding C, C2 and outside

bool set_up() {
    if (!g_root.empty()) return true;
    char pattern[] = "/tmp/vtp-path-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    char real[PATH_MAX];
    if (!realpath(pattern, real)) return false;
    g_root = real;
    for (const char* folder : {"/C", "/C/VANTINST", "/C/VANTINST/OUT", "/C/Bitmaps", "/C2", "/outside", "/D"})
        mkdir((g_root + folder).c_str(), 0777);
    if (symlink("VANTINST", (g_root + "/C/inlink").c_str()) != 0 ||
        symlink("../outside", (g_root + "/C/escape").c_str()) != 0 ||
        symlink("../C2", (g_root + "/C/sibling").c_str()) != 0 ||
        symlink("../outside/none", (g_root + "/C/dangle").c_str()) != 0 ||
        symlink("../../C", (g_root + "/C/VANTINST/up").c_str()) != 0)
        return false;
    return dos_map_drive('C', g_root + "/C") && dos_map_drive('D', g_root + "/D");
}

bool inside(const std::string& host, const std::string& drive_root) {
    return host == drive_root || (host.compare(0, drive_root.size() + 1, drive_root + "/") == 0);
}

// The host path, with the links of its existing part followed, lies inside a drive's folder.
void check(const std::string& dos_path) {
    const std::string host = dos_host_path(dos_path.c_str());
    if (host.empty()) return;
    if (!inside(host, g_root + "/C") && !inside(host, g_root + "/D")) abort();
    std::string existing = host;
    char real[PATH_MAX];
    while (!realpath(existing.c_str(), real)) {
        size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || slash == 0) abort();
        existing.erase(slash);
    }
    if (!inside(real, g_root + "/C") && !inside(real, g_root + "/D")) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!set_up() || size > 4096) return 0;
    // The configured folder and the typed name, split at the first NUL byte.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string dest = input.substr(0, cut);
    const std::string name = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    dos_set_drive(3);
    dos_chdir("C:\\VANTINST");
    // As the file dialog builds it: a name with a drive stands alone, others go under dest\out.
    const std::string typed = name.size() >= 2 && name[1] == ':' ? name : dest + "\\out\\" + name;
    for (const std::string& path : {dest, name, typed}) {
        if (path.find('\0') != std::string::npos) continue;
        check(path);
        if (DosFile* f = dos_open(path.c_str(), "rb")) dos_close(f);
        if (DosFile* f = dos_save_open(path.c_str(), "wb")) dos_save_cancel(f);
        dos_can_create(path.c_str());
        dos_exists(path.c_str());
        if (dos_chdir(path.c_str())) {
            char cwd[300];
            if (!dos_getcwd(0, cwd, sizeof cwd)) cwd[0] = 0;
            check(std::string("\\") + cwd);
        }
    }
    return 0;
}
