// Safe saving: a new file beside the target, which replaces it only when it is complete and on the disk.
#include "platform/dos.h"
#include "platform/dos_file.h"
#include "platform/dos_resolve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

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

// A new hidden file in folder (listings leave it out); -1 when none can be made.
int make_temp(const std::string& folder, std::string* name) {
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = folder + (folder == "/" ? "" : "/") + ".vtpsave" + std::to_string(n);
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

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
    std::string temp;
    int fd = make_temp(t.folder, &temp);
    if (fd < 0) return nullptr;
    if (t.exists) fchmod(fd, t.mode);
    FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        close(fd);
        unlink(temp.c_str());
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
    dos_space_give(f->drive, f->bytes_taken);
    delete f;
}

int dos_save_bytes(const char* path, const void* bytes, size_t size, const char* mode) {
    DosFile* f = dos_save_open(path, mode);
    if (!f) return 0;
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
    std::string temp;
    int fd = make_temp(t.folder, &temp);
    if (fd < 0) return 0;
    close(fd);
    unlink(temp.c_str());
    return 1;
}
