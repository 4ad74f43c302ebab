// DOS files over buffered host streams, with DOS text mode (CR LF lines, Ctrl-Z ends the file).
#include "platform/dos.h"
#include "platform/dos_file.h"
#include "platform/dos_resolve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int CTRL_Z = 0x1A;

struct OpenMode {
    char base = 0;  // 'r', 'w' or 'a'
    bool update = false;
    bool text = true;
};

// fopen's modes with DOS's "t" and "b"; anything else is refused rather than guessed.
bool parse_mode(const char* mode, OpenMode* out) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    out->base = mode[0];
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+') out->update = true;
        else if (*p == 'b') out->text = false;
        else if (*p == 't') out->text = true;
        else return false;
    }
    return true;
}

// Bytes beyond a drive's space limit are not written: the write comes out short, as on a
// full disk.
bool take_space(DosFile* f, long long n) {
    long long got = dos_space_take(f->drive, n);
    f->bytes_taken += got;
    if (got == n) return true;
    dos_space_give(f->drive, got);
    f->bytes_taken -= got;
    f->write_failed = true;
    return false;
}

int write_byte(DosFile* f, int c) {
    f->last_was_write = true;
    bool crlf = f->text && c == '\n';
    if (!take_space(f, crlf ? 2 : 1)) return EOF;
    if (crlf && putc('\r', f->stream) == EOF) {
        f->write_failed = true;
        return EOF;
    }
    if (putc(c, f->stream) == EOF) {
        f->write_failed = true;
        return EOF;
    }
    return static_cast<unsigned char>(c);
}

size_t write_bytes(DosFile* f, const char* bytes, size_t n) {
    if (!f->text) {
        f->last_was_write = true;
        size_t room = static_cast<size_t>(dos_space_take(f->drive, static_cast<long long>(n)));
        f->bytes_taken += static_cast<long long>(room);
        size_t done = room ? fwrite(bytes, 1, room, f->stream) : 0;
        if (done != n) f->write_failed = true;
        return done;
    }
    for (size_t i = 0; i < n; ++i)
        if (write_byte(f, static_cast<unsigned char>(bytes[i])) == EOF) return i;
    return n;
}

}  // namespace

DosFile* dos_open_stream(const std::string& host_path, char base, bool update, bool text, int drive,
                         const struct stat* known) {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // the stream is handed to nothing the title starts
    if (base == 'r') flags |= update ? O_RDWR : O_RDONLY;
    else flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | (base == 'w' ? O_TRUNC : O_APPEND);
    // Only a regular file is a file: a FIFO, device or socket would block or never end, and a
    // folder stays a folder. Opening without waiting and looking at what was opened leaves no
    // gap between the check and the use. (O_TRUNC empties nothing but a regular file.)
    struct stat before;
    const bool existed = known ? (before = *known, true) : stat(host_path.c_str(), &before) == 0;
    // A read-only file is not opened for writing, even by root, who may write anything.
    if ((base != 'r' || update) && existed && !S_ISDIR(before.st_mode) && !dos_user_can_write(host_path, &before))
        return nullptr;
    long long old_size = base == 'w' && existed && S_ISREG(before.st_mode) ? static_cast<long long>(before.st_size) : 0;
    int fd = open(host_path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    // Of the status flags only O_APPEND was asked for beside O_NONBLOCK, so no need to read them back.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
        close(fd);
        return nullptr;
    }
    char host_mode[4] = {base, 0, 0, 0};
    if (update) host_mode[1] = '+';
    FILE* stream = fdopen(fd, host_mode);
    if (!stream) {
        close(fd);
        return nullptr;
    }
    dos_space_give(drive, old_size);  // emptied by the open
    DosFile* f = new DosFile;
    f->stream = stream;
    f->text = text;
    f->drive = drive;
    return f;
}

DosFile* dos_open(const char* path, const char* mode) {
    OpenMode m;
    if (!parse_mode(mode, &m)) return nullptr;
    DosResolved r;
    if (!dos_resolve(path, m.base == 'r' ? DOS_RESOLVE_EXISTING : DOS_RESOLVE_MAY_CREATE, &r)) return nullptr;
    if (r.is_directory || r.components.empty()) return nullptr;
    if ((m.base != 'r' || m.update) && dos_is_read_only(r.drive)) return nullptr;
    return dos_open_stream(r.host, m.base, m.update, m.text, r.drive, r.exists ? &r.st : nullptr);
}

DosFile* dos_open_host(const char* host_path, const char* mode) {
    OpenMode m;
    if (!host_path || !parse_mode(mode, &m)) return nullptr;
    return dos_open_stream(host_path, m.base, m.update, m.text, 0);
}

int dos_close(DosFile* f) {
    if (!f) return EOF;
    // A save closed without dos_save_commit was not finished: the target stays as it was.
    if (!f->save_temp.empty()) {
        dos_save_cancel(f);
        return EOF;
    }
    bool failed = f->write_failed || ferror(f->stream);
    if (fclose(f->stream) != 0) failed = true;
    delete f;
    return failed ? EOF : 0;
}

int dos_getc(DosFile* f) {
    if (!f || f->ended) return EOF;
    f->last_was_write = false;
    int c = getc(f->stream);
    if (!f->text) return c;
    if (c == CTRL_Z) {
        f->ended = true;
        return EOF;
    }
    if (c != '\r') return c;
    int next = getc(f->stream);
    if (next == '\n') return '\n';
    if (next != EOF) ungetc(next, f->stream);
    else if (!ferror(f->stream)) clearerr(f->stream);  // the CR itself was read fine
    return '\r';
}

size_t dos_read(void* buffer, size_t size, size_t count, DosFile* f) {
    if (!f || !buffer || size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    if (!f->text) {
        f->last_was_write = false;
        return fread(buffer, size, count, f->stream);
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t total = size * count, n = 0;
    while (n < total) {
        int c = dos_getc(f);
        if (c == EOF) break;
        out[n++] = static_cast<unsigned char>(c);
    }
    return n / size;
}

size_t dos_write(const void* buffer, size_t size, size_t count, DosFile* f) {
    if (!f || !buffer || size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    return write_bytes(f, static_cast<const char*>(buffer), size * count) / size;
}

int dos_putc(int c, DosFile* f) {
    if (!f) return EOF;
    return write_byte(f, static_cast<unsigned char>(c));
}

int dos_puts(const char* s, DosFile* f) {
    if (!f || !s) return EOF;
    size_t n = strlen(s);
    return write_bytes(f, s, n) == n ? 1 : EOF;
}

int dos_printf(DosFile* f, const char* format, ...) {
    if (!f || !format) return -1;
    char small[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return -1;
    const char* text = small;
    std::vector<char> large;
    if (static_cast<size_t>(n) >= sizeof small) {
        large.resize(static_cast<size_t>(n) + 1);
        va_start(args, format);
        vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    return write_bytes(f, text, static_cast<size_t>(n)) == static_cast<size_t>(n) ? n : -1;
}

int dos_seek(DosFile* f, long offset, int whence) {
    if (!f) return -1;
    f->ended = false;
    f->last_was_write = false;
    return fseek(f->stream, offset, whence) == 0 ? 0 : -1;
}

long dos_tell(DosFile* f) { return f ? ftell(f->stream) : -1; }

long dos_file_size(DosFile* f) {
    if (!f) return -1;
    // Bytes still in the write buffer count; a read buffer is left alone.
    if (f->last_was_write) fflush(f->stream);
    struct stat st;
    if (fstat(fileno(f->stream), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

int dos_eof(DosFile* f) {
    if (!f) return 1;
    return f->ended || feof(f->stream) ? 1 : 0;
}

int dos_is_file(const char* path) {
    DosResolved r;
    if (!dos_resolve(path, DOS_RESOLVE_EXISTING, &r) || r.is_directory || r.components.empty()) return 0;
    struct stat st;
    return stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int dos_read_file(const char* path, size_t max_bytes, std::vector<unsigned char>* out) {
    if (!out) return 0;
    out->clear();
    DosFile* f = dos_open(path, "rb");
    if (!f) return 0;
    long size = dos_file_size(f);
    size_t want = size < 0 ? 0 : static_cast<size_t>(size) < max_bytes ? static_cast<size_t>(size) : max_bytes;
    out->resize(want);
    size_t got = want ? dos_read(out->data(), 1, want, f) : 0;
    out->resize(got);
    dos_close(f);
    return 1;
}
