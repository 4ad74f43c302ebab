// Removing an existing destination folder and everything in it.
#include <cstdio>

#include "installer/install_files.h"
#include "platform/dos.h"
#include "core/run_log.h"

namespace {

const unsigned kAll = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
const unsigned kKept = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;

// The entry is removed (a folder with all it holds); 0 when it must stay or cannot go.
int remove_entry(const char* path, const DosFind& find) {
    char full[INSTALL_NAME_MAX + 8];
    if (std::snprintf(full, sizeof full, "%s\\%s", path, find.name) >= int(sizeof full)) return 0;
    // A link is left alone and stops the walk: following it would delete what lies
    // outside the folder.
    if (find.attributes & kKept || dos_is_link(full)) return 0;
    if (find.attributes & DOS_ATTR_DIRECTORY) return delete_dir(full) == 1;
    if (dos_remove(full) != 1) return 0;
    log_message("file('%s')...\n", full);
    return 1;
}

}  // namespace

int delete_dir(const char* path) {
    log_message("delete_dir('%s')...\n", path);
    char pattern[INSTALL_NAME_MAX + 16];
    // The settings file goes first: a delete cut off half way (a kill, a read-only file) then
    // leaves nothing the title would take for an installation.
    if (std::snprintf(pattern, sizeof pattern, "%s\\vantapol.cfg", path) >= int(sizeof pattern)) return 0;
    DosFind find;
    if (dos_find_first(pattern, kAll, &find)) {
        const int removed = remove_entry(path, find);
        dos_find_close(&find);
        if (!removed) return 0;
    }
    std::snprintf(pattern, sizeof pattern, "%s\\*.*", path);
    for (int found = dos_find_first(pattern, kAll, &find); found; found = dos_find_next(&find)) {
        if (!remove_entry(path, find)) {
            dos_find_close(&find);
            return 0;
        }
    }
    int removed = dos_rmdir(path);
    log_message("dir('%s')...\n", path);
    return removed ? 1 : 0;
}
