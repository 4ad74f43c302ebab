// Host links inside a drive: DOS knew none, so callers that walk folders ask before entering.
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/dos_resolve.h"

int dos_is_link(const char* path) {
    DosResolved r;
    if (!path || !dos_resolve(path, DOS_RESOLVE_EXISTING, &r) || r.components.empty()) return 0;
    struct stat st;
    return lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 1 : 0;
}
