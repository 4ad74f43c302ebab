// DOS files over buffered host streams, with DOS text mode (CR LF lines, Ctrl-Z ends the file).
#include "platform/dos.h"
#include "platform/dos_resolve.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

struct DosFile {
    FILE* stream = nullptr;
    bool text = false;
    bool ended = false;       // text mode read a Ctrl-Z: nothing more comes until a seek
    bool write_failed = false;
    bool last_was_write = false;
};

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

DosFile* open_stream(const std::string& host_path, const OpenMode& m) {
    char host_mode[5] = {m.base, 0, 0, 0, 0};
    int n = 1;
    if (m.update) host_mode[n++] = '+';
    host_mode[n++] = 'b';
    host_mode[n++] = 'e';  // the stream is not handed to anything the title starts
    FILE* stream = fopen(host_path.c_str(), host_mode);
    if (!stream) return nullptr;
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || S_ISDIR(st.st_mode)) {
        fclose(stream);
        return nullptr;
    }
    DosFile* f = new DosFile;
    f->stream = stream;
    f->text = m.text;
    return f;
}

int write_byte(DosFile* f, int c) {
    f->last_was_write = true;
    if (f->text && c == '\n' && putc('\r', f->stream) == EOF) {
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
        size_t done = fwrite(bytes, 1, n, f->stream);
        if (done != n) f->write_failed = true;
        return done;
    }
    for (size_t i = 0; i < n; ++i)
        if (write_byte(f, static_cast<unsigned char>(bytes[i])) == EOF) return i;
    return n;
}

}  // namespace

DosFile* dos_open(const char* path, const char* mode) {
    OpenMode m;
    if (!parse_mode(mode, &m)) return nullptr;
    DosResolved r;
    if (!dos_resolve(path, m.base == 'r' ? DOS_RESOLVE_EXISTING : DOS_RESOLVE_MAY_CREATE, &r)) return nullptr;
    if (r.is_directory || r.components.empty()) return nullptr;
    return open_stream(r.host, m);
}

DosFile* dos_open_host(const char* host_path, const char* mode) {
    OpenMode m;
    if (!host_path || !parse_mode(mode, &m)) return nullptr;
    return open_stream(host_path, m);
}

int dos_close(DosFile* f) {
    if (!f) return EOF;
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
