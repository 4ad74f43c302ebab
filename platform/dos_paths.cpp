// Drives, each with its own current folder, and DOS paths resolved inside the drive's host folder.
#include "platform/dos.h"
#include "platform/dos_file.h"
#include "platform/dos_resolve.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct Drive {
    std::string root;              // realpath of the mapped folder; empty = unmapped
    std::vector<std::string> cwd;  // host names from the root
    bool read_only = false;        // a CD: nothing on it is written
};

Drive g_drives[26];
int g_current = 3;  // C:, as DOS boots

const std::string g_no_root;

Drive* mapped_drive(int drive) {
    if (drive < 1 || drive > 26 || g_drives[drive - 1].root.empty()) return nullptr;
    return &g_drives[drive - 1];
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

int ascii_upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// "X:" picks the drive; without it the current drive. 0 when the letter is no letter.
int split_drive(const char* path, const char** rest) {
    if (path[0] != '\0' && path[1] == ':') {
        int c = ascii_upper(static_cast<unsigned char>(path[0]));
        *rest = path + 2;
        return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
    }
    *rest = path;
    return g_current;
}

// The entry of folder that the DOS name stands for: the exact name when it is there, else the
// first case-insensitive match in byte order, so that the choice never depends on the host's
// listing order. For the exact name, *have_st says its lstat is in *st.
bool find_entry(const std::string& folder, const std::string& name, std::string* actual, struct stat* st,
                bool* have_st) {
    *have_st = false;
    if (lstat(join(folder, name).c_str(), st) == 0) {
        *actual = name;
        *have_st = true;
        return true;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = readdir(dir)) {
        std::string candidate = e->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (dos_same_name(candidate, name) && (!found || candidate < *actual)) {
            *actual = candidate;
            found = true;
        }
    }
    closedir(dir);
    return found;
}

bool starts_with(const std::vector<std::string>& whole, const std::vector<std::string>& part) {
    if (part.size() > whole.size()) return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (whole[i] != part[i]) return false;
    return true;
}

}  // namespace

// Read-only as DOS has it: the user cannot write the file, or nobody may (no write permission at
// all), which holds for root too, who passes every access() check.
bool dos_user_can_write(const std::string& host) {
    struct stat st;
    return dos_user_can_write(host, stat(host.c_str(), &st) == 0 ? &st : nullptr);
}

bool dos_user_can_write(const std::string& host, const struct stat* st) {
    if (st && !S_ISDIR(st->st_mode) && (st->st_mode & 0222) == 0) return false;
    return access(host.c_str(), W_OK) == 0;
}

bool dos_same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(static_cast<unsigned char>(a[i])) != ascii_upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const std::string& dos_drive_root(int drive) {
    const Drive* d = mapped_drive(drive);
    return d ? d->root : g_no_root;
}

int dos_inside_drive(int drive, const std::string& host_path) {
    const Drive* d = mapped_drive(drive);
    if (!d) return 0;
    char* real = realpath(host_path.c_str(), nullptr);
    if (!real) return 0;  // a dangling link leads nowhere we could check
    std::string r = real;
    free(real);
    if (d->root == "/") return 1;
    return r == d->root ||
           (r.size() > d->root.size() && r.compare(0, d->root.size(), d->root) == 0 && r[d->root.size()] == '/');
}

int dos_resolve(const char* dos_path, DosResolveMode mode, DosResolved* out) {
    if (!dos_path || !out) return 0;
    const char* rest = nullptr;
    int drive = split_drive(dos_path, &rest);
    Drive* d = mapped_drive(drive);
    if (!d) return 0;

    // ".." is applied to the names, as DOS does, before anything is looked up, so it can never
    // climb above the root nor out through a linked folder.
    std::vector<std::string> names;
    if (!is_separator(*rest)) names = d->cwd;
    for (const char* p = rest; *p;) {
        while (is_separator(*p)) ++p;
        const char* start = p;
        while (*p && !is_separator(*p)) ++p;
        std::string token(start, p);
        if (token.empty() || token == ".") continue;
        if (token == "..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(token);
    }

    DosResolved r;
    r.drive = drive;
    r.host = d->root;
    r.exists = true;
    r.is_directory = true;
    for (size_t i = 0; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        std::string actual;
        struct stat st;
        bool have_st = false;
        if (!find_entry(r.host, names[i], &actual, &st, &have_st)) {
            if (!last || mode != DOS_RESOLVE_MAY_CREATE) return 0;
            r.host = join(r.host, names[i]);
            r.components.push_back(names[i]);
            r.exists = false;
            r.is_directory = false;
            break;
        }
        std::string next = join(r.host, actual);
        if (!have_st && lstat(next.c_str(), &st) != 0) return 0;
        // Only a link needs a second look: where it leads, and what is there.
        if (S_ISLNK(st.st_mode) && (!dos_inside_drive(drive, next) || stat(next.c_str(), &st) != 0)) return 0;
        r.is_directory = S_ISDIR(st.st_mode);
        if (!last && !r.is_directory) return 0;
        r.host = next;
        r.components.push_back(actual);
        r.st = st;
    }
    *out = r;
    return 1;
}

int dos_map_drive(char letter, const std::string& host_folder) {
    int c = ascii_upper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z' || host_folder.empty()) return 0;
    char* real = realpath(host_folder.c_str(), nullptr);
    if (!real) return 0;
    std::string root = real;
    free(real);
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    Drive& d = g_drives[c - 'A'];
    d.root = root;
    d.cwd.clear();
    return 1;
}

void dos_unmap_all() {
    for (Drive& d : g_drives) {
        d.root.clear();
        d.cwd.clear();
        d.read_only = false;
    }
    g_current = 3;
}

int dos_set_read_only(int drive, int read_only) {
    if (drive < 1 || drive > 26) return 0;
    g_drives[drive - 1].read_only = read_only != 0;
    return 1;
}

int dos_is_read_only(int drive) {
    if (drive == 0) drive = g_current;
    return drive >= 1 && drive <= 26 && g_drives[drive - 1].read_only ? 1 : 0;
}

int dos_get_drive() { return g_current; }

int dos_set_drive(int drive) {
    if (!mapped_drive(drive)) return 0;
    g_current = drive;
    return 1;
}

int dos_drive_exists(int drive) { return mapped_drive(drive) ? 1 : 0; }

int dos_chdir(const char* path) {
    if (!path || !*path) return 0;
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_EXISTING, &r) || !r.is_directory) return 0;
    mapped_drive(r.drive)->cwd = r.components;
    return 1;
}

int dos_getcwd(int drive, char* out, size_t size) {
    const Drive* d = mapped_drive(drive == 0 ? g_current : drive);
    if (!d || !out || size == 0) return 0;
    std::string text;
    for (const std::string& name : d->cwd) text += "\\" + name;
    if (text.empty()) text = "\\";
    if (text.size() + 1 > size) return 0;
    memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

int dos_mkdir(const char* path) {
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_MAY_CREATE, &r) || r.exists || dos_is_read_only(r.drive)) return 0;
    return mkdir(r.host.c_str(), 0777) == 0 ? 1 : 0;
}

int dos_rmdir(const char* path) {
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_EXISTING, &r) || !r.is_directory || r.components.empty()) return 0;
    if (dos_is_read_only(r.drive)) return 0;
    // DOS refuses to remove a drive's current folder.
    if (starts_with(mapped_drive(r.drive)->cwd, r.components)) return 0;
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
    return rmdir(r.host.c_str()) == 0 ? 1 : 0;
}

int dos_remove(const char* path) {
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_EXISTING, &r) || r.is_directory) return 0;
    // A read-only file cannot be deleted under DOS; the listing calls it read-only.
    if (!dos_user_can_write(r.host) || dos_is_read_only(r.drive)) return 0;
    struct stat st;
    long long size = stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    if (unlink(r.host.c_str()) != 0) return 0;
    dos_space_give(r.drive, size);
    return 1;
}

int dos_rename(const char* from, const char* to) {
    DosResolved a, b;
    if (!dos_resolve(from, DOS_RESOLVE_EXISTING, &a) || a.components.empty() || dos_is_read_only(a.drive)) return 0;
    if (!dos_resolve(to, DOS_RESOLVE_MAY_CREATE, &b) || b.components.empty() || b.drive != a.drive) return 0;
    if (b.exists && b.host == a.host) {
        // Only the case differs: the entry takes the name as given.
        const char* rest = nullptr;
        split_drive(to, &rest);
        const char* last = rest;
        for (const char* p = rest; *p; ++p)
            if (is_separator(*p)) last = p + 1;
        if (!*last || strcmp(last, ".") == 0 || strcmp(last, "..") == 0) return 0;
        std::string parent = b.host.substr(0, b.host.size() - b.components.back().size());
        b.host = parent + last;
    } else if (b.exists) {
        // The host rename replaces the target in one step, so a half-written file never stands
        // in its place; folders and read-only files are not replaced.
        if (b.is_directory || !dos_user_can_write(b.host)) return 0;
    }
    struct stat st;
    long long replaced = b.exists && b.host != a.host && stat(b.host.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                             ? st.st_size
                             : 0;
    if (rename(a.host.c_str(), b.host.c_str()) != 0) return 0;
    dos_space_give(a.drive, replaced);
    return 1;
}

int dos_exists(const char* path) {
    DosResolved r;
    return dos_resolve(path, DOS_RESOLVE_EXISTING, &r);
}

namespace {

// The host place a path names, links resolved; a missing last name joins its folder's.
bool real_place(const char* dos_path, std::string* out) {
    DosResolved r;
    if (!dos_resolve(dos_path, DOS_RESOLVE_MAY_CREATE, &r)) return false;
    std::string folder = r.host, name;
    if (!r.exists) {
        size_t slash = r.host.find_last_of('/');
        folder = r.host.substr(0, slash == 0 ? 1 : slash);
        name = r.host.substr(slash + 1);
    }
    char* real = realpath(folder.c_str(), nullptr);
    if (!real) return false;
    *out = name.empty() ? std::string(real) : join(real, name);
    free(real);
    return true;
}

bool within(const std::string& inner, const std::string& outer) {
    if (outer == "/" || inner == outer) return true;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

}  // namespace

int dos_paths_overlap(const char* a, const char* b) {
    std::string pa, pb;
    if (!a || !b || !real_place(a, &pa) || !real_place(b, &pb)) return 0;
    return within(pa, pb) || within(pb, pa) ? 1 : 0;
}

std::string dos_host_path(const char* dos_path) {
    DosResolved r;
    if (!dos_resolve(dos_path, DOS_RESOLVE_MAY_CREATE, &r)) return std::string();
    return r.host;
}

std::string dos_host_folder(int drive) { return dos_drive_root(drive == 0 ? g_current : drive); }
