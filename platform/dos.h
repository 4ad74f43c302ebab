// The DOS services: drives mapped to host folders, DOS paths, files, folders, listings, free space.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct DosFile;  // an open file; text mode turns CR LF into LF on reading, LF into CR LF on writing

// Drives: 1 = A. Mapping a letter to a host folder makes that drive exist.
int dos_map_drive(char letter, const std::string& host_folder);  // 1 ok
void dos_unmap_all();                // also ends every drive's read-only mark
// A CD drive: files on it open for reading only; writing, making, removing and renaming fail
// as on a write-protected disc, listings mark every entry read-only and no space is free. The
// mark belongs to the letter and stays when the drive is mapped anew (another disc).
int dos_set_read_only(int drive, int read_only);  // 1 ok
int dos_is_read_only(int drive);
int dos_get_drive();                 // current drive number
int dos_set_drive(int drive);        // 1 ok, 0 when the drive is not mapped
int dos_drive_exists(int drive);
int dos_chdir(const char* path);     // may name a drive; changes that drive's folder. 1 ok
int dos_getcwd(int drive, char* out, size_t size);  // "\" or "\VANTINST\OUT" (no letter); drive 0 = current. 1 ok
int dos_mkdir(const char* path);     // 1 ok
int dos_rmdir(const char* path);
int dos_remove(const char* path);
int dos_rename(const char* from, const char* to);  // replaces an existing target; 1 ok
int dos_exists(const char* path);    // 1 when a file or folder is there
int dos_is_link(const char* path);   // 1 when the entry is a host link (to a place inside its drive)
// 1 when a and b are one place or one lies inside the other, as the host sees them (links
// followed, so two letters mapped to one folder meet); a missing last name counts where it
// would be made. 0 when they are apart or either cannot be resolved.
int dos_paths_overlap(const char* a, const char* b);

// Files. mode as fopen: "r", "w", "a", "r+", with "b" for binary (text mode otherwise).
DosFile* dos_open(const char* path, const char* mode);
DosFile* dos_open_host(const char* host_path, const char* mode);  // for tools and the kit only
int dos_close(DosFile* f);           // 0 ok, EOF on a failed write
size_t dos_read(void* buffer, size_t size, size_t count, DosFile* f);
size_t dos_write(const void* buffer, size_t size, size_t count, DosFile* f);
int dos_getc(DosFile* f);            // byte or EOF
int dos_putc(int c, DosFile* f);
int dos_puts(const char* s, DosFile* f);
int dos_printf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_seek(DosFile* f, long offset, int whence);  // SEEK_SET etc.; 0 ok
long dos_tell(DosFile* f);
long dos_file_size(DosFile* f);
int dos_eof(DosFile* f);
// Only regular files open as files: a FIFO, device or socket cannot be opened (never waited on).
int dos_is_file(const char* path);   // 1 when path names a regular file
// A whole file up to max_bytes into out (never more is taken); 1 ok, 0 when it cannot be opened.
int dos_read_file(const char* path, size_t max_bytes, std::vector<unsigned char>* out);

// Safe saving. dos_save_open writes into a new file beside the target; dos_save_commit checks
// every write and the close, puts the data on the disk (fsync) and only then renames the new
// file over the target. On any failure the target is byte for byte as before and the new file
// is gone. mode "w" or "wb"; nullptr when the target cannot be written (a folder, a read-only
// file, a FIFO or device, a missing folder).
DosFile* dos_save_open(const char* path, const char* mode);
int dos_save_commit(DosFile* f);     // 1 saved; 0 failed. f is closed either way.
void dos_save_cancel(DosFile* f);    // the new file goes; the target is untouched
int dos_save_bytes(const char* path, const void* bytes, size_t size, const char* mode);  // 1 saved
// 1 when a save to path could start; an existing file is neither emptied nor touched.
int dos_can_create(const char* path);

// Listings: pattern with * and ?, attribute bits as DOS gives them.
enum { DOS_ATTR_READONLY = 0x01, DOS_ATTR_HIDDEN = 0x02, DOS_ATTR_SYSTEM = 0x04, DOS_ATTR_DIRECTORY = 0x10, DOS_ATTR_ARCHIVE = 0x20 };
struct DosFind {
    char name[260];
    unsigned attributes;
    long size;
    void* state;  // owned by the listing
};
int dos_find_first(const char* pattern, unsigned attributes, DosFind* find);  // 1 found
int dos_find_next(DosFind* find);
void dos_find_close(DosFind* find);  // for a listing left before its end; the end frees it itself
int dos_name_matches(const char* pattern, const char* name);  // 1 when name fits the wildcards ("*.*" fits every name)

struct DosFreeSpace {
    unsigned long available_clusters, total_clusters, sectors_per_cluster, bytes_per_sector;
};
int dos_free_space(int drive, DosFreeSpace* out);  // drive 0 = current; 1 ok

// Test seam (host option --disk-free): the drive takes at most bytes more through the DOS layer,
// counting what is written and given back what is removed; writes beyond it come out short and
// the free space reports no more. bytes < 0 lifts the limit. 1 ok.
int dos_set_disk_limit(int drive, long long bytes);

// Host side of the mapping (platform and tests only).
std::string dos_host_path(const char* dos_path);  // empty when the path names no mapped drive
std::string dos_host_folder(int drive);
