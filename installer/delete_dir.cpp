// Removing an existing destination folder and everything in it.
#include <cstdio>

#include "installer/install_files.h"
#include "platform/dos.h"
#include "core/run_log.h"

int delete_dir(const char* path) {
    log_message("delete_dir('%s')...\n", path);
    char pattern[INSTALL_NAME_MAX + 8];
    if (std::snprintf(pattern, sizeof pattern, "%s\\*.*", path) >= int(sizeof pattern)) return 0;
    DosFind find;
    const unsigned all = DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
    for (int found = dos_find_first(pattern, all, &find); found; found = dos_find_next(&find)) {
        char full[INSTALL_NAME_MAX + 8];
        bool ok = std::snprintf(full, sizeof full, "%s\\%s", path, find.name) < int(sizeof full);
        // A link is left alone and stops the walk: following it would delete what lies
        // outside the folder.
        if (ok && (find.attributes & (DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM) || dos_is_link(full)))
            ok = false;
        if (ok && (find.attributes & DOS_ATTR_DIRECTORY)) {
            ok = delete_dir(full) == 1;
        } else if (ok) {
            ok = dos_remove(full) == 1;
            if (ok) log_message("file('%s')...\n", full);
        }
        if (!ok) {
            dos_find_close(&find);
            return 0;
        }
    }
    int removed = dos_rmdir(path);
    log_message("dir('%s')...\n", path);
    return removed ? 1 : 0;
}
