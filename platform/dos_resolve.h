// Inside the DOS layer: how a DOS path becomes a host path within its drive's folder.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

struct DosResolved {
    int drive = 0;                        // 1 = A
    std::vector<std::string> components;  // host names from the drive root, ".." already applied
    std::string host;                     // the host path of the whole thing
    bool exists = false;                  // false only for a missing last component
    bool is_directory = false;
    struct stat st {};  // of what the path names, links followed, when it exists
};

enum DosResolveMode { DOS_RESOLVE_EXISTING, DOS_RESOLVE_MAY_CREATE };

// 1 ok. DOS_RESOLVE_MAY_CREATE lets the last component be missing (it keeps the name as
// given); every folder on the way must exist. Fails for an unmapped drive, a missing folder,
// or a component that leads outside the drive's folder.
int dos_resolve(const char* dos_path, DosResolveMode mode, DosResolved* out);

// 1 when host_path (absolute, existing) lies inside the drive's folder once links are followed.
int dos_inside_drive(int drive, const std::string& host_path);

// The drive's host folder with its links resolved; empty when the drive is unmapped.
const std::string& dos_drive_root(int drive);

bool dos_same_name(const std::string& a, const std::string& b);  // ASCII case-insensitive
