// Folder listings with DOS wildcards and attributes, and free space in DOS's cluster form.
#include "platform/dos.h"
#include "platform/dos_file.h"
#include "platform/dos_resolve.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct FoundEntry {
    std::string name;
    unsigned attributes;
    long size;
};

struct FindState {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

int ascii_upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool same_char(char a, char b) {
    return ascii_upper(static_cast<unsigned char>(a)) == ascii_upper(static_cast<unsigned char>(b));
}

// '*' any run, '?' one character, letters without case. Backtracks only to the last '*', so
// the work stays proportional to pattern times name.
bool glob_match(const char* p, size_t plen, const char* n, size_t nlen) {
    size_t pi = 0, ni = 0, star = SIZE_MAX, star_n = 0;
    while (ni < nlen) {
        if (pi < plen && (p[pi] == '?' || (p[pi] != '*' && same_char(p[pi], n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < plen && p[pi] == '*') {
            star = pi++;
            star_n = ni;
        } else if (star != SIZE_MAX) {
            pi = star + 1;
            ni = ++star_n;
        } else {
            return false;
        }
    }
    while (pi < plen && p[pi] == '*') ++pi;
    return pi == plen;
}

void fill(DosFind* find, const FoundEntry& e) {
    memcpy(find->name, e.name.c_str(), e.name.size() + 1);
    find->attributes = e.attributes;
    find->size = e.size;
}

// Folder part and name part of a listing pattern: "C:\OUT\*.BMP" gives "C:\OUT\" and "*.BMP".
void split_pattern(const std::string& pattern, std::string* folder, std::string* name) {
    size_t cut = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
    size_t sep = pattern.find_last_of("\\/");
    if (sep != std::string::npos && sep + 1 > cut) cut = sep + 1;
    *folder = pattern.substr(0, cut);
    *name = pattern.substr(cut);
}

}  // namespace

int dos_name_matches(const char* pattern, const char* name) {
    if (!pattern || !name) return 0;
    size_t plen = strlen(pattern), nlen = strlen(name);
    if (glob_match(pattern, plen, name, nlen)) return 1;
    bool dotless = strchr(name, '.') == nullptr;
    // As in DOS, "X.*" also takes names without an extension (so "*.*" takes every name) ...
    if (plen >= 2 && pattern[plen - 2] == '.' && pattern[plen - 1] == '*' && dotless &&
        glob_match(pattern, plen - 2, name, nlen))
        return 1;
    // ... and "X." takes exactly those.
    if (plen >= 1 && pattern[plen - 1] == '.' && dotless && glob_match(pattern, plen - 1, name, nlen)) return 1;
    return 0;
}

int dos_find_first(const char* pattern, unsigned attributes, DosFind* find) {
    if (!find) return 0;
    find->state = nullptr;
    if (!pattern) return 0;
    std::string folder, name_pattern;
    split_pattern(pattern, &folder, &name_pattern);
    DosResolved r;
    if (name_pattern.empty() || !dos_resolve(folder.c_str(), DOS_RESOLVE_EXISTING, &r) || !r.is_directory) return 0;

    DIR* dir = opendir(r.host.c_str());
    if (!dir) return 0;
    FindState* state = new FindState;
    // Hidden and directory entries come only when asked for, as DOS gives them.
    unsigned special = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
    while (const dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name.size() >= sizeof find->name) continue;
        if (!dos_name_matches(name_pattern.c_str(), name.c_str())) continue;
        std::string host = r.host + (r.host.back() == '/' ? "" : "/") + name;
        struct stat st;
        if (lstat(host.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode) && (!dos_inside_drive(r.drive, host) || stat(host.c_str(), &st) != 0)) continue;
        unsigned attr = 0;
        if (S_ISDIR(st.st_mode)) attr |= DOS_ATTR_DIRECTORY;
        else if (S_ISREG(st.st_mode)) attr |= DOS_ATTR_ARCHIVE;
        else continue;  // devices, pipes and sockets are no DOS files
        if (name[0] == '.') attr |= DOS_ATTR_HIDDEN;
        if (!dos_user_can_write(host) || dos_is_read_only(r.drive)) attr |= DOS_ATTR_READONLY;
        if (attr & special & ~attributes) continue;
        state->entries.push_back({name, attr, S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : 0L});
    }
    closedir(dir);
    std::sort(state->entries.begin(), state->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    find->state = state;
    return dos_find_next(find);
}

int dos_find_next(DosFind* find) {
    if (!find || !find->state) return 0;
    FindState* state = static_cast<FindState*>(find->state);
    if (state->next >= state->entries.size()) {
        // Listings written for DOS often stop without a close; the state goes with the end.
        dos_find_close(find);
        return 0;
    }
    fill(find, state->entries[state->next++]);
    return 1;
}

void dos_find_close(DosFind* find) {
    if (!find || !find->state) return;
    delete static_cast<FindState*>(find->state);
    find->state = nullptr;
}

int dos_free_space(int drive, DosFreeSpace* out) {
    if (drive == 0) drive = dos_get_drive();
    const std::string& root = dos_drive_root(drive);
    if (root.empty() || !out) return 0;
    struct statvfs vfs;
    if (statvfs(root.c_str(), &vfs) != 0) return 0;
    unsigned long block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (block == 0) return 0;
    // One host block is one cluster, of 512-byte sectors where it divides evenly.
    out->bytes_per_sector = block % 512 == 0 ? 512 : block;
    out->sectors_per_cluster = block / out->bytes_per_sector;
    // The sizes stop at 2 GB as DOS's own call reports them, so that a caller multiplying
    // clusters, sectors and bytes in 32 bits cannot overflow.
    unsigned long limit = 0x7FFFFFFFUL / block;
    unsigned long available = dos_is_read_only(drive) ? 0 : vfs.f_bavail;  // a CD has no room
    long long left = dos_space_left(drive);
    if (left >= 0) available = std::min<unsigned long>(available, static_cast<unsigned long>(left / (long long)block));
    out->available_clusters = std::min<unsigned long>(available, limit);
    out->total_clusters = std::min<unsigned long>(vfs.f_blocks, limit);
    return 1;
}
