// The drives the title starts with: C: in the user's data folder, D: the title disc, --drive.
#include "platform/dos_setup.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Follows links, so a link to a folder counts as one.
bool is_host_folder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool make_host_folders(const std::string& path) {
    if (path.empty()) return false;
    // Starting at 1 keeps the leading slash from giving an empty part: "/a/b" makes "/a", then
    // "/a/b". EEXIST also comes back when a plain file has the name, so the closing check decides.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return is_host_folder(path);
}

namespace {

// Relative values of either variable are passed over, and the password entry is asked only when
// HOME gives no absolute path. An empty result leaves C: without a default.
std::string default_c_folder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/vantapolis/C";
    const char* home = getenv("HOME");
    std::string base;
    if (home && home[0] == '/') {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') base = pw->pw_dir;
    }
    if (base.empty()) return std::string();
    return base + "/.local/share/vantapolis/C";
}

// The default C: gets the folders that the default settings name the first time it is made.
void map_default_c() {
    std::string folder = default_c_folder();
    if (folder.empty()) return;
    // Must be read before the folders are made, since afterwards a new C: looks like an old one.
    // Mapping comes last because dos_map_drive accepts only an existing folder.
    bool fresh = !is_host_folder(folder);
    if (fresh && !make_host_folders(folder)) return;
    if (!dos_map_drive('C', folder) || !fresh) return;
    dos_mkdir("C:\\VANTINST");
    dos_mkdir("C:\\VANTINST\\OUT");
    dos_mkdir("C:\\WINDOWS");
}

// The default disc folder last tried for D:, kept even when mapping it failed, so that
// host_drive_folder can still name it.
std::string g_disc_tried;

std::string disc_folder(const HostOptions& options) {
    if (!options.disc.empty()) return options.disc;
#ifdef VTP_BUILD_DISC
    if (is_host_folder(VTP_BUILD_DISC)) return VTP_BUILD_DISC;
#endif
#ifdef VTP_INSTALLED_DISC
    return VTP_INSTALLED_DISC;
#else
    return std::string();
#endif
}

// Every missing folder along a DOS path that names its drive.
bool make_dos_folders(const std::string& path) {
    // Starting at 3 skips the root: "C:\A\B" makes "C:\A" at i = 4 and "C:\A\B" at i = 6. Parents
    // come first because dos_mkdir needs an existing parent.
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (!dos_exists(part.c_str()) && !dos_mkdir(part.c_str())) return false;
    }
    return true;
}

int letter_of(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    return c >= 'A' && c <= 'Z' ? c : 0;
}

}  // namespace

// The unmapping comes first, as it also clears the read-only flags and makes C: current again.
// Option arrays count from 0 but drive numbers from 1, so drives[2] is C: and drive 4 is D:.
int dos_set_up_drives(const HostOptions& options) {
    dos_unmap_all();
    g_disc_tried.clear();
    if (options.drives[2].empty()) map_default_c();
    if (options.drives[3].empty()) {
        std::string disc = disc_folder(options);
        g_disc_tried = disc;
        if (!disc.empty()) dos_map_drive('D', disc);
    }
    // D: is the CD drive, whatever disc is in it: --drive=D: and a script's mount change the disc.
    dos_set_read_only(4, 1);

    for (int i = 0; i < 26; ++i) dos_set_disk_limit(i + 1, options.disk_free[i]);

    std::string start = options.start.empty() ? std::string("C:\\") : options.start;
    // A start without a drive is taken to be on C:, so "\GAMES" becomes "C:\GAMES".
    if (start.size() < 2 || start[1] != ':') start = "C:" + start;
    int letter = letter_of(start[0]);

    // A bad folder is fatal only for the drive the title starts on; others get a warning and stay
    // unmapped.
    for (int i = 0; i < 26; ++i) {
        if (options.drives[i].empty() || dos_map_drive(static_cast<char>('A' + i), options.drives[i])) continue;
        if ('A' + i == letter) {
            fprintf(stderr, "Cannot start in %s: --drive=%c:%s is no folder\n", start.c_str(), 'A' + i,
                    options.drives[i].c_str());
            return 0;
        }
        fprintf(stderr, "Drive %c: left unmapped: %s is no folder\n", 'A' + i, options.drives[i].c_str());
    }

    if (!letter) {
        fprintf(stderr, "Cannot start in %s: %c is no drive letter\n", start.c_str(), start[0]);
        return 0;
    }
    // dos_chdir sets only the folder of the drive it is given, so the current drive has to be
    // chosen here.
    if (!dos_set_drive(letter - 'A' + 1)) {
        fprintf(stderr, "Cannot start in %s: drive %c: is not mapped (map it with --drive=%c:DIR)\n", start.c_str(),
                start[0], start[0]);
        return 0;
    }
    // On C: the start folder and its OUT (where the title saves) and WINDOWS (where the default
    // settings put the wallpaper) are made when missing, so the defaults work on a freshly
    // mapped C: too.
    if (letter == 'C') {
        if (make_dos_folders(start)) {
            std::string out = start + (start.back() == '\\' || start.back() == '/' ? "OUT" : "\\OUT");
            if (!dos_exists(out.c_str())) dos_mkdir(out.c_str());
        }
        if (!dos_exists("C:\\WINDOWS")) dos_mkdir("C:\\WINDOWS");
    }
    if (dos_chdir(start.c_str())) return 1;
    fprintf(stderr, "Cannot start in %s: no such folder\n", start.c_str());
    return 0;
}

// The folder stands beside C:'s host folder: "/x/C" gives "/x/printer". *made becomes true only
// when this call created it.
std::string dos_printer_folder(bool* made) {
    if (made) *made = false;
    std::string root = dos_host_folder(3);
    if (root.empty()) return std::string();
    size_t slash = root.find_last_of('/');
    std::string folder = (slash == 0 || slash == std::string::npos ? std::string() : root.substr(0, slash)) + "/printer";
    if (!is_host_folder(folder)) {
        if (mkdir(folder.c_str(), 0777) == 0) {
            if (made) *made = true;
        } else if (errno != EEXIST) {
            return std::string();
        }
    }
    return is_host_folder(folder) ? folder : std::string();
}

// An unmapped D: yields the folder that was tried, which may not exist; callers get an empty
// string for a non-letter or another unmapped drive.
std::string host_drive_folder(char letter) {
    const int upper = letter_of(letter);
    if (!upper) return std::string();
    std::string mapped = dos_host_folder(upper - 'A' + 1);
    if (mapped.empty() && upper == 'D') return g_disc_tried;
    return mapped;
}
