// The disk space seam: a limit per drive, so tests can fill a small disk.
#include "platform/dos.h"
#include "platform/dos_file.h"

namespace {

// Counts the bytes left on each drive, with -1 for no limit. dos_space_take grants what fits and
// dos_space_give puts it back; without a limit a take is granted in full and a give changes
// nothing.
long long g_left[26] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

long long* left_of(int drive) { return drive >= 1 && drive <= 26 ? &g_left[drive - 1] : nullptr; }

}  // namespace

int dos_set_disk_limit(int drive, long long bytes) {
    long long* left = left_of(drive);
    if (!left) return 0;
    *left = bytes < 0 ? -1 : bytes;
    return 1;
}

long long dos_space_left(int drive) {
    long long* left = left_of(drive);
    return left ? *left : -1;
}

long long dos_space_take(int drive, long long wanted) {
    long long* left = left_of(drive);
    if (!left || *left < 0 || wanted <= 0) return wanted;
    // With 100 left, a request for 150 gets 100 and leaves 0, so the count cannot fall to the -1
    // that means unlimited.
    long long got = wanted < *left ? wanted : *left;
    *left -= got;
    return got;
}

void dos_space_give(int drive, long long bytes) {
    long long* left = left_of(drive);
    if (left && *left >= 0 && bytes > 0) *left += bytes;
}
