// Inside the DOS layer: the open file record, and the space a drive may still take.
#pragma once
#include <cstdio>
#include <string>

struct DosFile {
    FILE* stream = nullptr;
    int drive = 0;            // 0 for a host file (tools, kit): no space limit
    bool text = false;
    bool ended = false;       // text mode read a Ctrl-Z: nothing more comes until a seek
    bool write_failed = false;
    bool last_was_write = false;
    long long bytes_taken = 0;  // from the drive's space limit
    // A safe save: the bytes go to save_temp, which replaces save_target when complete.
    std::string save_temp, save_target;
};

struct stat;

// Opens a host file as a DosFile; only regular files, never waited on (a FIFO nor a device).
// base 'r', 'w' or 'a'; nullptr when it cannot be opened. known, when given, is the file's
// status as just looked up (nullptr: it is looked up here, and may be missing).
DosFile* dos_open_stream(const std::string& host_path, char base, bool update, bool text, int drive,
                         const struct stat* known = nullptr);

// The disk space seam: with a limit set, a drive takes only so many more bytes.
long long dos_space_take(int drive, long long wanted);  // how many of wanted bytes fit
void dos_space_give(int drive, long long bytes);        // a file's bytes freed again
long long dos_space_left(int drive);                   // -1 without a limit

bool dos_user_can_write(const std::string& host);
bool dos_user_can_write(const std::string& host, const struct stat* st);  // st: its status, or null when missing
