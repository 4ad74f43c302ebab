// Safe saving: a new file beside the target, which replaces it only when it is complete and on the disk.
#include "platform/dos.h"
#include "platform/dos_file.h"
#include "platform/dos_resolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// A save goes into a temporary file in the target's own folder and then takes the target's name by
// rename, so the target holds either its old content or the complete new one. dos_save_open
// resolves the target and returns a DosFile that carries both names. That file must end in
// dos_save_commit or dos_save_cancel, which also delete it. dos_save_bytes runs the whole sequence
// for one block of memory. The space counted in bytes_taken goes back to the drive whenever the
// save is dropped.
struct SaveTarget {
    int drive = 0;
    std::string host;    // links inside the drive followed: the rename replaces the file, not the link
    std::string folder;
    bool exists = false;
    mode_t mode = 0666;
};

bool find_target(const char* path, SaveTarget* out) {
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_MAY_CREATE, &r) || r.is_directory || r.components.empty()) return false;
    if (dos_is_read_only(r.drive)) return false;
    out->drive = r.drive;
    out->host = r.host;
    out->exists = r.exists;
    if (r.exists) {
        struct stat st;
        // DOS cannot open a read-only file for writing; a FIFO or device is no file to save over.
        if (stat(r.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !dos_user_can_write(r.host)) return false;
        out->mode = st.st_mode & 07777;
        char* real = realpath(r.host.c_str(), nullptr);
        if (!real) return false;
        out->host = real;
        free(real);
    }
    size_t slash = out->host.find_last_of('/');
    out->folder = slash == 0 ? std::string("/") : out->host.substr(0, slash);
    return true;
}

// The new files of this process's saves still open: never strays, whatever the locks say.
std::set<std::string> g_open_temps;

// A save's new file is locked from its making to its end; making one takes the folder's lock
// shared, and the look for strays takes it alone, so that a new file is never seen unlocked.
// Where the folder cannot be locked, files are still made, and nothing is taken for a stray.
int lock_folder(const std::string& folder, int how) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, how | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void unlock_folder(int fd) {
    if (fd < 0) return;
    flock(fd, LOCK_UN);
    close(fd);
}

// A new hidden file in folder (listings leave it out), locked; -1 when none can be made.
int make_temp(const std::string& folder, std::string* name) {
    int folder_lock = lock_folder(folder, LOCK_SH);
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = folder + (folder == "/" ? "" : "/") + ".vtpsave" + std::to_string(n);
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            unlock_folder(folder_lock);
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    unlock_folder(folder_lock);
    return -1;
}

bool is_temp_name(const char* name) {
    if (strncmp(name, ".vtpsave", 8) != 0 || !name[8]) return false;
    for (const char* p = name + 8; *p; ++p)
        if (*p < '0' || *p > '9' || p - name > 11) return false;
    return true;
}

// Removes the new files that saves cut off by a kill left in folder: named as a save names
// them, regular, the user's own, and locked by no save. Nothing else is touched: links are
// not followed, and a name that no longer leads to the file that was looked at is left alone.
void remove_strays(const std::string& folder) {
    int folder_fd = lock_folder(folder, LOCK_EX);
    if (folder_fd < 0) return;
    if (DIR* d = opendir(folder.c_str())) {
        const std::string prefix = folder + (folder == "/" ? "" : "/");
        while (const dirent* e = readdir(d)) {
            if (!is_temp_name(e->d_name) || g_open_temps.count(prefix + e->d_name)) continue;
            const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
            int fd = openat(folder_fd, e->d_name, O_RDONLY | flags);
            if (fd < 0) fd = openat(folder_fd, e->d_name, O_WRONLY | flags);
            if (fd < 0) continue;
            struct stat st, now;
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(folder_fd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                now.st_dev == st.st_dev && now.st_ino == st.st_ino)
                unlinkat(folder_fd, e->d_name, 0);
            close(fd);
        }
        closedir(d);
    }
    unlock_folder(folder_fd);
}

// The new name is an entry in the folder, so the folder itself is synced after the rename. A
// failure is not reported: the replacement has already happened.
void sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

long long regular_size(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

}  // namespace

DosFile* dos_save_open(const char* path, const char* mode) {
    if (!mode || mode[0] != 'w') return nullptr;
    bool text = true;
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == 'b') text = false;
        else if (*p == 't') text = true;
        else return nullptr;
    }
    SaveTarget t;
    if (!find_target(path, &t)) return nullptr;
    remove_strays(t.folder);
    std::string temp;
    int fd = make_temp(t.folder, &temp);
    if (fd < 0) return nullptr;
    g_open_temps.insert(temp);
    if (t.exists) fchmod(fd, t.mode);
    FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        close(fd);
        unlink(temp.c_str());
        g_open_temps.erase(temp);
        return nullptr;
    }
    DosFile* f = new DosFile;
    f->stream = stream;
    f->text = text;
    f->drive = t.drive;
    f->save_temp = temp;
    f->save_target = t.host;
    return f;
}

int dos_save_commit(DosFile* f) {
    if (!f) return 0;
    if (f->save_temp.empty()) return dos_close(f) == 0 ? 1 : 0;
    bool ok = !f->write_failed && fflush(f->stream) == 0 && !ferror(f->stream) && fsync(fileno(f->stream)) == 0;
    if (fclose(f->stream) != 0) ok = false;
    std::string folder = f->save_target.substr(0, f->save_target.find_last_of('/'));
    if (folder.empty()) folder = "/";
    if (ok) {
        // The target may have changed since the open: only a writable regular file is replaced.
        struct stat st;
        bool exists = lstat(f->save_target.c_str(), &st) == 0;
        if (exists && (!S_ISREG(st.st_mode) || !dos_user_can_write(f->save_target))) ok = false;
        long long replaced = exists ? regular_size(f->save_target) : 0;
        if (ok && rename(f->save_temp.c_str(), f->save_target.c_str()) == 0) {
            dos_space_give(f->drive, replaced);
            sync_folder(folder);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        unlink(f->save_temp.c_str());
        dos_space_give(f->drive, f->bytes_taken);
    }
    g_open_temps.erase(f->save_temp);
    if (ok) remove_strays(folder);
    delete f;
    return ok ? 1 : 0;
}

void dos_save_cancel(DosFile* f) {
    if (!f) return;
    if (f->save_temp.empty()) {
        dos_close(f);
        return;
    }
    fclose(f->stream);
    unlink(f->save_temp.c_str());
    g_open_temps.erase(f->save_temp);
    dos_space_give(f->drive, f->bytes_taken);
    delete f;
}

int dos_save_bytes(const char* path, const void* bytes, size_t size, const char* mode) {
    DosFile* f = dos_save_open(path, mode);
    if (!f) return 0;
    // With an item size of 1 the result counts bytes, so a short write cancels and leaves the
    // target alone. Size 0 skips the write and commits an empty file.
    if (size && dos_write(bytes, 1, size, f) != size) {
        dos_save_cancel(f);
        return 0;
    }
    return dos_save_commit(f);
}

int dos_can_create(const char* path) {
    SaveTarget t;
    if (!find_target(path, &t)) return 0;
    if (t.exists) return 1;
    // For a missing target, making and removing a temporary file shows whether the folder accepts
    // new files.
    std::string temp;
    int fd = make_temp(t.folder, &temp);
    if (fd < 0) return 0;
    close(fd);
    unlink(temp.c_str());
    return 1;
}
